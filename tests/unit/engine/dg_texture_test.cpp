#include "dg_texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bmp_test_support.h"
#include "dg_carad.h"
#include "dg_device_test_support.h"
#include "dg_bmp_rows.h"
#include "dg_log_fixture.h"
#include "dg_bitmap.h"
#include "dg_pixel_format.h"
#include "headless_owner_window.h"
#include "qda_archive_writer.h"
#include "soft_d3d9.h"
#include "soft_d3d9/soft_d3d9_fixture.h"
#include "text_conversion.h"

namespace {

using TLines = std::vector<std::string>;

std::string Sjis(const std::string& Utf8) {
    return Cp932FromUtf8(Utf8);
}

// A log line's text without its number and indentation.
std::string TextOf(const std::string& Line) {
    const std::size_t Bar = Line.find(" | ");
    if (Bar == std::string::npos) {
        return {};
    }
    const std::size_t Text = Line.find_first_not_of(' ', Bar + 3);
    return Text == std::string::npos ? std::string{} : Line.substr(Text);
}

bool HasLine(const TLines& Lines, const std::string& Text) {
    for (const std::string& Line : Lines) {
        if (TextOf(Line) == Text) {
            return true;
        }
    }
    return false;
}

int CountLinesStartingWith(const TLines& Lines, const std::string& Prefix) {
    int Count = 0;
    for (const std::string& Line : Lines) {
        Count += TextOf(Line).rfind(Prefix, 0) == 0 ? 1 : 0;
    }
    return Count;
}

// A 32-bit picture, top row first, as BMP bytes.
TBytes MakeBMP32(std::int32_t Width, std::int32_t Height, const std::vector<D3DCOLOR>& Colours) {
    TBMPFile File;
    File.Width = Width;
    File.Height = Height;
    File.BitCount = 32;
    for (const D3DCOLOR Colour : Colours) {
        for (int i = 0; i < 4; ++i) {
            File.Pixels.push_back(static_cast<std::uint8_t>(Colour >> (8 * i)));
        }
    }
    return MakeBMP(File);
}

void WriteFile(const std::filesystem::path& Path, const TBytes& Bytes) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Bytes.data()),
              static_cast<std::streamsize>(Bytes.size()));
}

// A picture with a texel of each kind the tests tell apart.
std::vector<D3DCOLOR> Picture() {
    return {0xFFFFFFFF, 0x00FEFEFE, 0x40FF0000, 0xFF000000, 0x00FFFFFF, 0x8012345A};
}

class TDGTextureTest : public TDGSoftDeviceTest {
  protected:
    std::string ScratchFile(const char* Name) const { return (Scratch.Path() / Name).string(); }
};

// The owner window and its component with a device, as the saver has them.
struct TRig {
    TRig() { DG.Loaded(); }
    TSoftAdapterSwitches& Adapter() { return SoftSettingsOf(DG.Direct3D())->Adapter; }
    void SetWindowMode(std::int32_t W, std::int32_t H) {
        DG.SetWindowMode(W, H, {}, 0, D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE, 0);
    }
    THeadlessOwnerWindow Owner{320, 240};
    TDGCarad DG{Owner};
};

struct TSizeCase {
    const char* Name;
    bool Pow2;
    bool SquareOnly;
    std::uint32_t Width, Height;
    std::uint32_t TexWidth, TexHeight;
    float MaxU, MaxV;
};

