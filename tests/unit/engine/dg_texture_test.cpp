/*
 * Tests TDGTexture against the software Direct3D 9 device. The areas covered are sizing under the
 * adapter's power-of-two and square rules, format choice, loading BMP pictures from files, archive
 * entries, streams and platform bitmaps, colour keys, fills and locks, and how textures come back
 * after a lost device or a new window mode. Each test builds a TRig and sets the soft adapter's
 * switches before any texture is sized. It then reads the result back texel by texel through
 * LevelTexels and the log through LogLines. The fixture's Halts_ and LinesAtHalt_ count and keep
 * the reported errors, and most tests end by expecting none.
 */
#include "dg_texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bmp_test_support.h"
#include "byte_order.h"
#include "dg_bitmap.h"
#include "dg_bmp_row_stream.h"
#include "dg_bmp_rows.h"
#include "dg_carad.h"
#include "dg_device_test_support.h"
#include "dg_log_fixture.h"
#include "dg_names.h"
#include "dg_pixel_format.h"
#include "dg_texture_messages.h"
#include "headless_owner_window.h"
#include "qda_archive_writer.h"
#include "soft_d3d9.h"
#include "soft_d3d9/soft_d3d9_fixture.h"
#include "text_conversion.h"

namespace {

using TLines = std::vector<std::string>;

// The log's text is compared as Cp932 bytes, so every expected line written in this UTF-8 source
// passes through here first.
std::string Sjis(const std::string& Utf8) {
    return Cp932FromUtf8(Utf8);
}

// A log line's text without its number and indentation.
std::string TextOf(const std::string& Line) {
    // A line's text follows the first " | " and any spaces after it: "12 |   abc" gives "abc". A
    // line without the bar gives an empty string, so it never matches a non-empty expected text.
    const std::size_t bar = Line.find(" | ");
    if (bar == std::string::npos) {
        return {};
    }
    // A bar followed only by spaces also gives an empty text.
    const std::size_t text = Line.find_first_not_of(' ', bar + 3);
    return text == std::string::npos ? std::string{} : Line.substr(text);
}

bool HasLine(const TLines& Lines, const std::string& Text) {
    // Whole-text equality, not a prefix test; an expected line must match to its last byte.
    for (const std::string& line : Lines) {
        if (TextOf(line) == Text) {
            return true;
        }
    }
    return false;
}

int CountLinesStartingWith(const TLines& Lines, const std::string& Prefix) {
    int count = 0;
    for (const std::string& line : Lines) {
        // rfind from position 0 can only match at 0, so this is a starts-with test on each line's
        // text.
        count += TextOf(line).rfind(Prefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

// A 32-bit picture, top row first, as BMP bytes.
TBytes MakeBMP32(std::int32_t Width, std::int32_t Height, const std::vector<D3DCOLOR>& Colours) {
    // Byte i of each pixel is bits 8i to 8i+7 of its colour, so a D3DCOLOR lands in the file as
    // blue, green, red, alpha.
    TBMPFile file;
    file.Width = Width;
    file.Height = Height;
    file.BitCount = 32;
    for (const D3DCOLOR colour : Colours) {
        for (int i = 0; i < 4; ++i) {
            file.Pixels.push_back(static_cast<std::uint8_t>(colour >> (8 * i)));
        }
    }
    return MakeBMP(file);
}

void WriteFile(const std::filesystem::path& Path, const TBytes& Bytes) {
    // Truncates, so writing a path again replaces the earlier picture; the rebuild test rewrites a
    // file this way to see that the texture re-reads it.
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Bytes.data()),
              static_cast<std::streamsize>(Bytes.size()));
}

// A picture with a texel of each kind the tests tell apart.
std::vector<D3DCOLOR> Picture() {
    // Read as a 3 x 2 picture in most tests: opaque white, transparent near-white,
    // part-transparent red, opaque black, transparent white, and a half-alpha colour. The whites
    // and the near-white tell the key apart from a format's rounding.
    return {0xFFFFFFFF, 0x00FEFEFE, 0x40FF0000, 0xFF000000, 0x00FFFFFF, 0x8012345A};
}

class TDGTextureTest : public TDGSoftDeviceTest {
  protected:
    // Joins a name to the fixture's scratch folder, where the tests write their BMP and QDA files.
    std::string ScratchFile(const char* Name) const { return (Scratch_.Path() / Name).string(); }
};

// The owner window and its component with a device, as the saver has them.
struct TRig {
    // Loaded is called before anything else so the component has its first device when a texture
    // is made.
    TRig() { DG.Loaded(); }
    // Switches set here are read when a texture chooses its format or sizes itself, so tests set
    // them before SetSize or the constructor.
    TSoftAdapterSwitches& Adapter() { return SoftSettingsOf(DG.Direct3D())->Adapter; }
    void SetWindowMode(std::int32_t W, std::int32_t H) {
        // Changing the window mode gives a new device; tests call this to watch each texture
        // rebuilt from its source.
        DG.SetWindowMode(W, H, {}, 0, D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE, 0);
    }
    // Declared before DG on purpose: members are built in declaration order, and DG's constructor
    // takes Owner.
    THeadlessOwnerWindow Owner{320, 240};
    TDGCarad DG{Owner};
};

// Width and Height are asked for; TexWidth and TexHeight are the expected surface; MaxU and MaxV
// are the picture's share of it, such as 100 / 128 = 0.78125.
struct TSizeCase {
    const char* Name;
    bool Pow2;
    bool SquareOnly;
    std::uint32_t Width, Height;
    std::uint32_t TexWidth, TexHeight;
    float MaxU, MaxV;
};

TEST_F(TDGTextureTest, SetSizeFollowsThePowerOfTwoAndSquareRulesAndFillsTheWholeTexture) {
    // Worked cases: 60 rounds to 64 under powers of two, so MaxV = 60 / 64 = 0.9375. A square
    // surface takes the longer side, 100, so MaxV = 0.6. Both rules give 128 x 128 and 60 / 128 =
    // 0.46875. A zero side still gets a surface one texel high, with MaxV 0.
    const TSizeCase cases[] = {
        {"any size", false, false, 100, 60, 100, 60, 1.0f, 1.0f},
        {"powers of two", true, false, 100, 60, 128, 64, 0.78125f, 0.9375f},
        {"square", false, true, 100, 60, 100, 100, 1.0f, 0.6f},
        {"square powers of two", true, true, 100, 60, 128, 128, 0.78125f, 0.46875f},
        {"powers of two already", true, false, 128, 1, 128, 1, 1.0f, 1.0f},
        {"empty side", true, false, 2, 0, 2, 1, 1.0f, 0.0f},
    };
    for (const TSizeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh rig for each case, so one case's adapter switches never reach the next.
        TRig rig;
        rig.Adapter().TexturePow2 = c.Pow2;
        rig.Adapter().TextureSquareOnly = c.SquareOnly;
        TDGTexture texture(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "sized");
        // Set before SetSize, because sizing fills the whole surface with FillColor, beyond the
        // picture as well.
        texture.FillColor = 0x80336699;
        texture.SetSize(c.Width, c.Height);

        EXPECT_EQ(texture.Width, c.Width);
        EXPECT_EQ(texture.Height, c.Height);
        EXPECT_EQ(texture.TexWidth, c.TexWidth);
        EXPECT_EQ(texture.TexHeight, c.TexHeight);
        EXPECT_FLOAT_EQ(texture.MaxU, c.MaxU);
        EXPECT_FLOAT_EQ(texture.MaxV, c.MaxV);
        // A texture that was only sized has no file or entry to reload, so it counts as direct.
        EXPECT_EQ(texture.SourceKind, srcDirect);
        ASSERT_NE(texture.Texture, nullptr);
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(texture.Texture->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, c.TexWidth);
        EXPECT_EQ(desc.Height, c.TexHeight);
        // Outside the picture too.
        const std::vector<std::uint32_t> texels = LevelTexels(texture);
        // In this format the stored texel equals the D3DCOLOR, so FillColor can be compared as it
        // is.
        EXPECT_EQ(texels, std::vector<std::uint32_t>(texels.size(), 0x80336699u));
    }
    EXPECT_EQ(Halts_, 0);
}

TEST_F(TDGTextureTest, ASizeAboveTheDeviceMaximumIsNoted) {
    struct TCase {
        std::uint32_t Width, Height;
        bool Noted;
    };
    // 64 x 32 equals the maximum and is not noted; one texel over on either side is.
    const TCase cases[] = {{64, 32, false}, {65, 8, true}, {8, 33, true}};
    const std::string note =
        Sjis("要求されたテクスチャのサイズは大きすぎます。64 x 32 以内にして下さい");
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
        // The log is reset and pointed at the scratch folder for each case, so LogLines holds only
        // that case's lines.
        ResetDGLogState();
        DGLogState().LogFolder = Scratch_.Path();
        TRig rig;
        rig.Adapter().MaxTextureWidth = 64;
        rig.Adapter().MaxTextureHeight = 32;
        TDGTexture texture(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "big");
        texture.SetSize(c.Width, c.Height);
        // Only a note in the log is expected, whichever way the case goes; the test does not count
        // halts.
        EXPECT_EQ(HasLine(LogLines(), note), c.Noted);
    }
}

// DGWidestPicture works from caps alone, so no device is needed; a hand-made D3DCAPS9 stands in
// for an adapter.
TEST(DGTextureSizes, TheWidestPictureIsTheWidestWhoseSurfaceTheDeviceTakes) {
    struct TCase {
        const char* Name;
        bool Pow2;
        bool SquareOnly;
        DWORD MaxWidth, MaxHeight;
        std::uint32_t Height;
        std::uint32_t Widest;  // 0: not one column that high fits
    };
    // Worked cases: under powers of two with a maximum of 1000, 512 is the widest, since 513
    // rounds to 1024. Square surfaces need both sides under both maxima, so 300, or 256 under both
    // rules. A height of 33 rounds to 64, above 40, so no width fits.
    const TCase cases[] = {
        {"any size", false, false, 1000, 64, 24, 1000},
        {"powers of two", true, false, 1000, 64, 24, 512},
        {"a maximum that is a power of two", true, false, 1024, 64, 24, 1024},
        {"square: the lower maximum", false, true, 1000, 300, 24, 300},
        {"square powers of two", true, true, 1000, 300, 24, 256},
        {"as high as the maximum", false, false, 1000, 24, 24, 1000},
        {"higher than the maximum", false, false, 1000, 23, 24, 0},
        {"higher than a square's side", false, true, 1000, 300, 301, 0},
        {"higher once rounded to a power of two", true, false, 1000, 40, 33, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        D3DCAPS9 caps{};
        // Only the texture caps and the two maxima are set; every other caps field stays zero.
        caps.TextureCaps =
            (c.Pow2 ? D3DPTEXTURECAPS_POW2 : 0) | (c.SquareOnly ? D3DPTEXTURECAPS_SQUAREONLY : 0);
        caps.MaxTextureWidth = c.MaxWidth;
        caps.MaxTextureHeight = c.MaxHeight;
        const std::uint32_t widest = DGWidestPicture(caps, c.Height);
        EXPECT_EQ(widest, c.Widest);
        // Checked against the sizing rule itself: the widest fits, one column more does not.
        const auto fits = [&](std::uint32_t Width) {
            const TDGSurfaceSize surface = DGSurfaceSize(caps, Width, c.Height);
            return surface.Width <= c.MaxWidth && surface.Height <= c.MaxHeight;
        };
        // With widest 0, fits(1) must fail, meaning no width at all fits that height.
        if (widest > 0) {
            EXPECT_TRUE(fits(widest));
        } else {
            EXPECT_FALSE(fits(1));
        }
        // One column past the widest must not fit; when widest is 0 this checks fits(1) again.
        EXPECT_FALSE(fits(widest + 1));
    }
}

struct TFormatCase {
    const char* Name;
    std::vector<D3DFORMAT> Candidates;
    std::vector<D3DFORMAT> Refused;
    // Cases using D3DFMT_UNKNOWN take their expected format from the device's back buffer, read at
    // run time.
    D3DFORMAT Chosen;  // D3DFMT_UNKNOWN: the back buffer's
    std::int32_t BytesPerPixel;
};

TEST_F(TDGTextureTest, ChooseFormatTakesTheFirstOfferedCandidateElseTheBackBufferFormat) {
    // The order of AlphaFormats() shows through the cases: A8R8G8B8, then A4R4G4B4, then A1R5G5B5.
    // With all refused or none offered, the back buffer's format is taken, which here is 4 bytes a
    // pixel.
    const TFormatCase cases[] = {
        {"first offered", AlphaFormats(), {}, D3DFMT_A8R8G8B8, 4},
        {"first refused", AlphaFormats(), {D3DFMT_A8R8G8B8}, D3DFMT_A4R4G4B4, 2},
        {"two refused", AlphaFormats(), {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4}, D3DFMT_A1R5G5B5, 2},
        {"all refused", AlphaFormats(), AlphaFormats(), D3DFMT_UNKNOWN, 4},
        {"no candidates", {}, {}, D3DFMT_UNKNOWN, 4},
    };
    for (const TFormatCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig;
        // Refusals are set before the texture is made, since ChooseFormat asks the adapter which
        // formats it takes.
        rig.Adapter().RefusedFormats = c.Refused;
        D3DSURFACE_DESC back{};
        ASSERT_EQ(rig.DG.BackBuffers(0)->GetDesc(&back), D3D_OK);
        const D3DFORMAT expected = c.Chosen == D3DFMT_UNKNOWN ? back.Format : c.Chosen;
        TDGTexture texture(rig.DG, c.Candidates, 0, D3DPOOL_MANAGED, 0, "");
        // ChooseFormat can be asked before any size; SetSize must then make its surface in that
        // same format.
        EXPECT_EQ(texture.ChooseFormat(), expected);
        texture.SetSize(4, 4);
        EXPECT_EQ(texture.Format, expected);
        EXPECT_EQ(texture.BytesPerPixel, c.BytesPerPixel);
        ASSERT_NE(texture.Texture, nullptr);
        D3DSURFACE_DESC level{};
        ASSERT_EQ(texture.Texture->GetLevelDesc(0, &level), D3D_OK);
        EXPECT_EQ(level.Format, expected);
    }
    EXPECT_EQ(Halts_, 0);
}

// Each picture texel where it belongs, in the texture's format; texels beyond the picture
// keep FillColor.
void ExpectPicture(const TDGTexture& Texture, std::uint32_t Width,
                   const std::vector<D3DCOLOR>& Colours, D3DCOLOR Fill) {
    const std::vector<std::uint32_t> texels = LevelTexels(Texture);
    // The surface is the whole rounded texture, not just the picture, so padding texels are
    // checked as well.
    ASSERT_EQ(texels.size(), std::size_t{Texture.TexWidth} * Texture.TexHeight);
    for (std::size_t i = 0; i < texels.size(); ++i) {
        const std::uint32_t x = static_cast<std::uint32_t>(i % Texture.TexWidth);
        const std::uint32_t y = static_cast<std::uint32_t>(i / Texture.TexWidth);
        // A texel counts as picture only inside Width and within Colours; every other texel must
        // hold Fill.
        const bool inside = x < Width && y * Width + x < Colours.size();
        const D3DCOLOR colour = inside ? Colours[y * Width + x] : Fill;
        // Both sides are packed in the texture's format, so lossy formats are compared at the
        // precision they store.
        EXPECT_EQ(texels[i], PackColor(colour, Texture.Format)) << "texel " << x << ", " << y;
    }
}

TEST_F(TDGTextureTest, LoadsABMPFileAndAnArchiveEntryTexelByTexel) {
    TRig rig;
    // Powers of two make the 3-wide picture a 4-wide surface, leaving a column that must hold
    // FillColor.
    rig.Adapter().TexturePow2 = true;
    const std::string file = ScratchFile("picture.bmp");
    WriteFile(file, MakeBMP32(3, 2, Picture()));
    const std::string archive = ScratchFile("pictures.qda");
    // A different entry comes first, so the load must find "fly" by name rather than take the
    // archive's first picture.
    const TQDAItem items[] = {{"other", MakeBMP32(1, 1, {0xFF00FF00})},
                              {"fly", MakeBMP32(3, 2, Picture())}};
    QDASaveFile(archive, QDABuildArchive(items, false));

    TDGTexture fromFile(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "file");
    fromFile.FillColor = 0x00FFFFFF;
    fromFile.LoadFromFile(file, "");
    EXPECT_EQ(fromFile.SourceKind, srcFile);
    EXPECT_EQ(fromFile.FileName, file);
    EXPECT_EQ(fromFile.Width, 3u);
    EXPECT_EQ(fromFile.TexWidth, 4u);
    ExpectPicture(fromFile, 3, Picture(), 0x00FFFFFF);

    // A1R5G5B5 is the only candidate here; FillColor is left as it starts, and the padding column
    // is expected to read 0.
    TDGTexture fromArchive(rig.DG, {D3DFMT_A1R5G5B5}, 0, D3DPOOL_MANAGED, 0, "archive");
    fromArchive.LoadFromFile("fly", archive);
    EXPECT_EQ(fromArchive.SourceKind, srcArchive);
    EXPECT_EQ(fromArchive.ArchiveName, archive);
    EXPECT_EQ(fromArchive.EntryName, "fly");
    EXPECT_EQ(fromArchive.Format, D3DFMT_A1R5G5B5);
    ExpectPicture(fromArchive, 3, Picture(), 0);

    const TLines lines = LogLines();
    // Each load logs the texture's ID and label together with the file, or the archive and the
    // entry.
    EXPECT_TRUE(
        HasLine(lines, Sjis("ID " + std::to_string(fromFile.ID) + "(file) のテクスチャに、") +
                           file + Sjis(" を読み込みます")));
    EXPECT_TRUE(HasLine(lines, Sjis("ID " + std::to_string(fromArchive.ID) +
                                    "(archive) のテクスチャに、QDAファイル") +
                                   archive + Sjis(" から ID fly を読み込みます")));
    EXPECT_EQ(Halts_, 0);
}

TEST_F(TDGTextureTest, AFailedLoadIsReportedAndStillRecordsItsSource) {
    TRig rig;
    const std::string missing = ScratchFile("missing.bmp");
    const std::string archive = ScratchFile("pictures.qda");
    const TQDAItem items[] = {{"fly", MakeBMP32(1, 1, {0xFFFFFFFF})}};
    QDASaveFile(archive, QDABuildArchive(items, false));
    TDGTexture texture(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "");

    // A missing file halts once, and its path begins the halt's line.
    texture.LoadFromFile(missing, "");
    EXPECT_EQ(Halts_, 1);
    ASSERT_FALSE(LinesAtHalt_.empty());
    EXPECT_EQ(TextOf(LinesAtHalt_.back())
                  .rfind(missing + Sjis("からの、読み込みエラー(Error Code = "), 0),
              0u);
    // The failed source is still recorded as the texture's source.
    EXPECT_EQ(texture.SourceKind, srcFile);
    EXPECT_EQ(texture.FileName, missing);

    // The archive exists this time but holds no such entry; the halt line names the entry, then
    // the archive.
    texture.LoadFromFile("nothing", archive);
    EXPECT_EQ(Halts_, 2);
    EXPECT_EQ(TextOf(LinesAtHalt_.back())
                  .rfind(Sjis("nothing ＠ ") + archive + Sjis("からの、読み込みエラー"), 0),
              0u);
    EXPECT_EQ(texture.SourceKind, srcArchive);
    EXPECT_EQ(texture.EntryName, "nothing");
}

// A picture whose headers promise more rows than its bytes hold is refused before a texture of
// the promised size is made (54 bytes can ask for 16384 x 16384 pixels): one log line says why,
// nothing halts, and the texture is one texel of FillColor. A picture that holds every byte it
// promises, even with nothing after it, still loads.
TEST_F(TDGTextureTest, APictureShortOfItsPromisedRowsIsRefusedBeforeAnyTextureIsMade) {
    // The offsets patched below are those of the standard BMP headers: 10 the pixel data offset,
    // 18 the width, 22 the height, 28 the bits per pixel.
    const TBytes whole = MakeBMP32(3, 2, Picture());
    TBytes huge = whole;
    // Cut to the headers alone, so the patched header promises 16384 x 16384 at 24 bits with no
    // pixel byte behind it.
    huge.resize(DGBMP32HeaderSize);
    PutLittle(huge, 18, 16384, 4);
    PutLittle(huge, 22, 16384, 4);
    PutLittle(huge, 28, 24, 2);
    TBytes shortByOne = whole;
    shortByOne.pop_back();
    TBytes topDownShort = MakeBMP32(3, -2, Picture());
    // Four bytes is one 32-bit pixel, taken off a top-down picture whose height is stored
    // negative.
    topDownShort.resize(topDownShort.size() - 4);
    TBytes negativeWidth = whole;
    PutLittle(negativeWidth, 18, static_cast<std::uint32_t>(-3), 4);
    TBytes offsetPastTheEnd = whole;
    PutLittle(offsetPastTheEnd, 10, 0xFFFFFF00u, 4);
    TBytes eightBitShort = MakeBMP(TBMPFile{.Width = 5,
                                            .Height = 4,
                                            .BitCount = 8,
                                            .Palette = TBytes(1024, 0x40),
                                            .Pixels = TBytes(20, 1)});
    // One byte off the end of an 8-bit picture with a palette.
    eightBitShort.resize(eightBitShort.size() - 1);
    // References to the byte vectors above, so no case copies them; Width, Height and Bits are
    // what the log line reports from the header.
    const struct {
        const char* Name;
        const TBytes& Bytes;
        std::int32_t Width, Height, Bits;
    } refused[] = {
        {"headers alone claiming 16384 x 16384", huge, 16384, 16384, 24},
        {"one byte short", shortByOne, 3, 2, 32},
        {"top-down, one pixel short", topDownShort, 3, -2, 32},
        {"a negative width", negativeWidth, -3, 2, 32},
        {"pixels past the end", offsetPastTheEnd, 3, 2, 32},
        {"8-bit, one byte short", eightBitShort, 5, 4, 8},
    };
    TRig rig;
    const std::string archive = ScratchFile("damaged.qda");
    std::vector<TQDAItem> items;
    for (const auto& c : refused) {
        items.push_back({c.Name, c.Bytes});
    }
    // An intact picture in the same archive, read after the damaged ones, shows the archive itself
    // still loads.
    items.push_back({"whole", whole});
    QDASaveFile(archive, QDABuildArchive(items, false));
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Name);
        TDGTexture texture(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "fly");
        texture.FillColor = 0x00FFFFFF;
        texture.LoadFromFile(c.Name, archive);
        EXPECT_EQ(Halts_, 0);
        EXPECT_TRUE(HasLine(LogLines(), DGFormat(DGTextureBMPShortFormat.Cp932, texture.ID, "fly",
                                                 c.Width, c.Height, c.Bits)));
        // A refused picture leaves a 1 x 1 texture holding FillColor, rather than no texture at
        // all.
        EXPECT_EQ(texture.Width, 1u);
        EXPECT_EQ(texture.Height, 1u);
        ASSERT_NE(texture.Texture, nullptr);
        EXPECT_EQ(LevelTexels(texture), std::vector<std::uint32_t>{0x00FFFFFFu});
        EXPECT_EQ(texture.SourceKind, srcArchive);
        EXPECT_EQ(texture.EntryName, c.Name);
        // A new device reads the archive again, with the same outcome; keying the blank goes on.
        rig.SetWindowMode(300 + static_cast<std::int32_t>(&c - refused), 240);
        EXPECT_EQ(texture.Width, 1u);
        EXPECT_EQ(LevelTexels(texture), std::vector<std::uint32_t>{0x00FFFFFFu});
        // Keying the blank texture must go on without a halt.
        texture.SetColorKey(RECT{0, 0, 1, 1}, 0xFFFFFFFF);
        EXPECT_EQ(Halts_, 0);
    }

