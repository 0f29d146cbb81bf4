// ReadBMPRows: where each picture row lands, how each depth converts, which damaged input writes
// which log line (and in which order the checks come), and that nothing is written from bytes
// the stream did not give.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bmp_test_support.h"
#include "dg_bmp_messages.h"

namespace {

// These are the log lines as Texts returns them, in UTF-8; AreTheLogTextsInCodePage932 shows that
// the error-code suffix on the depth and palette refusals is not part of the stored texts.
constexpr char ReadError[] = "ビットマップの読みこみ中に、エラーが発生しました";
constexpr char InvalidFile[] = "不正なBMPファイルです";
constexpr char LoadReadError[] = "LoadBMP中に、読み込みエラーが発生しました";
constexpr char BitDepth[] =
    "色数が8ビット～32ビットの範囲のビットマップを、LoadBMPには指定してください"
    "(Error Code = UNKNOWN ERROR ... $00000001)";
constexpr char PaletteTarget[] =
    "8ビットパレット付きテクスチャに対して16ビット以上のBMPをロードする事は出来ません"
    "(Error Code = UNKNOWN ERROR ... $00000001)";

using TLines = std::vector<std::string>;

// A 24-bit picture whose pixel (x, y) is blue x, green y, red 0x40 + Id.
TBMPFile NumberedPicture(std::int32_t Width, std::int32_t Height, std::uint8_t Id = 0) {
    // Each pixel is three file bytes in the order blue, green, red.
    TBMPFile file{.Width = Width, .Height = Height, .BitCount = 24};
    const std::int32_t rows = Height < 0 ? -Height : Height;
    for (std::int32_t y = 0; y < rows; ++y) {
        for (std::int32_t x = 0; x < Width; ++x) {
            // x and y each fill one byte, so the values stay distinct only up to 256 columns and
            // rows; the 2 × 100 picture fits.
            file.Pixels.insert(file.Pixels.end(),
                               {std::uint8_t(x), std::uint8_t(y), std::uint8_t(0x40 + Id)});
        }
    }
    return file;
}

constexpr std::uint32_t NumberedPixel(std::uint32_t X, std::uint32_t Y, std::uint8_t Id = 0) {
    // This is the A8R8G8B8 texel the numbered picture should give, opaque since the source is
    // 24-bit; for example, NumberedPixel(2, 1) is 0xFF400102.
    return 0xFF000000u | (std::uint32_t(0x40 + Id) << 16) | (Y << 8) | X;
}

TEST(BMPMessages, AreTheLogTextsInCodePage932) {
    EXPECT_EQ(Utf8FromCp932(BMPReadErrorText.Cp932), ReadError);
    EXPECT_EQ(Utf8FromCp932(BMPInvalidFileText.Cp932), InvalidFile);
    EXPECT_EQ(Utf8FromCp932(BMPLoadReadErrorText.Cp932), LoadReadError);
    EXPECT_EQ(Utf8FromCp932(BMPBitDepthText.Cp932) + "(Error Code = UNKNOWN ERROR ... $00000001)",
              BitDepth);
    EXPECT_EQ(
        Utf8FromCp932(BMPPaletteTargetText.Cp932) + "(Error Code = UNKNOWN ERROR ... $00000001)",
        PaletteTarget);
    EXPECT_EQ(Utf8FromCp932(DGLoadBMPLockFailedText.Cp932),
              "LoadBMP中にサーフェスがロックできませんでした");
    EXPECT_EQ(Utf8FromCp932(DGLoadBMPUnlockFailedText.Cp932),
              "LoadBMP中にサーフェスがアンロックできませんでした");
}

// 3 x 2 at 24 bits: source rows of 9 bytes padded to 12; bottom row stored first.
TEST(ReadBMPRows, PutsThePictureTopLeftAndLeavesTheRestOfTheSurface) {
    TLogCapture log;
    // The pitch is 4 × 4 + 4 = 20 bytes, so "column 4" at bytes 16 to 19 of each row is pitch
    // padding that must stay untouched.
    TTestSurface surface(D3DFMT_A8R8G8B8, 4, 2, /*ExtraPitch=*/4);
    surface.Load(MakeBMP(NumberedPicture(3, 2)));
    for (std::uint32_t y = 0; y < 2; ++y) {
        for (std::uint32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(surface.Pixel(x, y), NumberedPixel(x, y)) << x << "," << y;
        }
        EXPECT_TRUE(surface.IsUntouched(3, y)) << "fourth column of row " << y;
        // Nor the pitch's padding after the row.
        EXPECT_TRUE(surface.IsUntouched(4, y)) << "padding of row " << y;
    }
    EXPECT_EQ(log.Texts(), TLines{});
}

TEST(ReadBMPRows, PassesOverTheBottomRowsThatDoNotFit) {
    TLogCapture log;
    TTestSurface surface(D3DFMT_A8R8G8B8, 2, 64);
    // A bottom-up file stores its bottom 36 rows first; these have no place on the 64-row surface
    // and are passed over, and the top 64 rows land.
    surface.Load(MakeBMP(NumberedPicture(2, 100)));
    for (std::uint32_t y = 0; y < 64; ++y) {
        ASSERT_EQ(surface.Pixel(0, y), NumberedPixel(0, y)) << "row " << y;
        ASSERT_EQ(surface.Pixel(1, y), NumberedPixel(1, y)) << "row " << y;
    }
    EXPECT_EQ(log.Texts(), TLines{});
}

TEST(ReadBMPRows, FillsOnlyTheRectangleCutToTheSurface) {
    TLogCapture log;
    {
        TTestSurface surface(D3DFMT_A8R8G8B8, 4, 4);
        TMemoryStream stream(MakeBMP(NumberedPicture(4, 4)));
        // Only 2 columns and 3 rows are asked for, although the surface is 4 × 4.
        surface.Load(stream, RECT{0, 0, 2, 3});
        for (std::uint32_t y = 0; y < 4; ++y) {
            for (std::uint32_t x = 0; x < 4; ++x) {
                if (x < 2 && y < 3) {
                    EXPECT_EQ(surface.Pixel(x, y), NumberedPixel(x, y)) << x << "," << y;
                } else {
                    EXPECT_TRUE(surface.IsUntouched(x, y)) << x << "," << y;
                }
            }
        }
    }
    {
        // A rectangle larger than the surface stops at the surface.
        TTestSurface surface(D3DFMT_A8R8G8B8, 3, 2);
        TMemoryStream stream(MakeBMP(NumberedPicture(8, 8)));
        surface.Load(stream, RECT{0, 0, 100000, 100000});
        // Texel (2, 1) is the last one of the 3 × 2 surface, so the clipped rectangle must still
        // reach it.
        EXPECT_EQ(surface.Pixel(2, 1), NumberedPixel(2, 1));
    }
    EXPECT_EQ(log.Texts(), TLines{});
}

// A pitch shorter than the converted row (never from Direct3D) bounds every row's copy.
TEST(ReadBMPRows, NeverCopiesMoreThanThePitch) {
    // The pitch becomes 8 − 2 = 6, so each row takes the first pixel's 4 bytes and only blue and
    // green of the second: row 0 is {0, 0, 0x40, 0xFF, 1, 0} and row 1 is {0, 1, 0x40, 0xFF, 1,
    // 1}.
    TTestSurface surface(D3DFMT_A8R8G8B8, 2, 2, /*ExtraPitch=*/-2);
    surface.Load(MakeBMP(NumberedPicture(2, 2)));
    ASSERT_EQ(surface.Pitch(), 6);
    const TBytes expected{0, 0, 0x40, 0xFF, 1, 0, 0, 1, 0x40, 0xFF, 1, 1};
    EXPECT_EQ(surface.Memory(), expected);
}

struct TDepthCase {
    const char* Name;
    TBMPFile File;
    D3DFORMAT Format;
    std::vector<std::uint32_t> Pixels;  // the surface's first row
};

// Puts each given entry at byte 4 × index and leaves every other entry zero.
TBytes PaletteWith(const std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>>& Entries) {
    TBytes palette(1024, 0);
    for (const auto& [Index, Entry] : Entries) {
        std::copy(Entry.begin(), Entry.end(), palette.begin() + std::ptrdiff_t{4} * Index);
    }
    return palette;
}

TEST(ReadBMPRows, ConvertsEachDepthAsTheRulesSay) {
    // For R5G6B5, blue 0x4E, green 0xD3 and red 0x6D keep their top 5, 6 and 5 bits (13, 52 and
    // 9), which pack to 0x6E89; for A4R4G4B4, entry 200 gives the top nibbles 5, 3 and 1 under an
    // alpha of F rather than the 7 of 0x78.
    const TDepthCase cases[] = {
        {"palette entry blue 255 into A4R4G4B4 is 0xF00F; the reserved byte is not alpha",
         {.Width = 2,
          .Height = 1,
          .BitCount = 8,
          .Palette = PaletteWith({{7, {255, 0, 0, 0}}, {200, {0x12, 0x34, 0x56, 0x78}}}),
          .Pixels = {7, 200}},
         D3DFMT_A4R4G4B4,
         {0xF00F, 0xF531}},
        {"16-bit 1-5-5-5: the top bit is the alpha",
         {.Width = 4,
          .Height = 1,
          .BitCount = 16,
          .Pixels = {0xFF, 0x7F, 0xFF, 0xFF, 0, 0, 0, 0x80}},
         D3DFMT_A8R8G8B8,
         {0x00FFFFFF, 0xFFFFFFFF, 0x00000000, 0xFF000000}},
        {"16-bit channels are widened: 16 of 5 bits is 131",
         {.Width = 1, .Height = 1, .BitCount = 16, .Pixels = {0x10, 0x42}},
         D3DFMT_X8R8G8B8,
         {0x00838383}},
        {"32-bit: the fourth byte is the alpha",
         {.Width = 1, .Height = 1, .BitCount = 32, .Pixels = {0x10, 0x20, 0x30, 0x00}},
         D3DFMT_A8R8G8B8,
         {0x00302010}},
        {"24-bit into R5G6B5",
         {.Width = 1, .Height = 1, .BitCount = 24, .Pixels = {0x4E, 0xD3, 0x6D}},
         D3DFMT_R5G6B5,
         {0x6E89}},
        {"24-bit into R8G8B8 keeps the three bytes",
         {.Width = 2, .Height = 1, .BitCount = 24, .Pixels = {1, 2, 3, 4, 5, 6}},
         D3DFMT_R8G8B8,
         {0x030201, 0x060504}},
    };
    for (const TDepthCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLogCapture log;
        // The surface is one row as wide as the picture, so only the first row's conversion is
        // checked.
        TTestSurface surface(c.Format, std::uint32_t(c.File.Width), 1);
        surface.Load(MakeBMP(c.File));
        for (std::uint32_t x = 0; x < c.Pixels.size(); ++x) {
            EXPECT_EQ(surface.Pixel(x, 0), c.Pixels[x]) << "pixel " << x;
        }
        EXPECT_EQ(log.Texts(), TLines{});
    }
}

TEST(ReadBMPRows, CopiesPaletteIndicesIntoAPalettedSurface) {
    TLogCapture log;
    // A P8 surface takes each index unchanged; index 250 has no entry of its own in the palette
    // and is still copied as 250.
    TTestSurface surface(D3DFMT_P8, 4, 2);
    TBMPFile file{.Width = 3,
                  .Height = 2,
                  .BitCount = 8,
                  .Palette = PaletteWith({{9, {1, 2, 3, 4}}}),
                  .Pixels = {9, 250, 0, 17, 18, 19}};
    surface.Load(MakeBMP(file));
    for (std::uint32_t y = 0; y < 2; ++y) {
        for (std::uint32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(surface.Pixel(x, y), file.Pixels[y * 3 + x]) << x << "," << y;
        }
        // The 3-byte source row is padded to 4 bytes, and that pad byte must not land in column 3.
        EXPECT_TRUE(surface.IsUntouched(3, y)) << "the row's padding is not a column";
    }
    EXPECT_EQ(log.Texts(), TLines{});
}

// A negative height stores the rows top row first; the picture lands the same way.
TEST(ReadBMPRows, ReadsTopDownPictures) {
    TLogCapture log;
    TTestSurface bottomUp(D3DFMT_A8R8G8B8, 3, 4);
    bottomUp.Load(MakeBMP(NumberedPicture(3, 4)));
    TTestSurface topDown(D3DFMT_A8R8G8B8, 3, 4);
    topDown.Load(MakeBMP(NumberedPicture(3, -4)));
    // Whole memories are compared, so the padding left untouched must match too.
    EXPECT_EQ(topDown.Memory(), bottomUp.Memory());
    EXPECT_EQ(topDown.Pixel(2, 3), NumberedPixel(2, 3));

    // Taller than the surface: the top rows fit and the others are never read.
    TTestSurface cut(D3DFMT_A8R8G8B8, 3, 2);
    TBytes bmp = MakeBMP(NumberedPicture(3, -5));
    // A 2-row surface needs only the first two stored rows of this top-down file, so the load
    // never reaches the missing bytes and logs nothing.
    bmp.resize(bmp.size() - 12);  // the stream ends inside the last, unused row
    cut.Load(bmp);
    EXPECT_EQ(cut.Pixel(0, 0), NumberedPixel(0, 0));
    EXPECT_EQ(cut.Pixel(2, 1), NumberedPixel(2, 1));
    EXPECT_EQ(log.Texts(), TLines{});
}

// The image starts where the stream stands, and its rows where the offset field says.
TEST(ReadBMPRows, ReadsFromTheStreamPositionAndThePixelOffset) {
    TLogCapture log;
    TBMPFile file = NumberedPicture(2, 2, 5);
    file.Gap = 10;
    // Seven bytes of 0x42 come before the BMP, and the gap of 10 makes the pixel offset 64; the
    // rows are expected at 7 + 64 = 71, taking the offset from where the image starts.
    TBytes bytes(7, 0x42);
    const TBytes bmp = MakeBMP(file);
    bytes.insert(bytes.end(), bmp.begin(), bmp.end());
    TMemoryStream stream(bytes);
    stream.SetPosition(7);
    TTestSurface surface(D3DFMT_A8R8G8B8, 2, 2);
    surface.Load(stream);
    EXPECT_EQ(surface.Pixel(0, 0), NumberedPixel(0, 0, 5));
    EXPECT_EQ(surface.Pixel(1, 1), NumberedPixel(1, 1, 5));
    EXPECT_EQ(log.Texts(), TLines{});
}

// Takes the bytes by value, so each case damages its own copy of the good file.
TBytes Cut(TBytes Bytes, std::size_t Size) {
    Bytes.resize(Size);
    return Bytes;
}

// The offsets the cases use (0 for the type, 10 for the pixel offset, 18 for the width, 28 for the
// bit count) are where MakeBMP writes those fields.
TBytes WithField(TBytes Bytes, std::size_t At, std::uint32_t Value, unsigned Count) {
    PutLittle(Bytes, At, Value, Count);
    return Bytes;
}

struct TDamageCase {
    const char* Name;
    TBytes Bytes;
    TLines Lines;
    D3DFORMAT Format;
    // The file is bottom-up and read in stored order, so a stream that stops early leaves the top
    // rows untouched.
    std::uint32_t RowsWritten;  // counted from the surface's bottom row
};

// The 2 x 3 picture below has 54 bytes of headers and three rows of 8 bytes.
TEST(ReadBMPRows, ReportsDamageInOrderAndWritesOnlyWhatWasRead) {
    // Rows of 2 × 3 = 6 bytes are padded to 8, so the rows span bytes 54 to 77.
    const TBytes good = MakeBMP(NumberedPicture(2, 3));
    const TBytes paletted = MakeBMP(
        {.Width = 2, .Height = 3, .BitCount = 8, .Palette = TBytes(1024), .Pixels = TBytes(6)});
    // Together the cases fix the order of checks: the file header (ReadError), then the type
    // before the information header is read, then the information header (LoadReadError), then the
    // depth, then the target format, then the palette, then the rows; a row is written only once
    // all its padded bytes have come, as the case cut at 54 + 23 shows.
    const TDamageCase cases[] = {
        {"empty stream", {}, {ReadError}, D3DFMT_A8R8G8B8, 0},
        {"ends inside the file header", Cut(good, 13), {ReadError}, D3DFMT_A8R8G8B8, 0},
        {"not BM, checked before the information header is read",
         Cut(WithField(good, 0, 'B' | ('A' << 8), 2), 14),
         {InvalidFile},
         D3DFMT_A8R8G8B8,
         0},
        {"ends before the information header", Cut(good, 14), {LoadReadError}, D3DFMT_A8R8G8B8, 0},
        {"ends inside the information header", Cut(good, 53), {LoadReadError}, D3DFMT_A8R8G8B8, 0},
        {"1 bit", WithField(good, 28, 1, 2), {BitDepth}, D3DFMT_A8R8G8B8, 0},
        {"4 bits, refused before the palette would be read",
         Cut(WithField(good, 28, 4, 2), 54),
         {BitDepth},
         D3DFMT_A8R8G8B8,
         0},
        {"7 bits", WithField(good, 28, 7, 2), {BitDepth}, D3DFMT_A8R8G8B8, 0},
        {"33 bits", WithField(good, 28, 33, 2), {BitDepth}, D3DFMT_A8R8G8B8, 0},
        {"4 bits into P8: the depth is checked first",
         WithField(good, 28, 4, 2),
         {BitDepth},
         D3DFMT_P8,
         0},
        {"24 bits into P8", good, {PaletteTarget}, D3DFMT_P8, 0},
        {"ends inside the palette", Cut(paletted, 54 + 1000), {LoadReadError}, D3DFMT_A8R8G8B8, 0},
        {"ends inside the palette, P8", Cut(paletted, 54 + 1000), {LoadReadError}, D3DFMT_P8, 0},
        {"no rows at all", Cut(good, 54), {LoadReadError}, D3DFMT_A8R8G8B8, 0},
        {"ends inside the first row", Cut(good, 54 + 5), {LoadReadError}, D3DFMT_A8R8G8B8, 0},
        {"one row", Cut(good, 54 + 8), {LoadReadError}, D3DFMT_A8R8G8B8, 1},
        {"ends inside the second row", Cut(good, 54 + 13), {LoadReadError}, D3DFMT_A8R8G8B8, 1},
        {"ends inside the last row's padding",
         Cut(good, 54 + 23),
         {LoadReadError},
         D3DFMT_A8R8G8B8,
         2},
        {"pixel offset past the end",
         WithField(good, 10, 4000, 4),
         {LoadReadError},
         D3DFMT_A8R8G8B8,
         0},
        {"negative width", WithField(good, 18, 0xFFFFFFFE, 4), {InvalidFile}, D3DFMT_A8R8G8B8, 0},
        {"a width whose row overflows",
         WithField(good, 18, 0x40000000, 4),
         {InvalidFile},
         D3DFMT_A8R8G8B8,
         0},
        {"whole", good, {}, D3DFMT_A8R8G8B8, 3},
    };
    for (const TDamageCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLogCapture log;
        TTestSurface surface(c.Format, 2, 3);
        surface.Load(c.Bytes);
        EXPECT_EQ(log.Texts(), c.Lines);
        for (std::uint32_t y = 0; y < 3; ++y) {
            // Only the bottom RowsWritten surface rows should hold pixels; for example,
            // RowsWritten 1 means only y = 2.
            const bool written = y >= 3 - c.RowsWritten;
            for (std::uint32_t x = 0; x < 2; ++x) {
                if (written) {
                    EXPECT_EQ(surface.Pixel(x, y), NumberedPixel(x, y)) << x << "," << y;
                } else {
                    EXPECT_TRUE(surface.IsUntouched(x, y)) << x << "," << y;
                }
            }
        }
    }
}

// A medium that throws is a read error like a stream that ends, at each step.
TEST(ReadBMPRows, ReportsAFailingMediumLikeAShortStream) {
    const TBytes good = MakeBMP(NumberedPicture(2, 3));
    const struct {
        std::size_t Limit;
        TLines Lines;
        std::uint32_t RowsWritten;
    } cases[] = {
        {0, {ReadError}, 0},
        {10, {ReadError}, 0},
        {30, {LoadReadError}, 0},
        {54 + 20, {LoadReadError}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Limit);
        TLogCapture log;
        TTestSurface surface(D3DFMT_A8R8G8B8, 2, 3);
        // At limit 0 and 10 the file header cannot be read, and at 30 the information header
        // cannot; 74 covers the headers and two stored rows (54 + 2 × 8 = 70) but not the whole
        // third row.
        TFailingStream stream(good, c.Limit);
        surface.Load(stream, RECT{0, 0, 2, 3});
        EXPECT_EQ(log.Texts(), c.Lines);
        // Row 2 − RowsWritten is the first row above the written ones, so it must still be
        // untouched.
        EXPECT_TRUE(surface.IsUntouched(0, 2 - c.RowsWritten));
        if (c.RowsWritten != 0) {
            EXPECT_EQ(surface.Pixel(1, 3 - c.RowsWritten), NumberedPixel(1, 3 - c.RowsWritten));
        }
    }
}

// With the saver's options (dgoHaltOnError alone) a depth the loader refuses ends the program,
// while a damaged file only ends the load, and nothing is logged either way.
TEST(ReadBMPRows, HaltsOnlyForRefusedDepths) {
    const TBytes good = MakeBMP(NumberedPicture(2, 3));
    const struct {
        const char* Name;
        TBytes Bytes;
        D3DFORMAT Format;
        int Halts;
    } cases[] = {
        {"not BM", WithField(good, 0, 0, 2), D3DFMT_A8R8G8B8, 0},
        {"short", Cut(good, 60), D3DFMT_A8R8G8B8, 0},
        {"4 bits", WithField(good, 28, 4, 2), D3DFMT_A8R8G8B8, 1},
        {"24 bits into P8", good, D3DFMT_P8, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // dgoHaltOnError alone: the hook set up by TLogCapture counts halts instead of ending the
        // test program.
        TLogCapture log(TDGDebugOption{dgoHaltOnError});
        TTestSurface surface(c.Format, 2, 3);
        surface.Load(c.Bytes);
        EXPECT_EQ(log.Halts(), c.Halts);
        // Even the file cut at 60 bytes writes nothing, since its first row would need bytes up to
        // 62.
        EXPECT_TRUE(surface.AllUntouched());
        EXPECT_EQ(log.Texts(), TLines{});
    }
}

// A header may claim rows of nearly 2 GiB; only the columns that land on the surface are held in
// memory, and the rest of the row is passed over without being read.
TEST(ReadBMPRows, HoldsOnlyTheColumnsThatFitTheSurface) {
    TLogCapture log;
    TBMPFile file{.Width = 4,
                  .Height = 1,
                  .BitCount = 32,
                  .Pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
    TBytes bmp = MakeBMP(file);
    // The width becomes 0x1FFFFFFF, so each 32-bit row claims 0x7FFFFFFC bytes, while the file
    // holds only 16 bytes of pixels.
    PutLittle(bmp, 18, 0x1FFFFFFF, 4);
    TTestSurface surface(D3DFMT_A8R8G8B8, 3, 1);
    surface.Load(bmp);
    // The first pixel's bytes 1, 2, 3 and 4 are read low byte first, and byte 4 becomes the alpha.
    EXPECT_EQ(surface.Pixel(0, 0), 0x04030201u);
    EXPECT_EQ(surface.Pixel(2, 0), 0x0C0B0A09u);
    EXPECT_EQ(log.Texts(), TLines{});
}

}  // namespace