TEST_F(TDGTextureTest, SetSizeFollowsThePowerOfTwoAndSquareRulesAndFillsTheWholeTexture) {
    const TSizeCase Cases[] = {
        {"any size", false, false, 100, 60, 100, 60, 1.0f, 1.0f},
        {"powers of two", true, false, 100, 60, 128, 64, 0.78125f, 0.9375f},
        {"square", false, true, 100, 60, 100, 100, 1.0f, 0.6f},
        {"square powers of two", true, true, 100, 60, 128, 128, 0.78125f, 0.46875f},
        {"powers of two already", true, false, 128, 1, 128, 1, 1.0f, 1.0f},
        {"empty side", true, false, 2, 0, 2, 1, 1.0f, 0.0f},
    };
    for (const TSizeCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TRig Rig;
        Rig.Adapter().TexturePow2 = Case.Pow2;
        Rig.Adapter().TextureSquareOnly = Case.SquareOnly;
        TDGTexture Texture(Rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "sized");
        Texture.FillColor = 0x80336699;
        Texture.SetSize(Case.Width, Case.Height);

        EXPECT_EQ(Texture.Width, Case.Width);
        EXPECT_EQ(Texture.Height, Case.Height);
        EXPECT_EQ(Texture.TexWidth, Case.TexWidth);
        EXPECT_EQ(Texture.TexHeight, Case.TexHeight);
        EXPECT_FLOAT_EQ(Texture.MaxU, Case.MaxU);
        EXPECT_FLOAT_EQ(Texture.MaxV, Case.MaxV);
        EXPECT_EQ(Texture.SourceKind, srcDirect);
        ASSERT_NE(Texture.Texture, nullptr);
        D3DSURFACE_DESC Desc{};
        ASSERT_EQ(Texture.Texture->GetLevelDesc(0, &Desc), D3D_OK);
        EXPECT_EQ(Desc.Width, Case.TexWidth);
        EXPECT_EQ(Desc.Height, Case.TexHeight);
        // Outside the picture too.
        const std::vector<std::uint32_t> Texels = LevelTexels(Texture);
        EXPECT_EQ(Texels, std::vector<std::uint32_t>(Texels.size(), 0x80336699u));
    }
    EXPECT_EQ(Halts, 0);
}

TEST_F(TDGTextureTest, ASizeAboveTheDeviceMaximumIsNoted) {
    struct TCase {
        std::uint32_t Width, Height;
        bool Noted;
    };
    const TCase Cases[] = {{64, 32, false}, {65, 8, true}, {8, 33, true}};
    const std::string Note =
        Sjis("要求されたテクスチャのサイズは大きすぎます。64 x 32 以内にして下さい");
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Width << " x " << Case.Height);
        ResetDGLogState();
        DGLogState().LogFolder = Scratch.Path();
        TRig Rig;
        Rig.Adapter().MaxTextureWidth = 64;
        Rig.Adapter().MaxTextureHeight = 32;
        TDGTexture Texture(Rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "big");
        Texture.SetSize(Case.Width, Case.Height);
        EXPECT_EQ(HasLine(LogLines(), Note), Case.Noted);
    }
}

struct TFormatCase {
    const char* Name;
    std::vector<D3DFORMAT> Candidates;
    std::vector<D3DFORMAT> Refused;
    D3DFORMAT Chosen;  // D3DFMT_UNKNOWN: the back buffer's
    std::int32_t BytesPerPixel;
};

TEST_F(TDGTextureTest, ChooseFormatTakesTheFirstOfferedCandidateElseTheBackBufferFormat) {
    const TFormatCase Cases[] = {
        {"first offered", AlphaFormats(), {}, D3DFMT_A8R8G8B8, 4},
        {"first refused", AlphaFormats(), {D3DFMT_A8R8G8B8}, D3DFMT_A4R4G4B4, 2},
        {"two refused", AlphaFormats(), {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4}, D3DFMT_A1R5G5B5, 2},
        {"all refused", AlphaFormats(), AlphaFormats(), D3DFMT_UNKNOWN, 4},
        {"no candidates", {}, {}, D3DFMT_UNKNOWN, 4},
    };
    for (const TFormatCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TRig Rig;
        Rig.Adapter().RefusedFormats = Case.Refused;
        D3DSURFACE_DESC Back{};
        ASSERT_EQ(Rig.DG.BackBuffers(0)->GetDesc(&Back), D3D_OK);
        const D3DFORMAT Expected = Case.Chosen == D3DFMT_UNKNOWN ? Back.Format : Case.Chosen;
        TDGTexture Texture(Rig.DG, Case.Candidates, 0, D3DPOOL_MANAGED, 0, "");
        EXPECT_EQ(Texture.ChooseFormat(), Expected);
        Texture.SetSize(4, 4);
        EXPECT_EQ(Texture.Format, Expected);
        EXPECT_EQ(Texture.BytesPerPixel, Case.BytesPerPixel);
        ASSERT_NE(Texture.Texture, nullptr);
        D3DSURFACE_DESC Level{};
        ASSERT_EQ(Texture.Texture->GetLevelDesc(0, &Level), D3D_OK);
        EXPECT_EQ(Level.Format, Expected);
    }
    EXPECT_EQ(Halts, 0);
}