    TDGTexture texture(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "whole");
    texture.LoadFromFile("whole", archive);
    ExpectPicture(texture, 3, Picture(), 0);
    // Through a stream too, from where it stands.
    TMemoryStream cut(shortByOne);
    TDGStreamRef<TMemoryStream> in(cut);
    // The stream load refuses the short picture in the same way: the 3-wide texture from "whole"
    // becomes 1 texel wide, again with no halt.
    texture.LoadFromStream(in);
    EXPECT_EQ(texture.Width, 1u);
    EXPECT_EQ(Halts_, 0);
}

struct TKeyCase {
    D3DFORMAT Format;
    // One flag per texel of Picture(), true where the key should make it transparent.
    std::vector<bool> Transparent;  // per texel of Picture()
};

TEST_F(TDGTextureTest, SetColorKeyMakesTheKeyTransparentAndEveryOtherTexelOpaque) {
    // Near-white reads back as white at five bits a channel.
    const TKeyCase cases[] = {
        {D3DFMT_A8R8G8B8, {true, false, false, false, true, false}},
        {D3DFMT_A1R5G5B5, {true, true, false, false, true, false}},
    };
    // In A1R5G5B5 the near-white 0xFE keeps the top five bits 11111, the same as 0xFF, so that
    // texel is keyed too.
    for (const TKeyCase& c : cases) {
        SCOPED_TRACE(c.Format);
        TRig rig;
        const std::string file = ScratchFile("key.bmp");
        WriteFile(file, MakeBMP32(3, 2, Picture()));
        TDGTexture texture(rig.DG, {c.Format}, 0, D3DPOOL_MANAGED, 0, "");
        texture.LoadFromFile(file, "");
        ASSERT_EQ(texture.Format, c.Format);
        const std::vector<std::uint32_t> before = LevelTexels(texture);
        // The key is matched on colour only: opaque white and transparent white are both made
        // transparent, and every other texel gets alpha 255.
        texture.SetColorKey(RECT{0, 0, 3, 2}, 0xFFFFFFFF);
        const std::vector<std::uint32_t> after = LevelTexels(texture);
        ASSERT_EQ(after.size(), Picture().size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            const D3DCOLOR was = UnpackColor(before[i], c.Format);
            const D3DCOLOR now = UnpackColor(after[i], c.Format);
            // Keying changes alpha alone; each texel's colour bits must survive unchanged.
            EXPECT_EQ(now & 0x00FFFFFFu, was & 0x00FFFFFFu) << i;
            EXPECT_EQ(now >> 24, c.Transparent[i] ? 0u : 255u) << i;
        }
        // After keying, the texture no longer matches its file, so it counts as direct and will
        // not be reloaded from that file.
        EXPECT_EQ(texture.SourceKind, srcDirect);
    }
    EXPECT_EQ(Halts_, 0);
}

