// Every road a BMP row can take into every surface format gives what the per-pixel rule gives:
// PackColor of the colour the source pixel stands for. Random pictures, so every bit of every
// channel is exercised; widths that are not multiples of 4, so padding counts.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bmp_test_support.h"
#include "dg_names.h"

namespace {

// The colour of one source pixel, straight from the rules for BMP pixels.
D3DCOLOR SourceColor(const std::uint8_t* Pixel, unsigned SrcBytes, const TBytes& Palette) {
    // The byte count chooses the layout: 1 is a palette index, 2 is a 1-5-5-5 word, 3 is blue,
    // green, red, and anything else is four bytes taken as they stand.
    switch (SrcBytes) {
        case 1: {
            // Palette entries are 4 bytes in the order blue, green, red, reserved; the reserved
            // byte is ignored and alpha is always 0xFF.
            const std::uint8_t* entry = &Palette[std::size_t{4} * Pixel[0]];
            return 0xFF000000u | (std::uint32_t{entry[2]} << 16) | (std::uint32_t{entry[1]} << 8) |
                   entry[0];
        }
        case 2: {
            const std::uint32_t word = Pixel[0] | (std::uint32_t{Pixel[1]} << 8);
            // Alpha is all or nothing, following the word's top bit.
            const std::uint32_t alpha = (word & 0x8000) != 0 ? 255 : 0;
            // ExpandBits widens each 5-bit channel to 8 bits; the depth cases in the rows test
            // show that 16 becomes 131.
            return (alpha << 24) | (ExpandBits((word >> 10) & 31, 5) << 16) |
                   (ExpandBits((word >> 5) & 31, 5) << 8) | ExpandBits(word & 31, 5);
        }
        // 24-bit pixels carry no alpha, so it is set to opaque.
        case 3:
            return 0xFF000000u | (std::uint32_t{Pixel[2]} << 16) | (std::uint32_t{Pixel[1]} << 8) |
                   Pixel[0];
        default:
            // The four bytes are read low byte first, which makes the fourth byte the alpha.
            return Pixel[0] | (std::uint32_t{Pixel[1]} << 8) | (std::uint32_t{Pixel[2]} << 16) |
                   (std::uint32_t{Pixel[3]} << 24);
    }
}

class BMPRowRoads : public testing::TestWithParam<D3DFORMAT> {};

TEST_P(BMPRowRoads, GiveThePerPixelRuleForEveryDepth) {
    const D3DFORMAT format = GetParam();
    const unsigned dstBytes = FormatBits(format) / 8;
    // Pixel zero-extends only dstBytes bytes, so the expected value is cut to the same width
    // (0xFFFF for a 2-byte format); 4 bytes is handled on its own because shifting 1u by 32 is
    // undefined.
    const std::uint32_t mask = dstBytes == 4 ? 0xFFFFFFFF : (1u << (8 * dstBytes)) - 1;
    // Each format gets its own seed, so the pictures differ between formats but repeat from run to
    // run.
    std::mt19937 random(1000 + static_cast<unsigned>(format));
    // With 37 columns, 8-bit rows pad from 37 to 40 bytes, 16-bit from 74 to 76 and 24-bit from
    // 111 to 112; 32-bit rows need no padding.
    constexpr std::int32_t Width = 37;
    constexpr std::int32_t Height = 5;
    for (std::uint16_t bitCount : {8, 16, 24, 32}) {
        const unsigned srcBytes = bitCount / 8;
        TBMPFile file{.Width = Width, .Height = Height, .BitCount = bitCount};
        file.Pixels.resize(std::size_t(Width) * Height * srcBytes);
        for (std::uint8_t& byte : file.Pixels) {
            byte = static_cast<std::uint8_t>(random());
        }
        if (srcBytes == 1) {
            file.Palette.resize(1024);
            for (std::uint8_t& byte : file.Palette) {
                byte = static_cast<std::uint8_t>(random());
            }
        }
        const TBytes bmp = MakeBMP(file);
        // Narrower than the picture (the rest of each row passed over), as wide, and wider.
        for (std::uint32_t surfaceWidth : {20u, 37u, 41u}) {
            SCOPED_TRACE(testing::Message()
                         << bitCount << " bits into a surface " << surfaceWidth << " wide");
            TTestSurface surface(format, surfaceWidth, Height);
            surface.Load(bmp);
            // Formats whose bit size is below 8, such as D3DFMT_UNKNOWN and D3DFMT_DXT1 here, give
            // zero bytes per texel, and the load is expected to write nothing.
            if (dstBytes == 0) {
                EXPECT_TRUE(surface.AllUntouched());
                continue;
            }
            // At most five mismatches are reported per surface, so a broken road does not flood
            // the output.
            int failures = 0;
            for (std::uint32_t y = 0; y < std::uint32_t(Height) && failures < 5; ++y) {
                for (std::uint32_t x = 0; x < surfaceWidth && failures < 5; ++x) {
                    // The 41-wide surface has four columns past the picture's 37, and these must
                    // stay untouched.
                    if (x >= std::uint32_t(Width)) {
                        EXPECT_TRUE(surface.IsUntouched(x, y));
                        continue;
                    }
                    const std::uint8_t* pixel =
                        &file.Pixels[(std::size_t{y} * Width + x) * srcBytes];
                    const std::uint32_t expected =
                        PackColor(SourceColor(pixel, srcBytes, file.Palette), format) & mask;
                    if (surface.Pixel(x, y) != expected) {
                        ADD_FAILURE() << "texel " << x << "," << y << " is " << std::hex
                                      << surface.Pixel(x, y) << ", not " << expected;
                        ++failures;
                    }
                }
            }
        }
    }
}

// Every format with a size, and two without one (nothing to write).
INSTANTIATE_TEST_SUITE_P(EveryFormat, BMPRowRoads,
                         testing::Values(D3DFMT_R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8,
                                         D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                                         D3DFMT_A4R4G4B4, D3DFMT_R3G3B2, D3DFMT_A8, D3DFMT_A8R3G3B2,
                                         D3DFMT_X4R4G4B4, D3DFMT_A8P8, D3DFMT_L8, D3DFMT_A8L8,
                                         D3DFMT_A4L4, D3DFMT_V8U8, D3DFMT_L6V5U5, D3DFMT_X8L8V8U8,
                                         D3DFMT_Q8W8V8U8, D3DFMT_V16U16, D3DFMT_D16_LOCKABLE,
                                         D3DFMT_D32, D3DFMT_D15S1, D3DFMT_D24S8, D3DFMT_D24X8,
                                         D3DFMT_D24X4S4, D3DFMT_D16, D3DFMT_UNKNOWN, D3DFMT_DXT1),
                         [](const testing::TestParamInfo<D3DFORMAT>& Info) {
                             return std::string(D3DFormatName(Info.param));
                         });

}  // namespace