// Each picture texel where it belongs, in the texture's format; texels beyond the picture
// keep FillColor.
void ExpectPicture(const TDGTexture& Texture, std::uint32_t Width,
                   const std::vector<D3DCOLOR>& Colours, D3DCOLOR Fill) {
    const std::vector<std::uint32_t> Texels = LevelTexels(Texture);
    ASSERT_EQ(Texels.size(), std::size_t{Texture.TexWidth} * Texture.TexHeight);
    for (std::size_t i = 0; i < Texels.size(); ++i) {
        const std::uint32_t X = static_cast<std::uint32_t>(i % Texture.TexWidth);
        const std::uint32_t Y = static_cast<std::uint32_t>(i / Texture.TexWidth);
        const bool Inside = X < Width && Y * Width + X < Colours.size();
        const D3DCOLOR Colour = Inside ? Colours[Y * Width + X] : Fill;
        EXPECT_EQ(Texels[i], PackColor(Colour, Texture.Format)) << "texel " << X << ", " << Y;
    }
}

TEST_F(TDGTextureTest, LoadsABMPFileAndAnArchiveEntryTexelByTexel) {
    TRig Rig;
    Rig.Adapter().TexturePow2 = true;
    const std::string File = ScratchFile("picture.bmp");
    WriteFile(File, MakeBMP32(3, 2, Picture()));
    const std::string Archive = ScratchFile("pictures.qda");
    const TQDAItem Items[] = {{"other", MakeBMP32(1, 1, {0xFF00FF00})},
                              {"fly", MakeBMP32(3, 2, Picture())}};
    QDASaveFile(Archive, QDABuildArchive(Items, false));

    TDGTexture FromFile(Rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "file");
    FromFile.FillColor = 0x00FFFFFF;
    FromFile.LoadFromFile(File, "");
    EXPECT_EQ(FromFile.SourceKind, srcFile);
    EXPECT_EQ(FromFile.FileName, File);
    EXPECT_EQ(FromFile.Width, 3u);
    EXPECT_EQ(FromFile.TexWidth, 4u);
    ExpectPicture(FromFile, 3, Picture(), 0x00FFFFFF);

    TDGTexture FromArchive(Rig.DG, {D3DFMT_A1R5G5B5}, 0, D3DPOOL_MANAGED, 0, "archive");
    FromArchive.LoadFromFile("fly", Archive);
    EXPECT_EQ(FromArchive.SourceKind, srcArchive);
    EXPECT_EQ(FromArchive.ArchiveName, Archive);
    EXPECT_EQ(FromArchive.EntryName, "fly");
    EXPECT_EQ(FromArchive.Format, D3DFMT_A1R5G5B5);
    ExpectPicture(FromArchive, 3, Picture(), 0);

    const TLines Lines = LogLines();
    EXPECT_TRUE(
        HasLine(Lines, Sjis("ID " + std::to_string(FromFile.ID) + "(file) のテクスチャに、") +
                           File + Sjis(" を読み込みます")));
    EXPECT_TRUE(HasLine(Lines, Sjis("ID " + std::to_string(FromArchive.ID) +
                                    "(archive) のテクスチャに、QDAファイル") +
                                   Archive + Sjis(" から ID fly を読み込みます")));
    EXPECT_EQ(Halts, 0);
}