TEST_F(TDGTextureTest, FillRectReplacesColourAndKeepsOrReplacesAlpha) {
    TRig rig;
    TDGTexture texture(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "");
    texture.FillColor = 0x80102030;
    texture.SetSize(4, 3);
    // Keeping alpha: the rectangle takes the new colour but keeps FillColor's 0x80, so its texels
    // read 0x80AABBCC.
    texture.FillRect(RECT{1, 1, 3, 2}, 0x11AABBCC, true);
    // Right and bottom are exclusive, so this rectangle covers just texel (3, 0), which takes all
    // of 0x11AABBCC.
    texture.FillRect(RECT{3, 0, 4, 1}, 0x11AABBCC, false);
    const std::vector<std::uint32_t> texels = LevelTexels(texture);
    ASSERT_EQ(texels.size(), 12u);
    for (std::size_t i = 0; i < texels.size(); ++i) {
        const std::size_t x = i % 4;
        const std::size_t y = i / 4;
        std::uint32_t expected = 0x80102030;
        if (y == 1 && x >= 1 && x < 3) {
            expected = 0x80AABBCC;
        } else if (y == 0 && x == 3) {
            expected = 0x11AABBCC;
        }
        EXPECT_EQ(texels[i], expected) << x << ", " << y;
    }
    EXPECT_EQ(Halts_, 0);
}

