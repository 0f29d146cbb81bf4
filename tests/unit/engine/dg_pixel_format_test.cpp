// FormatBits, PackARGB, PackColor, UnpackColor and ExpandBits against the format tables, and
// the round trips textures rely on: a pixel unpacked and packed again is the same pixel.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "d3d9_api.h"
#include "dg_pixel_format.h"

namespace {

// Builds a four-character code with the first character in the lowest byte, the same layout
// MAKEFOURCC gives. The values it makes therefore equal the DXT, YUY2 and UYVY constants.
constexpr std::uint32_t FourCC(char A, char B, char C, char D) {
    return std::uint32_t(std::uint8_t(A)) | (std::uint32_t(std::uint8_t(B)) << 8) |
           (std::uint32_t(std::uint8_t(C)) << 16) | (std::uint32_t(std::uint8_t(D)) << 24);
}

TEST(FormatBits, GivesTheTableSizeAndZeroForEveryOtherValue) {
    // Maps a format value to its bits per pixel. Any value missing from this map, including 0, the
    // four-character codes and 0x7FFFFFFF, must give 0.
    const std::map<std::uint32_t, unsigned> table{
        {21, 32}, {22, 32}, {62, 32}, {63, 32}, {64, 32}, {71, 32}, {75, 32},
        {77, 32}, {79, 32}, {20, 24}, {23, 16}, {24, 16}, {25, 16}, {26, 16},
        {29, 16}, {30, 16}, {40, 16}, {51, 16}, {60, 16}, {61, 16}, {70, 16},
        {73, 16}, {80, 16}, {27, 8},  {28, 8},  {41, 8},  {50, 8},  {52, 8},
    };
    std::vector<std::uint32_t> values;
    // Every value from 0 to 300 is tried, so the gaps between listed formats are covered as well
    // as the keys.
    for (std::uint32_t value = 0; value <= 300; ++value) {
        values.push_back(value);
    }
    for (const char* code : {"DXT1", "DXT2", "DXT3", "DXT4", "DXT5", "YUY2", "UYVY"}) {
        values.push_back(FourCC(code[0], code[1], code[2], code[3]));
    }
    values.push_back(0x7FFFFFFF);
    for (std::uint32_t value : values) {
        const auto found = table.find(value);
        EXPECT_EQ(FormatBits(static_cast<D3DFORMAT>(value)),
                  found == table.end() ? 0 : found->second)
            << "format " << value;
    }
}

struct TPackCase {
    D3DFORMAT Format;
    std::uint32_t Pixel;
};

// The colour A B7, R 6D, G D3, B 4E: every channel has different high and low bits, so a wrong
// shift or a wrong cut shows.
TEST(PackARGB, PacksEachFormatAsItsTableSays) {
    // Worked example for R5G6B5: red 0x6D>>3 is 13, green 0xD3>>2 is 52, blue 0x4E>>3 is 9. Then
    // 13<<11 | 52<<5 | 9 is 0x6800 | 0x680 | 9, which is 0x6E89.
    const TPackCase cases[] = {
        {D3DFMT_R8G8B8, 0x006DD34E},
        {D3DFMT_X8R8G8B8, 0x006DD34E},
        {D3DFMT_X8L8V8U8, 0x006DD34E},
        {D3DFMT_A8R8G8B8, 0xB76DD34E},
        {D3DFMT_Q8W8V8U8, 0xB76DD34E},
        {D3DFMT_R5G6B5, 0x6E89},
        {D3DFMT_X1R5G5B5, 0x3749},
        {D3DFMT_A1R5G5B5, 0xB749},
        {D3DFMT_A4R4G4B4, 0xB6D4},
        {D3DFMT_X4R4G4B4, 0x06D4},
        {D3DFMT_R3G3B2, 0x79},
        {D3DFMT_A8R3G3B2, 0xB779},
        {D3DFMT_A8, 0xB7},
        {D3DFMT_L8, 0x6D},
        {D3DFMT_A8L8, 0xB76D},
        {D3DFMT_A4L4, 0xB6},
        {D3DFMT_V8U8, 0xD34E},
        {D3DFMT_L6V5U5, 0x6F49},
        {D3DFMT_V16U16, 0xD3004E00},
        // Formats the table leaves out pack to 0.
        {D3DFMT_UNKNOWN, 0},
        {D3DFMT_P8, 0},
        {D3DFMT_A8P8, 0},
        {D3DFMT_D16, 0},
        {D3DFMT_D32, 0},
        {D3DFMT_DXT1, 0},
    };
    for (const TPackCase& c : cases) {
        // PackARGB on separate channels and PackColor on one D3DCOLOR must agree for every row,
        // including the formats that pack to 0.
        EXPECT_EQ(PackARGB(0xB7, 0x6D, 0xD3, 0x4E, c.Format), c.Pixel) << "format " << c.Format;
        EXPECT_EQ(PackColor(0xB76DD34E, c.Format), c.Pixel) << "format " << c.Format;
    }
}

struct TUnpackCase {
    D3DFORMAT Format;
    std::uint32_t Pixel;
    D3DCOLOR Color;
};

TEST(UnpackColor, UnpacksEachFormatAsItsTableSays) {
    // Worked example for R5G6B5 0xB5E3: red 22, green 47 and blue 3 widen to 0xB4, 0xBE and 0x18.
    // X1R5G5B5 ignores the top bit, so 0xB5E3 and 0x35E3 give the same colour. In A1R5G5B5 that
    // bit alone decides whether alpha is FF or 00. L8 puts its byte in red with alpha 0.
    const TUnpackCase cases[] = {
        {D3DFMT_A8R8G8B8, 0x12345678, 0x12345678},
        {D3DFMT_X8R8G8B8, 0x12345678, 0xFF345678},
        {D3DFMT_R8G8B8, 0x00345678, 0xFF345678},
        {D3DFMT_R5G6B5, 0xFFFF, 0xFFFFFFFF},
        {D3DFMT_R5G6B5, 0x07E0, 0xFF00FF00},
        {D3DFMT_R5G6B5, 0xB5E3, 0xFFB4BE18},
        {D3DFMT_X1R5G5B5, 0xB5E3, 0xFF6A7B18},
        {D3DFMT_X1R5G5B5, 0x35E3, 0xFF6A7B18},
        {D3DFMT_A1R5G5B5, 0xB5E3, 0xFF6A7B18},
        {D3DFMT_A1R5G5B5, 0x35E3, 0x006A7B18},
        {D3DFMT_A4R4G4B4, 0xB5E3, 0xBB55EE33},
        {D3DFMT_X4R4G4B4, 0xB5E3, 0xFF55EE33},
        {D3DFMT_R3G3B2, 0xB5, 0xFFB6B655},
        {D3DFMT_A8R3G3B2, 0xB5E3, 0xB5FF00FF},
        {D3DFMT_A8, 0xB5, 0xB5000000},
        {D3DFMT_L8, 0xB5, 0x00B50000},
        {D3DFMT_A8L8, 0xB5E3, 0xB5E30000},
        {D3DFMT_A4L4, 0xB5, 0xBB550000},
        {D3DFMT_L6V5U5, 0xB5E3, 0x00B47818},
        {D3DFMT_V8U8, 0xB5E3, 0x0000B5E3},
        {D3DFMT_X8L8V8U8, 0x12345678, 0x12345678},
        {D3DFMT_Q8W8V8U8, 0x12345678, 0x12345678},
        // The top bytes of V and U, where packing put green and blue.
        {D3DFMT_V16U16, 0x12345678, 0x00001256},
        {D3DFMT_UNKNOWN, 0x12345678, 0},
        {D3DFMT_P8, 0x12, 0},
        {D3DFMT_D24S8, 0x12345678, 0},
    };
    for (const TUnpackCase& c : cases) {
        // The pixel is streamed in hex so it can be compared directly with the table.
        EXPECT_EQ(UnpackColor(c.Pixel, c.Format), c.Color)
            << "format " << c.Format << " pixel " << std::hex << c.Pixel;
    }
}

// A value is scaled by 255 over the largest value of its width, and the remainder is dropped. For
// example, 16 in 5 bits is 4080/31 = 131.6, which gives 131; 1 in 2 bits is 255/3 = 85.
TEST(ExpandBits, WidensToTheFullRangeDroppingTheRemainder) {
    EXPECT_EQ(ExpandBits(31, 5), 255u);
    EXPECT_EQ(ExpandBits(16, 5), 131u);
    EXPECT_EQ(ExpandBits(1, 1), 255u);
    EXPECT_EQ(ExpandBits(1, 2), 85u);
    EXPECT_EQ(ExpandBits(47, 6), 190u);
    // A width of 0 is accepted, and value 0 gives 0 at every width.
    for (unsigned bits = 0; bits <= 8; ++bits) {
        EXPECT_EQ(ExpandBits(0, bits), 0u) << bits << " bits";
    }
    // The full-scale value of each width from 1 to 8 must reach exactly 255, with no truncation
    // loss.
    for (unsigned bits = 1; bits <= 8; ++bits) {
        EXPECT_EQ(ExpandBits((1u << bits) - 1, bits), 255u) << bits << " bits";
    }
}

struct TRoundTrip {
    D3DFORMAT Format;
    std::uint32_t Kept;  // the bits packing can give; the others read as nothing
};

// Every value of the 8- and 16-bit formats: unpack, pack, and the pixel comes back.
TEST(PackColor, GivesBackEveryPixelUnpackColorWasGiven) {
    // Kept clears bits that a format holds but unpacking ignores. For example, X1R5G5B5 loses its
    // top bit and X4R4G4B4 its top four bits, so such pixels come back with those bits zero.
    const TRoundTrip formats[] = {
        {D3DFMT_R5G6B5, 0xFFFF},   {D3DFMT_X1R5G5B5, 0x7FFF}, {D3DFMT_A1R5G5B5, 0xFFFF},
        {D3DFMT_A4R4G4B4, 0xFFFF}, {D3DFMT_X4R4G4B4, 0x0FFF}, {D3DFMT_A8R3G3B2, 0xFFFF},
        {D3DFMT_A8L8, 0xFFFF},     {D3DFMT_V8U8, 0xFFFF},     {D3DFMT_L6V5U5, 0xFFFF},
        {D3DFMT_R3G3B2, 0xFF},     {D3DFMT_A8, 0xFF},         {D3DFMT_L8, 0xFF},
        {D3DFMT_A4L4, 0xFF},
    };
    for (const TRoundTrip& c : formats) {
        // 8-bit formats are walked over 256 values, all others over 65536.
        const std::uint32_t last = FormatBits(c.Format) == 8 ? 0xFF : 0xFFFF;
        int failures = 0;
        // Reporting stops after five failures for one format so that a broken format cannot flood
        // the output; the loop then moves on to the next format.
        for (std::uint32_t pixel = 0; pixel <= last && failures < 5; ++pixel) {
            const std::uint32_t again = PackColor(UnpackColor(pixel, c.Format), c.Format);
            if (again != (pixel & c.Kept)) {
                ADD_FAILURE() << "format " << c.Format << " pixel " << std::hex << pixel
                              << " comes back as " << again;
                ++failures;
            }
        }
    }
}

TEST(PackColor, GivesBackThirtyTwoBitPixels) {
    // For V16U16 only the top byte of each 16-bit half survives the round trip, which is why its
    // mask is 0xFF00FF00.
    const TRoundTrip formats[] = {
        {D3DFMT_A8R8G8B8, 0xFFFFFFFF}, {D3DFMT_X8R8G8B8, 0x00FFFFFF}, {D3DFMT_X8L8V8U8, 0x00FFFFFF},
        {D3DFMT_Q8W8V8U8, 0xFFFFFFFF}, {D3DFMT_R8G8B8, 0x00FFFFFF},   {D3DFMT_V16U16, 0xFF00FF00},
    };
    // A fixed seed makes every run try the same 100000 pixels per format, so a failure can be
    // reproduced; ASSERT stops at the first one.
    std::mt19937 random(20240521);
    for (const TRoundTrip& c : formats) {
        for (int i = 0; i < 100000; ++i) {
            const std::uint32_t pixel = random();
            ASSERT_EQ(PackColor(UnpackColor(pixel, c.Format), c.Format), pixel & c.Kept)
                << "format " << c.Format << " pixel " << std::hex << pixel;
        }
    }
}

struct TChannelWidths {
    D3DFORMAT Format;
    unsigned A, R, G, B;  // 0: the channel is not stored and reads back opaque (alpha only)
};

// A packed colour reads back with each channel cut to its width and widened again.
TEST(UnpackColor, WidensWhatPackColorCut) {
    const TChannelWidths formats[] = {
        {D3DFMT_A8R8G8B8, 8, 8, 8, 8}, {D3DFMT_X8R8G8B8, 0, 8, 8, 8}, {D3DFMT_A4R4G4B4, 4, 4, 4, 4},
        {D3DFMT_A1R5G5B5, 1, 5, 5, 5}, {D3DFMT_R5G6B5, 0, 5, 6, 5},   {D3DFMT_X1R5G5B5, 0, 5, 5, 5},
    };
    // Keeps the top Bits of an 8-bit channel and widens them again. A width of 0 means the format
    // stores no alpha, and it reads back as 255. For example, 0xB7 cut to 4 bits is 0xB, which
    // widens to 0xBB.
    const auto cut = [](std::uint32_t Channel, unsigned Bits) {
        return Bits == 0 ? 255u : ExpandBits(Channel >> (8 - Bits), Bits);
    };
    // A separate fixed seed, so this test's colours do not depend on the round-trip test.
    std::mt19937 random(7);
    for (const TChannelWidths& c : formats) {
        for (int i = 0; i < 20000; ++i) {
            const D3DCOLOR color = random();
            const D3DCOLOR expected = (cut(color >> 24, c.A) << 24) |
                                      (cut((color >> 16) & 0xFF, c.R) << 16) |
                                      (cut((color >> 8) & 0xFF, c.G) << 8) | cut(color & 0xFF, c.B);
            ASSERT_EQ(UnpackColor(PackColor(color, c.Format), c.Format), expected)
                << "format " << c.Format << " colour " << std::hex << color;
        }
    }
}

}  // namespace