TEST_F(TDGTextureTest, AFailedLoadIsReportedAndStillRecordsItsSource) {
    TRig Rig;
    const std::string Missing = ScratchFile("missing.bmp");
    const std::string Archive = ScratchFile("pictures.qda");
    const TQDAItem Items[] = {{"fly", MakeBMP32(1, 1, {0xFFFFFFFF})}};
    QDASaveFile(Archive, QDABuildArchive(Items, false));
    TDGTexture Texture(Rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "");

    Texture.LoadFromFile(Missing, "");
    EXPECT_EQ(Halts, 1);
    ASSERT_FALSE(LinesAtHalt.empty());
    EXPECT_EQ(
        TextOf(LinesAtHalt.back()).rfind(Missing + Sjis("からの、読み込みエラー(Error Code = "), 0),
        0u);
    EXPECT_EQ(Texture.SourceKind, srcFile);
    EXPECT_EQ(Texture.FileName, Missing);

    Texture.LoadFromFile("nothing", Archive);
    EXPECT_EQ(Halts, 2);
    EXPECT_EQ(TextOf(LinesAtHalt.back())
                  .rfind(Sjis("nothing ＠ ") + Archive + Sjis("からの、読み込みエラー"), 0),
              0u);
    EXPECT_EQ(Texture.SourceKind, srcArchive);
    EXPECT_EQ(Texture.EntryName, "nothing");
}

struct TKeyCase {
    D3DFORMAT Format;
    std::vector<bool> Transparent;  // per texel of Picture()
};

TEST_F(TDGTextureTest, SetColorKeyMakesTheKeyTransparentAndEveryOtherTexelOpaque) {
    // Near-white reads back as white at five bits a channel.
    const TKeyCase Cases[] = {
        {D3DFMT_A8R8G8B8, {true, false, false, false, true, false}},
        {D3DFMT_A1R5G5B5, {true, true, false, false, true, false}},
    };
    for (const TKeyCase& Case : Cases) {
        SCOPED_TRACE(Case.Format);
        TRig Rig;
        const std::string File = ScratchFile("key.bmp");
        WriteFile(File, MakeBMP32(3, 2, Picture()));
        TDGTexture Texture(Rig.DG, {Case.Format}, 0, D3DPOOL_MANAGED, 0, "");
        Texture.LoadFromFile(File, "");
        ASSERT_EQ(Texture.Format, Case.Format);
        const std::vector<std::uint32_t> Before = LevelTexels(Texture);
        Texture.SetColorKey(RECT{0, 0, 3, 2}, 0xFFFFFFFF);
        const std::vector<std::uint32_t> After = LevelTexels(Texture);
        ASSERT_EQ(After.size(), Picture().size());
        for (std::size_t i = 0; i < After.size(); ++i) {
            const D3DCOLOR Was = UnpackColor(Before[i], Case.Format);
            const D3DCOLOR Now = UnpackColor(After[i], Case.Format);
            EXPECT_EQ(Now & 0x00FFFFFFu, Was & 0x00FFFFFFu) << i;
            EXPECT_EQ(Now >> 24, Case.Transparent[i] ? 0u : 255u) << i;
        }
        EXPECT_EQ(Texture.SourceKind, srcDirect);
    }
    EXPECT_EQ(Halts, 0);
}

TEST_F(TDGTextureTest, FillRectReplacesColourAndKeepsOrReplacesAlpha) {
    TRig Rig;
    TDGTexture Texture(Rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "");
    Texture.FillColor = 0x80102030;
    Texture.SetSize(4, 3);
    Texture.FillRect(RECT{1, 1, 3, 2}, 0x11AABBCC, true);
    Texture.FillRect(RECT{3, 0, 4, 1}, 0x11AABBCC, false);
    const std::vector<std::uint32_t> Texels = LevelTexels(Texture);
    ASSERT_EQ(Texels.size(), 12u);
    for (std::size_t i = 0; i < Texels.size(); ++i) {
        const std::size_t X = i % 4;
        const std::size_t Y = i / 4;
        std::uint32_t Expected = 0x80102030;
        if (Y == 1 && X >= 1 && X < 3) {
            Expected = 0x80AABBCC;
        } else if (Y == 0 && X == 3) {
            Expected = 0x11AABBCC;
        }
        EXPECT_EQ(Texels[i], Expected) << X << ", " << Y;
    }
    EXPECT_EQ(Halts, 0);
}