// Random bytes in every texel of level 0, the bits no channel uses included; then the key's
// colour, as the format stores it, in every third texel so that the key meets some.
void FillWithNoiseAndKeys(TDGTexture& Texture, D3DCOLOR Key, std::mt19937& Random) {
    D3DLOCKED_RECT lock{};
    // Locks the Direct3D texture itself, not through TDGTexture, so the noise goes under the
    // texture's own code unseen.
    ASSERT_EQ(Texture.Texture->LockRect(0, &lock, nullptr, 0), D3D_OK);
    const auto bytes = static_cast<std::uint32_t>(Texture.BytesPerPixel);
    const std::uint32_t keyed = PackColor(Key, Texture.Format);
    for (std::uint32_t y = 0; y < Texture.TexHeight; ++y) {
        auto* row =
            static_cast<std::uint8_t*>(lock.pBits) + static_cast<std::ptrdiff_t>(y) * lock.Pitch;
        for (std::uint32_t x = 0; x < Texture.TexWidth; ++x) {
            for (std::uint32_t i = 0; i < bytes; ++i) {
                // A packed value's bytes are written low first; (x + y) % 3 == 0 puts the key on
                // every third texel along each row.
                row[x * bytes + i] =
                    static_cast<std::uint8_t>((x + y) % 3 == 0 ? keyed >> (8 * i) : Random());
            }
        }
    }
    ASSERT_EQ(Texture.Texture->UnlockRect(0), D3D_OK);
}

