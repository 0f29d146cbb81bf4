// A part of a BMP picture is the BMP file of those pixels alone: same depth, palette, gap and
// row order, byte for byte what a file of the part would be; and pictures that cannot be cut,
// or parts outside them, give nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "bmp_test_support.h"
#include "dg_bmp_part.h"

namespace {

// A picture whose every byte tells its row and column apart.
TBMPFile Picture(std::int32_t Width, std::int32_t Height, std::uint16_t BitCount, std::size_t Gap) {
    // The aggregate takes Width, Height and BitCount in field order, leaving Type at 0x4D42 and
    // the palette, pixels and gap empty until filled below.
    TBMPFile file{Width, Height, BitCount};
    const std::size_t rows = static_cast<std::size_t>(Height < 0 ? -Height : Height);
    const std::size_t rowBytes = static_cast<std::size_t>(Width) * (BitCount / 8);
    for (std::size_t y = 0; y < rows; ++y) {
        for (std::size_t x = 0; x < rowBytes; ++x) {
            // The byte wraps modulo 256; for example, the byte at row 1, byte column 2 is 1 × 37 +
            // 2 × 5 + 1 = 48.
            file.Pixels.push_back(static_cast<std::uint8_t>(y * 37 + x * 5 + 1));
        }
    }
    // Only 8-bit pictures get the 1024-byte palette, whose bytes count down from 255 to 0 four
    // times over, so a part of the wrong palette would not match.
    if (BitCount == 8) {
        for (int i = 0; i < 1024; ++i) {
            file.Palette.push_back(static_cast<std::uint8_t>(255 - i % 256));
        }
    }
    // MakeBMP fills these Gap bytes with 0xEE between the palette and the rows, so each case shows
    // whether the part keeps the filler.
    file.Gap = Gap;
    return file;
}

// The same file holding only the pixels inside Part.
TBMPFile Cut(const TBMPFile& File, const RECT& Part) {
    // Starting from a copy keeps BitCount, Palette, Gap and Type, so only the size and the pixels
    // differ from the whole picture.
    TBMPFile part = File;
    const std::size_t pixelBytes = File.BitCount / 8;
    const std::size_t rowBytes = static_cast<std::size_t>(File.Width) * pixelBytes;
    part.Width = Part.right - Part.left;
    // The sign of Height is kept so that MakeBMP stores the part in the same row order as the
    // picture.
    part.Height = (File.Height < 0 ? -1 : 1) * (Part.bottom - Part.top);
    part.Pixels.clear();
    for (LONG y = Part.top; y < Part.bottom; ++y) {
        // Pixels runs top row first whatever the storage order, so picture row y starts at y ×
        // rowBytes; in Middle32, 36-byte rows and left 2 give y × 36 + 8, and 5 × 4 = 20 bytes are
        // taken.
        const auto from =
            File.Pixels.begin() +
            static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * rowBytes +
                                        static_cast<std::size_t>(Part.left) * pixelBytes);
        part.Pixels.insert(
            part.Pixels.end(), from,
            from + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(part.Width) * pixelBytes));
    }
    return part;
}

struct TPartCase {
    const char* Name;
    std::int32_t Width;
    std::int32_t Height;  // negative: stored top-down
    std::uint16_t BitCount;
    std::size_t Gap;
    // Measured from the picture's top row, with right and bottom excluded, as Cut's loops read it.
    RECT Part;
};

class TBMPPartTest : public testing::TestWithParam<TPartCase> {};

TEST_P(TBMPPartTest, IsTheFileOfThosePixelsAlone) {
    const TPartCase& c = GetParam();
    const TBMPFile file = Picture(c.Width, c.Height, c.BitCount, c.Gap);
    TMemoryStream picture(MakeBMP(file));
    // The picture's position is moved away from its start, yet the part must still equal the whole
    // file cut.
    picture.SetPosition(5);
    const std::optional<TMemoryStream> part = BMPPart(picture, c.Part);
    ASSERT_TRUE(part.has_value());
    // Both sides are whole files, so the header fields (file size, pixel offset and image size)
    // must match as well as the rows.
    EXPECT_EQ(TBytes(part->Bytes().begin(), part->Bytes().end()), MakeBMP(Cut(file, c.Part)));
    EXPECT_EQ(part->Position(), 0U);
    EXPECT_EQ(picture.Position(), 5U) << "the picture's position is left where it was";
}

// In Corner16WithGap, 5 pixels of 16 bits make 10-byte rows padded to 12; the 2 × 2 part has
// 4-byte rows that need no padding, and it keeps the 6 gap bytes.
INSTANTIATE_TEST_SUITE_P(
    Pictures, TBMPPartTest,
    testing::Values(TPartCase{"Whole32", 9, 6, 32, 0, RECT{0, 0, 9, 6}},
                    TPartCase{"Middle32", 9, 6, 32, 0, RECT{2, 1, 7, 4}},
                    TPartCase{"RightColumn24", 7, 5, 24, 0, RECT{6, 0, 7, 5}},
                    TPartCase{"BottomRow24TopDown", 7, -5, 24, 0, RECT{0, 4, 7, 5}},
                    TPartCase{"Corner16WithGap", 5, 4, 16, 6, RECT{3, 2, 5, 4}},
                    TPartCase{"Middle8WithPalette", 11, 7, 8, 0, RECT{3, 2, 8, 6}},
                    TPartCase{"OnePixel8TopDown", 11, -7, 8, 2, RECT{10, 6, 11, 7}}),
    [](const testing::TestParamInfo<TPartCase>& Info) { return Info.param.Name; });

TEST(TBMPPartRefusalTest, PicturesThatCannotBeCutAndPartsOutsideGiveNothing) {
    TMemoryStream picture(MakeBMP(Picture(9, 6, 32, 0)));
    // In order: past the right edge, past the bottom, a negative left, zero width, and a left
    // greater than the right.
    for (const RECT& outside : {RECT{0, 0, 10, 6}, RECT{0, 0, 9, 7}, RECT{-1, 0, 3, 3},
                                RECT{3, 3, 3, 5}, RECT{4, 2, 2, 5}}) {
        EXPECT_FALSE(BMPPart(picture, outside).has_value())
            << outside.left << "," << outside.top << "," << outside.right << "," << outside.bottom;
    }

    TBytes cutShort = MakeBMP(Picture(9, 6, 32, 0));
    // A bottom-up file stores the picture's top row last, so the missing byte lies in a row that
    // the part RECT{0, 0, 2, 2} takes from.
    cutShort.resize(cutShort.size() - 1);
    TMemoryStream shortStream(cutShort);
    EXPECT_FALSE(BMPPart(shortStream, RECT{0, 0, 2, 2}).has_value()) << "rows cut short";

    // Rows of 8 four-bit pixels: 4 bytes each, all there.
    TBytes fourBit = MakeBMP(TBMPFile{8, 2, 4});
    // MakeBMP sizes rows with BitCount / 8, which is zero for 4 bits, so it writes no rows; these
    // 8 bytes supply the two 4-byte rows.
    fourBit.resize(fourBit.size() + 8, 0x12);
    TMemoryStream fourBitStream(fourBit);
    EXPECT_FALSE(BMPPart(fourBitStream, RECT{0, 0, 2, 2}).has_value()) << "half bytes";

    // The type field of this file is not 0x4D42.
    TMemoryStream notBmp(TBytes(100, 0x41));
    EXPECT_FALSE(BMPPart(notBmp, RECT{0, 0, 1, 1}).has_value());
    TMemoryStream empty;
    EXPECT_FALSE(BMPPart(empty, RECT{0, 0, 1, 1}).has_value());
}

}  // namespace