TEST_F(TDGTextureTest, ReadOnlyLockKeepsTheSourceAndAWritingLockMakesItDirect) {
    TRig Rig;
    const std::string File = ScratchFile("lock.bmp");
    WriteFile(File, MakeBMP32(3, 2, Picture()));
    TDGTexture Texture(Rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "");
    Texture.LoadFromFile(File, "");

    D3DLOCKED_RECT Lock{};
    Texture.LockRect(0, RECT{0, 0, 3, 2}, D3DLOCK_READONLY, Lock);
    EXPECT_TRUE(Texture.Locked);
    ASSERT_NE(Lock.pBits, nullptr);
    EXPECT_EQ(*static_cast<const std::uint32_t*>(Lock.pBits), Picture()[0]);
    Texture.UnlockRect();
    EXPECT_FALSE(Texture.Locked);
    EXPECT_EQ(Texture.SourceKind, srcFile);

    Texture.LockRect(0, RECT{1, 1, 2, 2}, 0, Lock);
    EXPECT_EQ(*static_cast<const std::uint32_t*>(Lock.pBits), Picture()[4]);
    Texture.UnlockRect();
    EXPECT_EQ(Texture.SourceKind, srcDirect);
    EXPECT_EQ(Halts, 0);
}

TEST_F(TDGTextureTest, LockingATextureNotMadeIsReportedAndLocksNothing) {
    TRig Rig;
    TDGTexture Texture(Rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "");
    D3DLOCKED_RECT Lock{77, nullptr};
    Texture.LockRect(0, RECT{0, 0, 1, 1}, 0, Lock);
    EXPECT_EQ(Halts, 1);
    ASSERT_FALSE(LinesAtHalt.empty());
    EXPECT_EQ(TextOf(LinesAtHalt.back())
                  .rfind(Sjis("テクスチャが確保されていません。LockRectの前にSetSizeするか、BMPを読"
                              "み込んでください"),
                         0),
              0u);
    EXPECT_EQ(Lock.Pitch, 77);
    EXPECT_FALSE(Texture.Locked);
    EXPECT_EQ(Texture.SourceKind, srcNone);
    // The operations that lock go no further either.
    Texture.FillRect(RECT{0, 0, 1, 1}, 0, false);
    EXPECT_EQ(Halts, 2);
}

TEST_F(TDGTextureTest, DeviceResetKeepsManagedTexturesAndMakesDefaultPoolTexturesAgain) {
    TRig Rig;
    const std::string File = ScratchFile("reset.bmp");
    WriteFile(File, MakeBMP32(3, 2, Picture()));
    TDGTexture Managed(Rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "managed");
    Managed.LoadFromFile(File, "");
    TDGTexture Default(Rig.DG, AlphaFormats(), 0, D3DPOOL_DEFAULT, 0, "default");
    Default.SetSize(8, 8);
    IDirect3DTexture9* const ManagedBefore = Managed.Texture;
    const std::vector<std::uint32_t> PictureBefore = LevelTexels(Managed);

    SoftLoseDevice(Rig.DG.Device(), 1);
    EXPECT_EQ(Rig.DG.Device()->TestCooperativeLevel(), D3DERR_DEVICELOST);
    Rig.DG.ResetDevice();
    EXPECT_EQ(Rig.DG.Device()->TestCooperativeLevel(), D3D_OK);

    EXPECT_EQ(Managed.Texture, ManagedBefore);
    EXPECT_EQ(Managed.SourceKind, srcFile);
    EXPECT_EQ(LevelTexels(Managed), PictureBefore);
    ASSERT_NE(Default.Texture, nullptr);
    EXPECT_EQ(Default.TexWidth, 8u);
    EXPECT_EQ(Default.SourceKind, srcDirect);
    EXPECT_EQ(Halts, 0);
}