// FillRect and SetColorKey take shorter roads for some formats; each must give, texel for texel,
// what the rule gives when it unpacks and packs every texel: the value the format stores, with
// the bits it has no channel for cleared, and nothing outside the rectangle touched.
TEST_F(TDGTextureTest, FillAndKeyGiveThePerTexelRuleInEveryFormat) {
    constexpr D3DCOLOR KeyColour = 0xFFFFFFFF;
    constexpr D3DCOLOR FillColour = 0x5A3C96E1;
    const RECT inner{2, 1, 8, 4};
    const RECT whole{0, 0, 9, 5};
    enum TOperation : std::uint8_t { opKey, opFill, opFillKeepingAlpha };
    // A fixed seed, so any failing case gives the same noise again.
    std::mt19937 random(20261217);
    for (const D3DFORMAT format :
         {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
          D3DFMT_A4R4G4B4, D3DFMT_A8L8, D3DFMT_A8, D3DFMT_L8}) {
        for (const TOperation operation : {opKey, opFill, opFillKeepingAlpha}) {
            // The inner rectangle leaves a border that must stay as it was; the whole rectangle
            // covers all 9 x 5 texels.
            for (const RECT& rect : {inner, whole}) {
                SCOPED_TRACE(testing::Message() << D3DFormatName(format) << ", operation "
                                                << int(operation) << ", from " << rect.left);
                TRig rig;
                TDGTexture texture(rig.DG, {format}, 0, D3DPOOL_MANAGED, 0, "");
                texture.SetSize(9, 5);
                ASSERT_EQ(texture.Format, format);
                FillWithNoiseAndKeys(texture, KeyColour, random);
                const std::vector<std::uint32_t> before = LevelTexels(texture);
                // The key as this format can hold it, compared on colour only; in formats with
                // fewer or no colour channels it may not be pure white.
                const D3DCOLOR key = UnpackColor(PackColor(KeyColour, format), format) & 0xFFFFFF;
                if (operation == opKey) {
                    texture.SetColorKey(rect, KeyColour);
                } else {
                    texture.FillRect(rect, FillColour, operation == opFillKeepingAlpha);
                }
                const std::vector<std::uint32_t> after = LevelTexels(texture);
                ASSERT_EQ(after.size(), before.size());
                int keyed = 0;
                for (std::size_t i = 0; i < after.size(); ++i) {
                    const auto x = static_cast<LONG>(i % 9);
                    const auto y = static_cast<LONG>(i / 9);
                    std::uint32_t expected = before[i];
                    if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) {
                        const D3DCOLOR was = UnpackColor(before[i], format);
                        // Keying: a texel whose colour equals the stored key keeps its colour with
                        // alpha 0, and every other texel gets alpha 255. Each result is packed
                        // again, which clears bits the format has no channel for.
                        if (operation == opKey) {
                            const D3DCOLOR colour = was & 0xFFFFFF;
                            keyed += colour == key ? 1 : 0;
                            expected =
                                PackColor(colour == key ? colour : colour | 0xFF000000u, format);
                        } else if (operation == opFill) {
                            expected = PackColor(FillColour, format);
                        } else {
                            // Keeping alpha takes the old texel's alpha and FillColour's colour,
                            // then packs them.
                            expected =
                                PackColor((was & 0xFF000000u) | (FillColour & 0xFFFFFF), format);
                        }
                    }
                    ASSERT_EQ(after[i], expected) << "texel " << x << ", " << y;
                }
                if (operation == opKey) {
                    // Proves the keyed branch was met at least once inside the rectangle, so the
                    // case did not pass on opaque texels alone.
                    EXPECT_GT(keyed, 0);
                }
            }
        }
    }
    EXPECT_EQ(Halts_, 0);
}

TEST_F(TDGTextureTest, ReadOnlyLockKeepsTheSourceAndAWritingLockMakesItDirect) {
    TRig rig;
    const std::string file = ScratchFile("lock.bmp");
    WriteFile(file, MakeBMP32(3, 2, Picture()));
    TDGTexture texture(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "");
    texture.LoadFromFile(file, "");

    D3DLOCKED_RECT lock{};
    // A read-only lock on the picture loaded from the file.
    texture.LockRect(0, RECT{0, 0, 3, 2}, D3DLOCK_READONLY, lock);
    EXPECT_TRUE(texture.Locked);
    ASSERT_NE(lock.pBits, nullptr);
    // In A8R8G8B8 the stored texel equals the colour, so the first texel reads as Picture()[0].
    EXPECT_EQ(*static_cast<const std::uint32_t*>(lock.pBits), Picture()[0]);
    texture.UnlockRect();
    EXPECT_FALSE(texture.Locked);
    // A read-only lock cannot change the texels, so the file stays the source.
    EXPECT_EQ(texture.SourceKind, srcFile);

    texture.LockRect(0, RECT{1, 1, 2, 2}, 0, lock);
    // The lock starts at texel (1, 1), which is index 1 * 3 + 1 = 4 of the 3-wide picture.
    EXPECT_EQ(*static_cast<const std::uint32_t*>(lock.pBits), Picture()[4]);
    texture.UnlockRect();
    // A lock that could write makes the texture direct, since the file may no longer match its
    // texels.
    EXPECT_EQ(texture.SourceKind, srcDirect);
    EXPECT_EQ(Halts_, 0);
}