TEST_F(TDGTextureTest, SetWindowModeRebuildsEachTextureFromItsSource) {
    TRig Rig;
    const std::string File = ScratchFile("file.bmp");
    WriteFile(File, MakeBMP32(3, 2, Picture()));
    const std::string Archive = ScratchFile("pictures.qda");
    const TQDAItem Items[] = {{"fly", MakeBMP32(3, 2, Picture())}};
    QDASaveFile(Archive, QDABuildArchive(Items, false));

    TDGTexture FromFile(Rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "file");
    FromFile.LoadFromFile(File, "");
    TDGTexture Keyed(Rig.DG, {D3DFMT_A1R5G5B5}, 0, D3DPOOL_MANAGED, 0, "keyed");
    Keyed.FillColor = 0x00FFFFFF;
    Keyed.LoadFromFile("fly", Archive);
    Keyed.SetColorKey(RECT{0, 0, 3, 2}, 0xFFFFFFFF);
    const std::vector<std::uint32_t> KeyedPicture = LevelTexels(Keyed);
    TDGMemoryBitmap Desktop(3, 2);
    for (std::uint32_t i = 0; i < 6; ++i) {
        Desktop.SetPixel(i % 3, i / 3, Picture()[i]);
    }
    TDGTexture FromBitmap(Rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "bitmap");
    FromBitmap.LoadFromBitmap(Desktop);
    TDGTexture Filled(Rig.DG, AlphaFormats(), 0, D3DPOOL_DEFAULT, 0, "filled");
    Filled.SetSize(2, 2);
    TDGTexture NeverSized(Rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "never");

    // What comes back must come from its source: the file now holds another picture, and the
    // archive is gone.
    const std::vector<D3DCOLOR> Other = {0xFF010203, 0xFF040506, 0xFF070809};
    WriteFile(File, MakeBMP32(3, 1, Other));
    std::filesystem::remove(Archive);
    for (int Round = 0; Round < 2; ++Round) {
        SCOPED_TRACE(Round);
        Rig.SetWindowMode(200 + Round, 100);
        EXPECT_EQ(FromFile.SourceKind, srcFile);
        EXPECT_EQ(FromFile.Height, 1u);
        ExpectPicture(FromFile, 3, Other, 0);
        EXPECT_EQ(Keyed.SourceKind, srcDirect);
        EXPECT_EQ(LevelTexels(Keyed), KeyedPicture);
        EXPECT_EQ(Keyed.Backup, nullptr);
        EXPECT_EQ(FromBitmap.SourceKind, srcDirect);
        ExpectPicture(FromBitmap, 3, Picture(), 0);
        EXPECT_EQ(FromBitmap.Backup, nullptr);
        ASSERT_NE(Filled.Texture, nullptr);
        EXPECT_EQ(Filled.TexWidth, 2u);
        EXPECT_EQ(NeverSized.Texture, nullptr);
        EXPECT_EQ(NeverSized.SourceKind, srcNone);
    }
    EXPECT_EQ(Halts, 0);
}

TEST_F(TDGTextureTest, TheComponentEndsForgottenTexturesBeforeItsDevice) {
    std::unique_ptr<TDGTexture> First;
    std::unique_ptr<TDGTexture> Second;
    {
        TRig Rig;
        First = std::make_unique<TDGTexture>(Rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "one");
        First->SetSize(4, 4);
        Second = std::make_unique<TDGTexture>(Rig.DG, AlphaFormats(), 0, D3DPOOL_DEFAULT, 0, "two");
        Second->SetSize(4, 4);
    }
    EXPECT_EQ(First->Texture, nullptr);
    EXPECT_EQ(Second->Texture, nullptr);
    EXPECT_EQ(First->Carad, nullptr);
    const TLines Lines = LogLines();
    EXPECT_EQ(CountLinesStartingWith(
                  Lines, Sjis("ID " + std::to_string(First->ID) + "(one) のDGCaradリソースは")),
              1);
    EXPECT_EQ(CountLinesStartingWith(
                  Lines, Sjis("ID " + std::to_string(Second->ID) + "(two) のDGCaradリソースは")),
              1);
    EXPECT_EQ(CountLinesStartingWith(Lines, Sjis("テクスチャオブジェクトを解放します")), 2);
    // Every release count was 0, or it would have been reported.
    EXPECT_EQ(Halts, 0);
    // Their own destruction afterwards touches nothing.
    First.reset();
    Second.reset();
    EXPECT_EQ(CountLinesStartingWith(LogLines(), Sjis("テクスチャオブジェクトを解放します")), 2);
}

}  // namespace