TEST_F(TDGTextureTest, LockingATextureNotMadeIsReportedAndLocksNothing) {
    TRig rig;
    TDGTexture texture(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "");
    // Pitch starts at 77 so the test can see that the failed lock leaves the lock structure
    // untouched.
    D3DLOCKED_RECT lock{77, nullptr};
    texture.LockRect(0, RECT{0, 0, 1, 1}, 0, lock);
    EXPECT_EQ(Halts_, 1);
    ASSERT_FALSE(LinesAtHalt_.empty());
    EXPECT_EQ(TextOf(LinesAtHalt_.back())
                  .rfind(Sjis("テクスチャが確保されていません。LockRectの前にSetSizeするか、BMPを読"
                              "み込んでください"),
                         0),
              0u);
    EXPECT_EQ(lock.Pitch, 77);
    EXPECT_FALSE(texture.Locked);
    EXPECT_EQ(texture.SourceKind, srcNone);
    // The operations that lock go no further either.
    texture.FillRect(RECT{0, 0, 1, 1}, 0, false);
    EXPECT_EQ(Halts_, 2);
}

TEST_F(TDGTextureTest, DeviceResetKeepsManagedTexturesAndMakesDefaultPoolTexturesAgain) {
    TRig rig;
    const std::string file = ScratchFile("reset.bmp");
    WriteFile(file, MakeBMP32(3, 2, Picture()));
    TDGTexture managed(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "managed");
    managed.LoadFromFile(file, "");
    TDGTexture byDefault(rig.DG, AlphaFormats(), 0, D3DPOOL_DEFAULT, 0, "default");
    byDefault.SetSize(8, 8);
    IDirect3DTexture9* const managedBefore = managed.Texture;
    const std::vector<std::uint32_t> pictureBefore = LevelTexels(managed);

    // The soft device is made to report itself lost; ResetDevice must bring it back.
    SoftLoseDevice(rig.DG.Device(), 1);
    EXPECT_EQ(rig.DG.Device()->TestCooperativeLevel(), D3DERR_DEVICELOST);
    rig.DG.ResetDevice();
    EXPECT_EQ(rig.DG.Device()->TestCooperativeLevel(), D3D_OK);

    // The managed texture keeps the very same Direct3D object and its texels.
    EXPECT_EQ(managed.Texture, managedBefore);
    EXPECT_EQ(managed.SourceKind, srcFile);
    EXPECT_EQ(LevelTexels(managed), pictureBefore);
    ASSERT_NE(byDefault.Texture, nullptr);
    EXPECT_EQ(byDefault.TexWidth, 8u);
    // The default-pool texture is made again at its old size and still counts as direct; its
    // texels are not checked here.
    EXPECT_EQ(byDefault.SourceKind, srcDirect);
    EXPECT_EQ(Halts_, 0);
}

TEST_F(TDGTextureTest, SetWindowModeRebuildsEachTextureFromItsSource) {
    TRig rig;
    const std::string file = ScratchFile("file.bmp");
    WriteFile(file, MakeBMP32(3, 2, Picture()));
    const std::string archive = ScratchFile("pictures.qda");
    const TQDAItem items[] = {{"fly", MakeBMP32(3, 2, Picture())}};
    QDASaveFile(archive, QDABuildArchive(items, false));

    TDGTexture fromFile(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "file");
    fromFile.LoadFromFile(file, "");
    TDGTexture keyed(rig.DG, {D3DFMT_A1R5G5B5}, 0, D3DPOOL_MANAGED, 0, "keyed");
    keyed.FillColor = 0x00FFFFFF;
    keyed.LoadFromFile("fly", archive);
    // Keying turns the archive texture direct, so after a rebuild its texels must come from a copy
    // of them, not from the archive.
    keyed.SetColorKey(RECT{0, 0, 3, 2}, 0xFFFFFFFF);
    const std::vector<std::uint32_t> keyedPicture = LevelTexels(keyed);
    TDGMemoryBitmap desktop(3, 2);
    for (std::uint32_t i = 0; i < 6; ++i) {
        desktop.SetPixel(i % 3, i / 3, Picture()[i]);
    }
    TDGTexture fromBitmap(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "bitmap");
    fromBitmap.LoadFromBitmap(desktop);
    // A default-pool texture that was only sized.
    TDGTexture filled(rig.DG, AlphaFormats(), 0, D3DPOOL_DEFAULT, 0, "filled");
    filled.SetSize(2, 2);
    // Never sized: a rebuild must not make a surface for it.
    TDGTexture neverSized(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "never");

    // What comes back must come from its source: the file now holds another picture, and the
    // archive is gone.
    const std::vector<D3DCOLOR> other = {0xFF010203, 0xFF040506, 0xFF070809};
    // The file now holds a 3 x 1 picture, so a texture reloaded from it must come back 1 high.
    WriteFile(file, MakeBMP32(3, 1, other));
    std::filesystem::remove(archive);
    // Two rounds at different widths, so the second rebuild starts from what the first one left.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        rig.SetWindowMode(200 + round, 100);
        EXPECT_EQ(fromFile.SourceKind, srcFile);
        EXPECT_EQ(fromFile.Height, 1u);
        ExpectPicture(fromFile, 3, other, 0);
        EXPECT_EQ(keyed.SourceKind, srcDirect);
        EXPECT_EQ(LevelTexels(keyed), keyedPicture);
        // No copy is left held after a rebuild.
        EXPECT_EQ(keyed.Backup, nullptr);
        EXPECT_EQ(fromBitmap.SourceKind, srcDirect);
        ExpectPicture(fromBitmap, 3, Picture(), 0);
        EXPECT_EQ(fromBitmap.Backup, nullptr);
        ASSERT_NE(filled.Texture, nullptr);
        EXPECT_EQ(filled.TexWidth, 2u);
        EXPECT_EQ(neverSized.Texture, nullptr);
        EXPECT_EQ(neverSized.SourceKind, srcNone);
    }
    EXPECT_EQ(Halts_, 0);
}

TEST_F(TDGTextureTest, TheComponentEndsForgottenTexturesBeforeItsDevice) {
    // Declared outside the block so the textures outlive the rig and its component.
    std::unique_ptr<TDGTexture> first;
    std::unique_ptr<TDGTexture> second;
    {
        TRig rig;
        first = std::make_unique<TDGTexture>(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "one");
        first->SetSize(4, 4);
        second = std::make_unique<TDGTexture>(rig.DG, AlphaFormats(), 0, D3DPOOL_DEFAULT, 0, "two");
        second->SetSize(4, 4);
    }
    // Once the component is gone, each texture has lost its Direct3D texture and its link back to
    // the component.
    EXPECT_EQ(first->Texture, nullptr);
    EXPECT_EQ(second->Texture, nullptr);
    EXPECT_EQ(first->Carad, nullptr);
    const TLines lines = LogLines();
    // One log line per texture reports that the component ended it.
    EXPECT_EQ(CountLinesStartingWith(
                  lines, Sjis("ID " + std::to_string(first->ID) + "(one) のDGCaradリソースは")),
              1);
    EXPECT_EQ(CountLinesStartingWith(
                  lines, Sjis("ID " + std::to_string(second->ID) + "(two) のDGCaradリソースは")),
              1);
    EXPECT_EQ(CountLinesStartingWith(lines, Sjis("テクスチャオブジェクトを解放します")), 2);
    // Every release count was 0, or it would have been reported.
    EXPECT_EQ(Halts_, 0);
    // Their own destruction afterwards touches nothing.
    first.reset();
    second.reset();
    // Destroying the textures afterwards logs no second release.
    EXPECT_EQ(CountLinesStartingWith(LogLines(), Sjis("テクスチャオブジェクトを解放します")), 2);
}

}  // namespace