namespace {

std::uint32_t PositionCode(TDGTexture&, std::uint32_t, std::int32_t X, std::int32_t Y, void*) {
    return 0xFF000000u | static_cast<std::uint32_t>(X) << 8 | static_cast<std::uint32_t>(Y);
}

TEST_F(TDGTextureTest, ForEachPixelVisitsEachTexelOfTheRectangleWithItsPosition) {
    TRig Rig;
    TDGTexture Texture(Rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "");
    Texture.SetSize(5, 4);
    Texture.ForEachPixel(RECT{1, 2, 4, 4}, PositionCode, nullptr);
    const std::vector<std::uint32_t> Texels = LevelTexels(Texture);
    ASSERT_EQ(Texels.size(), 20u);
    for (std::uint32_t Y = 0; Y < 4; ++Y) {
        for (std::uint32_t X = 0; X < 5; ++X) {
            const bool Inside = X >= 1 && X < 4 && Y >= 2;
            EXPECT_EQ(Texels[Y * 5 + X], Inside ? (0xFF000000u | X << 8 | Y) : 0u)
                << X << ", " << Y;
        }
    }
    EXPECT_EQ(Halts, 0);
}

TEST_F(TDGTextureTest, SaveBMPToStreamWritesTheReadBackPictureAs32BitBMP) {
    TRig Rig;
    TMemoryStream Source(MakeBMP32(3, 2, Picture()));
    TDGTexture Texture(Rig.DG, {D3DFMT_A4R4G4B4}, 0, D3DPOOL_MANAGED, 0, "");
    TDGStreamRef<TMemoryStream> In(Source);
    Texture.LoadFromStream(In);
    ASSERT_EQ(Texture.Format, D3DFMT_A4R4G4B4);
    std::vector<D3DCOLOR> ReadBack;
    for (const D3DCOLOR Colour : Picture()) {
        ReadBack.push_back(UnpackColor(PackColor(Colour, D3DFMT_A4R4G4B4), D3DFMT_A4R4G4B4));
    }
    TMemoryStream Out;
    Texture.SaveBMPToStream(Out);
    const TBytes Saved(Out.Bytes().begin(), Out.Bytes().end());
    EXPECT_EQ(Saved, MakeBMP32(3, 2, ReadBack));
    EXPECT_EQ(Texture.SourceKind, srcDirect);
    EXPECT_EQ(Halts, 0);
}

TEST_F(TDGTextureTest, LoadFromStreamStartsWhereTheStreamStands) {
    TRig Rig;
    TBytes Bytes(7, 0xAB);
    const TBytes Image = MakeBMP32(3, 2, Picture());
    Bytes.insert(Bytes.end(), Image.begin(), Image.end());
    TMemoryStream Source(Bytes);
    Source.SetPosition(7);
    TDGStreamRef<TMemoryStream> In(Source);
    TDGTexture Texture(Rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "");
    Texture.LoadFromStream(In);
    EXPECT_EQ(Texture.Width, 3u);
    EXPECT_EQ(Texture.Height, 2u);
    ExpectPicture(Texture, 3, Picture(), 0);
    EXPECT_TRUE(HasLine(LogLines(), Sjis("ID " + std::to_string(Texture.ID) +
                                         " のテクスチャに、ストリームから読み込みます")));

    // A stream that ends inside the information header is refused before any sizing.
    TMemoryStream Short(TBytes(Image.begin(), Image.begin() + 30));
    TDGStreamRef<TMemoryStream> ShortIn(Short);
    Texture.LoadFromStream(ShortIn);
    EXPECT_EQ(Halts, 1);
    EXPECT_EQ(TextOf(LinesAtHalt.back()).rfind(Sjis("ストリームからの、読み込みエラー"), 0), 0u);
    EXPECT_EQ(Texture.Width, 3u);
}

// A negative height stores the rows top-down; the texture is sized by the same header reading
// as the rows, so it is as tall as the picture and shows it the right way up.
TEST_F(TDGTextureTest, ATopDownBMPBecomesATextureOfItsOwnHeight) {
    TRig Rig;
    for (const std::int32_t Height : {2, -2}) {
        TMemoryStream Source(MakeBMP32(3, Height, Picture()));
        TDGStreamRef<TMemoryStream> In(Source);
        TDGTexture Texture(Rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "");
        Texture.LoadFromStream(In);
        EXPECT_EQ(Texture.Width, 3u) << Height;
        EXPECT_EQ(Texture.Height, 2u) << Height;
        ExpectPicture(Texture, 3, Picture(), 0);
    }
    EXPECT_EQ(Halts, 0);
}

TEST_F(TDGTextureTest, ADirectTextureWithoutACopyComesBackSizedAndFilled) {
    TRig Rig;
    TDGTexture Texture(Rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "lost");
    Texture.FillColor = 0x11223344;
    SoftDeviceSwitchesOf(Rig.DG.Device())->FailingTextureCreations = 1;
    Texture.SetSize(3, 3);
    // The creation, and the fill that finds no texture.
    EXPECT_EQ(Halts, 2);
    ASSERT_EQ(Texture.Texture, nullptr);
    EXPECT_EQ(Texture.SourceKind, srcDirect);

    Rig.SetWindowMode(100, 80);
    EXPECT_EQ(Halts, 2);
    ASSERT_NE(Texture.Texture, nullptr);
    EXPECT_EQ(Texture.Backup, nullptr);
    const std::vector<std::uint32_t> Texels = LevelTexels(Texture);
    EXPECT_EQ(Texels, std::vector<std::uint32_t>(9, 0x11223344u));
}

}  // namespace

namespace {

// A platform bitmap whose system cannot give its bits.
class TUnreadableBitmap final : public IDGBitmap {
  public:
    void SaveToStream(TMemoryStream& S) const override {
        S.Write("BM", 2);
        throw std::runtime_error("the bits are gone");
    }
};

TEST_F(TDGTextureTest, LoadFromBitmapTakesThePlatformPictureAsItIs) {
    TRig Rig;
    // Top row red and white, bottom row half-transparent blue and black: the rows must not
    // swap, and each pixel's alpha byte comes with it.
    TDGMemoryBitmap Bitmap(2, 2);
    const std::vector<D3DCOLOR> Colours = {0xFFFF0000, 0xFFFFFFFF, 0x800000FF, 0x00000000};
    for (std::uint32_t i = 0; i < 4; ++i) {
        Bitmap.SetPixel(i % 2, i / 2, Colours[i]);
    }
    TDGTexture Texture(Rig.DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "desktop");
    Texture.LoadFromBitmap(Bitmap);
    EXPECT_EQ(Texture.SourceKind, srcDirect);
    EXPECT_EQ(Texture.Width, 2u);
    ExpectPicture(Texture, 2, Colours, 0);
    EXPECT_TRUE(HasLine(LogLines(), Sjis("ID " + std::to_string(Texture.ID) +
                                         " のテクスチャに、TBitmapから読み込みます")));
    EXPECT_EQ(Halts, 0);

    // A bitmap that fails half-way is reported as a stream that cannot be read; the texture
    // keeps what it had.
    Texture.LoadFromBitmap(TUnreadableBitmap());
    EXPECT_EQ(Halts, 1);
    EXPECT_EQ(TextOf(LinesAtHalt.back()).rfind(Sjis("ストリームからの、読み込みエラー"), 0), 0u);
    ExpectPicture(Texture, 2, Colours, 0);
}

TEST_F(TDGTextureTest, LoadBMPReportsASurfaceItCannotLockOrUnlock) {
    TRig Rig;
    const TBytes Image = MakeBMP32(3, 2, Picture());
    IDirect3DTexture9* Unlockable = nullptr;
    // A default-pool texture without dynamic usage cannot be locked at all.
    ASSERT_EQ(Rig.DG.Device()->CreateTexture(4, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                             &Unlockable, nullptr),
              D3D_OK);
    TMemoryStream Source(Image);
    TDGStreamRef<TMemoryStream> In(Source);
    LoadBMP(Unlockable, In);
    EXPECT_EQ(Halts, 2);
    const TLines Lines = LogLines();
    ASSERT_GE(Lines.size(), 2u);
    EXPECT_EQ(TextOf(Lines[Lines.size() - 2])
                  .rfind(Sjis("LoadBMP中にサーフェスがロックできませんでした"), 0),
              0u);
    EXPECT_EQ(
        TextOf(Lines.back()).rfind(Sjis("LoadBMP中にサーフェスがアンロックできませんでした"), 0),
        0u);
    // Nothing was read: the stream has not moved.
    EXPECT_EQ(Source.Position(), 0u);
    EXPECT_EQ(Unlockable->Release(), 0u);
}

}  // namespace