namespace {

std::uint32_t PositionCode(TDGTexture&, std::uint32_t, std::int32_t X, std::int32_t Y, void*) {
    // Ignores the old texel and packs X into bits 8 up and Y into the low byte with opaque alpha,
    // so each texel shows where the callback was called for it.
    return 0xFF000000u | static_cast<std::uint32_t>(X) << 8 | static_cast<std::uint32_t>(Y);
}

TEST_F(TDGTextureTest, ForEachPixelVisitsEachTexelOfTheRectangleWithItsPosition) {
    TRig rig;
    TDGTexture texture(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "");
    texture.SetSize(5, 4);
    // Covers x from 1 to 3 and y from 2 to 3; the texels it never visits must keep FillColor,
    // which starts at 0.
    texture.ForEachPixel(RECT{1, 2, 4, 4}, PositionCode, nullptr);
    const std::vector<std::uint32_t> texels = LevelTexels(texture);
    ASSERT_EQ(texels.size(), 20u);
    for (std::uint32_t y = 0; y < 4; ++y) {
        for (std::uint32_t x = 0; x < 5; ++x) {
            const bool inside = x >= 1 && x < 4 && y >= 2;
            EXPECT_EQ(texels[y * 5 + x], inside ? (0xFF000000u | x << 8 | y) : 0u)
                << x << ", " << y;
        }
    }
    EXPECT_EQ(Halts_, 0);
}

TEST_F(TDGTextureTest, SaveBMPToStreamWritesTheReadBackPictureAs32BitBMP) {
    TRig rig;
    TMemoryStream source(MakeBMP32(3, 2, Picture()));
    // A4R4G4B4 keeps four bits a channel, so the saved picture cannot equal the bytes that were
    // loaded.
    TDGTexture texture(rig.DG, {D3DFMT_A4R4G4B4}, 0, D3DPOOL_MANAGED, 0, "");
    TDGStreamRef<TMemoryStream> in(source);
    texture.LoadFromStream(in);
    ASSERT_EQ(texture.Format, D3DFMT_A4R4G4B4);
    std::vector<D3DCOLOR> readBack;
    for (const D3DCOLOR colour : Picture()) {
        // The expected picture is each colour after a round trip through the format, showing that
        // the save reads the texture back rather than keeping the file.
        readBack.push_back(UnpackColor(PackColor(colour, D3DFMT_A4R4G4B4), D3DFMT_A4R4G4B4));
    }
    TMemoryStream out;
    texture.SaveBMPToStream(out);
    const TBytes saved(out.Bytes().begin(), out.Bytes().end());
    EXPECT_EQ(saved, MakeBMP32(3, 2, readBack));
    // After a stream load and a save, the texture counts as direct.
    EXPECT_EQ(texture.SourceKind, srcDirect);
    EXPECT_EQ(Halts_, 0);
}

TEST_F(TDGTextureTest, LoadFromStreamStartsWhereTheStreamStands) {
    TRig rig;
    // Seven filler bytes before the picture; the load must start at the stream's position, not at
    // its beginning.
    TBytes bytes(7, 0xAB);
    const TBytes image = MakeBMP32(3, 2, Picture());
    bytes.insert(bytes.end(), image.begin(), image.end());
    TMemoryStream source(bytes);
    source.SetPosition(7);
    TDGStreamRef<TMemoryStream> in(source);
    TDGTexture texture(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "");
    texture.LoadFromStream(in);
    EXPECT_EQ(texture.Width, 3u);
    EXPECT_EQ(texture.Height, 2u);
    ExpectPicture(texture, 3, Picture(), 0);
    EXPECT_TRUE(HasLine(LogLines(), Sjis("ID " + std::to_string(texture.ID) +
                                         " のテクスチャに、ストリームから読み込みます")));

    // A stream that ends inside the information header is refused before any sizing.
    TMemoryStream cut(TBytes(image.begin(), image.begin() + 30));
    TDGStreamRef<TMemoryStream> shortIn(cut);
    texture.LoadFromStream(shortIn);
    // Unlike short pixel data, a stream cut short in the header is a halt.
    EXPECT_EQ(Halts_, 1);
    EXPECT_EQ(TextOf(LinesAtHalt_.back()).rfind(Sjis("ストリームからの、読み込みエラー"), 0), 0u);
    // The texture keeps the 3-wide picture it already had.
    EXPECT_EQ(texture.Width, 3u);
}

// A negative height stores the rows top-down; the texture is sized by the same header reading
// as the rows, so it is as tall as the picture and shows it the right way up.
TEST_F(TDGTextureTest, ATopDownBMPBecomesATextureOfItsOwnHeight) {
    TRig rig;
    // 2 stores the rows bottom-up and -2 top-down; both must give a texture 2 high with the same
    // texels.
    for (const std::int32_t height : {2, -2}) {
        TMemoryStream source(MakeBMP32(3, height, Picture()));
        TDGStreamRef<TMemoryStream> in(source);
        TDGTexture texture(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "");
        texture.LoadFromStream(in);
        EXPECT_EQ(texture.Width, 3u) << height;
        EXPECT_EQ(texture.Height, 2u) << height;
        ExpectPicture(texture, 3, Picture(), 0);
    }
    EXPECT_EQ(Halts_, 0);
}

TEST_F(TDGTextureTest, ADirectTextureWithoutACopyComesBackSizedAndFilled) {
    TRig rig;
    TDGTexture texture(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "lost");
    texture.FillColor = 0x11223344;
    // The next texture creation fails, so SetSize halts and then the fill finds no texture and
    // halts again.
    SoftDeviceSwitchesOf(rig.DG.Device())->FailingTextureCreations = 1;
    texture.SetSize(3, 3);
    // The creation, and the fill that finds no texture.
    EXPECT_EQ(Halts_, 2);
    ASSERT_EQ(texture.Texture, nullptr);
    EXPECT_EQ(texture.SourceKind, srcDirect);

    // The new device makes the surface again, at the size asked for, and fills it with FillColor.
    rig.SetWindowMode(100, 80);
    EXPECT_EQ(Halts_, 2);
    ASSERT_NE(texture.Texture, nullptr);
    EXPECT_EQ(texture.Backup, nullptr);
    const std::vector<std::uint32_t> texels = LevelTexels(texture);
    EXPECT_EQ(texels, std::vector<std::uint32_t>(9, 0x11223344u));
}

}  // namespace

namespace {

// A platform bitmap whose system cannot give its bits.
class TUnreadableBitmap final : public IDGBitmap {
  public:
    void SaveToStream(TMemoryStream& S) const override {
        // Writes two bytes and then throws, so the load must survive an exception part-way through
        // the stream.
        S.Write("BM", 2);
        throw std::runtime_error("the bits are gone");
    }
};

TEST_F(TDGTextureTest, LoadFromBitmapTakesThePlatformPictureAsItIs) {
    TRig rig;
    // Top row red and white, bottom row half-transparent blue and black: the rows must not
    // swap, and each pixel's alpha byte comes with it.
    TDGMemoryBitmap bitmap(2, 2);
    const std::vector<D3DCOLOR> colours = {0xFFFF0000, 0xFFFFFFFF, 0x800000FF, 0x00000000};
    for (std::uint32_t i = 0; i < 4; ++i) {
        bitmap.SetPixel(i % 2, i / 2, colours[i]);
    }
    TDGTexture texture(rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "desktop");
    texture.LoadFromBitmap(bitmap);
    EXPECT_EQ(texture.SourceKind, srcDirect);
    EXPECT_EQ(texture.Width, 2u);
    // The bottom row's alpha bytes, 0x80 and 0x00, must come through the load as they are.
    ExpectPicture(texture, 2, colours, 0);
    EXPECT_TRUE(HasLine(LogLines(), Sjis("ID " + std::to_string(texture.ID) +
                                         " のテクスチャに、TBitmapから読み込みます")));
    EXPECT_EQ(Halts_, 0);

    // A bitmap that fails half-way is reported as a stream that cannot be read; the texture
    // keeps what it had.
    texture.LoadFromBitmap(TUnreadableBitmap());
    EXPECT_EQ(Halts_, 1);
    EXPECT_EQ(TextOf(LinesAtHalt_.back()).rfind(Sjis("ストリームからの、読み込みエラー"), 0), 0u);
    // After the failed load the texels are still the earlier picture.
    ExpectPicture(texture, 2, colours, 0);
}

// A memory picture that hands its rows over as they are read, as the X screen's picture does.
class TRowByRowBitmap final : public IDGBitmap {
  public:
    // Holds only a reference, so the picture must outlive this object and every stream it opens.
    explicit TRowByRowBitmap(const TDGMemoryBitmap& Picture) : Picture_(Picture) {}
    void SaveToStream(TMemoryStream& S) const override { Picture_.SaveToStream(S); }
    std::unique_ptr<TDGStream> OpenBMP() const override {
        return std::make_unique<TDGBMPRowStream>(
            Picture_.Width(), Picture_.Height(),
            [this](std::uint32_t FileRow, std::uint8_t* Bytes) {
                // BMP rows run bottom-up in the file, so file row 0 is the picture's last row:
                // with 7 rows, file row 0 is y = 6.
                const std::uint32_t y = Picture_.Height() - 1 - FileRow;
                for (std::uint32_t x = 0; x < Picture_.Width(); ++x) {
                    // Each pixel goes out as 32 little-endian bits, alpha byte included.
                    WriteLittle32(Bytes + 4 * x, Picture_.Pixel(x, y));
                }
            });
    }

  private:
    const TDGMemoryBitmap& Picture_;
};

struct TBitmapLoadCase {
    D3DFORMAT Format;
    bool Pow2;
};

// Taking a picture row by row gives the texture, texel for texel, and the log, line for line,
// that the picture written out whole gives: in each format a texture may choose, and on a
// surface larger than the picture.
TEST_F(TDGTextureTest, APictureReadRowByRowLoadsAsTheWrittenFileDoes) {
    std::mt19937 random(5);
    TDGMemoryBitmap picture(13, 7);
    for (std::uint32_t y = 0; y < 7; ++y) {
        for (std::uint32_t x = 0; x < 13; ++x) {
            // Random colours, with alpha bits in the draw too.
            picture.SetPixel(x, y, static_cast<D3DCOLOR>(random()));
        }
    }
    // The formats a texture may choose among, plus one power-of-two case in which 13 x 7 lies on a
    // 16 x 8 surface.
    for (const TBitmapLoadCase c :
         {TBitmapLoadCase{D3DFMT_A8R8G8B8, false}, TBitmapLoadCase{D3DFMT_X8R8G8B8, false},
          TBitmapLoadCase{D3DFMT_A4R4G4B4, false}, TBitmapLoadCase{D3DFMT_R5G6B5, false},
          TBitmapLoadCase{D3DFMT_A8R8G8B8, true}}) {
        SCOPED_TRACE(testing::Message() << D3DFormatName(c.Format) << (c.Pow2 ? ", POW2" : ""));
        std::vector<std::uint32_t> texels[2];
        TLines lines[2];
        // Way 0 writes the picture out whole and way 1 reads it row by row, each on its own rig
        // and device.
        for (int way = 0; way < 2; ++way) {
            TRig rig;
            rig.Adapter().TexturePow2 = c.Pow2;
            TDGTexture texture(rig.DG, {c.Format}, 0, D3DPOOL_MANAGED, 0, "desktop");
            texture.FillColor = 0x00FFFFFF;
            // Only the lines logged after this count belong to this load, so earlier lines are
            // left out of the comparison.
            const std::size_t logged = LogLines().size();
            if (way == 0) {
                texture.LoadFromBitmap(picture);
            } else {
                texture.LoadFromBitmap(TRowByRowBitmap(picture));
            }
            const TLines all = LogLines();
            for (std::size_t i = logged; i < all.size(); ++i) {
                lines[way].push_back(TextOf(all[i]));
            }
            ASSERT_EQ(texture.Format, c.Format);
            EXPECT_EQ(texture.Width, 13u);
            EXPECT_EQ(texture.SourceKind, srcDirect);
            texels[way] = LevelTexels(texture);
        }
        EXPECT_EQ(texels[1], texels[0]);
        // The two ways must also log the same text, line for line.
        EXPECT_EQ(lines[1], lines[0]);
    }
    EXPECT_EQ(Halts_, 0);
}

TEST_F(TDGTextureTest, LoadBMPReportsASurfaceItCannotLockOrUnlock) {
    TRig rig;
    const TBytes image = MakeBMP32(3, 2, Picture());
    IDirect3DTexture9* unlockable = nullptr;
    // A default-pool texture without dynamic usage cannot be locked at all.
    ASSERT_EQ(rig.DG.Device()->CreateTexture(4, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                             &unlockable, nullptr),
              D3D_OK);
    TMemoryStream source(image);
    TDGStreamRef<TMemoryStream> in(source);
    // LoadBMP is called on a bare Direct3D texture here, with no TDGTexture around it.
    LoadBMP(unlockable, in);
    // Two halts: one for the failed lock and one for the unlock that follows it.
    EXPECT_EQ(Halts_, 2);
    const TLines lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(TextOf(lines[lines.size() - 2])
                  .rfind(Sjis("LoadBMP中にサーフェスがロックできませんでした"), 0),
              0u);
    EXPECT_EQ(
        TextOf(lines.back()).rfind(Sjis("LoadBMP中にサーフェスがアンロックできませんでした"), 0),
        0u);
    // Nothing was read: the stream has not moved.
    EXPECT_EQ(source.Position(), 0u);
    // A count of 0 shows LoadBMP kept no reference to the texture; the test's own is the last.
    EXPECT_EQ(unlockable->Release(), 0u);
}

}  // namespace
