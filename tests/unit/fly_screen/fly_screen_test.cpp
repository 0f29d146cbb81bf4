// The saver of a full-screen run on the software device: what the frames show (the desktop
// unchanged, the banner's way across, flies over the banner and over each other), what a lost
// device does, and which keys end the run. Frames are read as Present hands them over.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dg_device_test_support.h"
#include "dg_saver_startup.h"
#include "fly_screen.h"
#include "frame_loop.h"
#include "headless_fly_screen_window.h"
#include "password_record.h"
#include "random_generator.h"
#include "scripted_environment.h"
#include "settings_file.h"
#include "soft_d3d9.h"
#include "soft_frame_sink.h"
#include "text_conversion.h"

namespace {

constexpr std::uint32_t ScreenWidth = 320;
constexpr std::uint32_t ScreenHeight = 240;

// What the user set: settings, and the password registered (none when empty).
struct TUserSetup {
    TSettings Settings;
    std::string Password;
};

TUserSetup NoBanner() {
    TUserSetup setup;
    setup.Settings.UseDengon = false;
    return setup;
}

TUserSetup Banner(const std::string& Text) {
    TUserSetup setup;
    setup.Settings.DengonText = Text;
    return setup;
}

TUserSetup WithPassword(const std::string& Password, bool SwitchOn = true) {
    TUserSetup setup = NoBanner();
    setup.Settings.UsePassWord = SwitchOn;
    setup.Password = Password;
    return setup;
}

class TFlyScreenTest : public TDGSoftDeviceTest {
  protected:
    struct TWorld {
        explicit TWorld(std::shared_ptr<const TDGMemoryBitmap> Picture)
            : Desktop(std::move(Picture)),
              Window(TSize{static_cast<std::int32_t>(Desktop->Width()),
                           static_cast<std::int32_t>(Desktop->Height())},
                     Desktop) {}
        TWorld(std::shared_ptr<const TDGMemoryBitmap> Picture, TMonitorLayout Monitors)
            : Desktop(std::move(Picture)), Window(std::move(Monitors), Desktop) {}
        std::shared_ptr<const TDGMemoryBitmap> Desktop;
        TScriptedClock Clock{1000};
        TFixedCursor Cursor;
        THeadlessFlyScreenWindow Window;
        TSoftMemoryFrameSink Frames;
        std::unique_ptr<TFlyScreen> Screen;
    };

    void TearDown() override {
        world_.reset();
        EXPECT_EQ(Halts_, 0) << "the device layer reported a failure";
        TDGSoftDeviceTest::TearDown();
    }

    // The saver started as a full-screen run with what the user set.
    TFlyScreen& Start(const TUserSetup& Setup, bool WithArchive = true,
                      TDGDebugOption Options = TDGDebugOption{dgoHaltOnError}) {
        world_ = StartWorld(Setup, WithArchive, Options);
        return *world_->Screen;
    }

    // Another saver beside the first, on a device made with the host's settings as they are now.
    std::unique_ptr<TWorld> StartWorld(const TUserSetup& Setup, bool WithArchive = true,
                                       TDGDebugOption Options = TDGDebugOption{dgoHaltOnError}) {
        const std::filesystem::path& program = Program_;
        const std::filesystem::path data = Scratch_.Path() / "data";
        if (WithArchive) {
            WriteFlyArchive(program, LargePictures_);
        }
        WriteSettings(data, Setup.Settings);
        if (!Setup.Password.empty()) {
            TPassWordRecord plain;
            plain.Count = static_cast<std::int32_t>(Setup.Password.size());
            for (std::size_t i = 0; i < Setup.Password.size(); ++i) {
                plain.Codes[i] = static_cast<unsigned char>(Setup.Password[i]);
            }
            TRandomGenerator random(7);
            WritePassWordRecord(data, plain, random);
        }
        std::unique_ptr<TWorld> world;
        if (Layout_) {
            // The desktop picture covers the monitors' bounding box.
            const TSize box = Layout_->Size();
            world = std::make_unique<TWorld>(
                std::make_shared<const TDGMemoryBitmap>(DesktopPicture(
                    static_cast<std::uint32_t>(box.Width), static_cast<std::uint32_t>(box.Height))),
                *Layout_);
        } else {
            world = std::make_unique<TWorld>(
                std::make_shared<const TDGMemoryBitmap>(DesktopPicture(ScreenWidth, ScreenHeight)));
        }
        TSaverOutput output;
        output.KeepsPicture = ChangesOnly_;
        output.Software.Frames = &world->Frames;
        world->Screen = std::make_unique<TFlyScreen>(world->Window, world->Clock, world->Cursor,
                                                     output, Options);
        world->Screen->FormCreate(TFlyScreenFolders{program, data}, 5);
        return world;
    }

    TFlyScreen& Screen() { return *world_->Screen; }
    TSoftMemoryFrameSink& Frames() { return world_->Frames; }
    THeadlessFlyScreenWindow& Window() { return world_->Window; }

    // The last presented frame's colour at (X, Y), 0xRRGGBB.
    std::uint32_t Shown(std::uint32_t X, std::uint32_t Y) {
        return Frames().Pixel(X, Y) & 0xFFFFFF;
    }

    // The desktop's colour at (X, Y) as the saver shows it: keyed-out white over the white
    // clear is white again.
    std::uint32_t DesktopAt(std::uint32_t X, std::uint32_t Y) {
        return world_->Desktop->Pixel(X, Y) & 0xFFFFFF;
    }

    // How many pixels of the last frame differ from the desktop.
    int PixelsUnlikeTheDesktop() {
        int differing = 0;
        for (std::uint32_t y = 0; y < ScreenHeight; ++y) {
            for (std::uint32_t x = 0; x < ScreenWidth; ++x) {
                differing += Shown(x, y) != DesktopAt(x, y) ? 1 : 0;
            }
        }
        return differing;
    }

    // The folder the program runs from: it holds PikoraData\Pikora.qda.
    std::filesystem::path Program_ = Scratch_.Path() / "program";
    std::unique_ptr<TWorld> world_;
    // Set before Start for a run over these monitors instead of one 320 x 240 screen.
    std::optional<TMonitorLayout> Layout_;
    // Set before Start for an archive with the 2x pictures too.
    bool LargePictures_ = false;
    // Set before Start for a window that keeps its picture and is presented only what changed.
    bool ChangesOnly_ = false;
};

// A landed fly of each picture at 1:1, side by side, so a frame shows each picture as it is.
void LandOneOfEach(TFlySwarm& Swarm) {
    const TFlyImage images[] = {fiStopR, fiStopL, fiGoR, fiGoL, fiComeR, fiComeL};
    Swarm.SetFlyCount(6);
    for (std::int32_t i = 0; i < 6; ++i) {
        static_cast<TFlyRec&>(Swarm.Flies[static_cast<std::size_t>(i)]) =
            TFlyRec{10 + 50 * i, 100, 37, 29, 0, 0, 0, 0, 0, 0, 0, 0, 0, images[i], flyLanded};
    }
}

// The body colour of fly picture Seed at picture point (X, Y), as the archive holds it.
std::uint32_t FlyBody(int Seed, int X, int Y) {
    return static_cast<std::uint32_t>((200 - 20 * Seed) << 16 | (40 + 3 * Y) << 8 |
                                      ((10 * Seed + X) & 0xFF));
}

// The same of its 2x picture, and whether (X, Y) is on its body.
std::uint32_t LargeFlyBody(int Seed, int X, int Y) {
    return static_cast<std::uint32_t>((200 - 20 * Seed) << 16 | (140 + Y) << 8 |
                                      ((10 * Seed + X) & 0xFF));
}
bool OnLargeFlyBody(int X, int Y) {
    return (X - 36) * (X - 36) * 4 + (Y - 28) * (Y - 28) * 9 < 3600;
}

// A colour's green: the 1x test pictures keep it below 130, the 2x ones from 140 up.
std::uint32_t Green(std::uint32_t Colour) {
    return (Colour >> 8) & 0xFF;
}

TEST_F(TFlyScreenTest, AMissingArchiveEndsTheRunAndTheLogSaysWhy) {
    // The first halt would end the program; here it is recorded with the log as it stood.
    int halts = 0;
    std::vector<std::string> linesAtFirstHalt;
    SetHaltHook([&] {
        if (halts++ == 0) {
            linesAtFirstHalt = LogLines();
        }
    });
    Start(NoBanner(), false, DefaultDGDebugOption);
    EXPECT_GE(halts, 1);
    ASSERT_GE(linesAtFirstHalt.size(), 2U);
    // The load it tried, then the failure.
    const std::string& tried = linesAtFirstHalt[linesAtFirstHalt.size() - 2];
    EXPECT_NE(tried.find("Pikora.qda"), std::string::npos) << Utf8FromCp932(tried);
    EXPECT_NE(tried.find("fly_stop_R.bmp"), std::string::npos) << Utf8FromCp932(tried);
    EXPECT_NE(linesAtFirstHalt.back().find("(Error Code = "), std::string::npos)
        << Utf8FromCp932(linesAtFirstHalt.back());
}

// A copied program folder may be named in letters code page 932 lacks: the archive's path
// reaches the file system as it is, and only the log shows those letters as "?".
TEST_F(TFlyScreenTest, AProgramFolderInAnyLettersLoadsItsFlyPictures) {
    Program_ = Scratch_.Path() / std::filesystem::path(u8"Zo\u00EB \u98DE");
    TFlyScreen& screen = Start(NoBanner(), true, DefaultDGDebugOption);
    for (const TFlyImage image : {fiStopR, fiStopL, fiGoR, fiGoL, fiComeR, fiComeL}) {
        EXPECT_EQ(screen.Flies().Pictures()[image], (TSize{37, 29})) << image;
    }
    LandOneOfEach(screen.Flies());
    screen.RenderFrame();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Shown(10 + 50 * static_cast<std::uint32_t>(i) + 18, 100 + 14), FlyBody(i, 18, 14))
            << FlyEntries[i];
    }
    const std::string archiveInLog =
        Cp932FromUtf8((Scratch_.Path() / "Zo? ?" / "PikoraData" / "Pikora.qda").string());
    int loads = 0;
    for (const std::string& line : LogLines()) {
        loads += line.find(archiveInLog) != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(loads, 6);
}

// A damaged archive entry whose 54 bytes claim a picture of 16384 x 16384 pixels: no texture of
// that size is asked for, the log says why, that picture stays blank and the saver runs.
TEST_F(TFlyScreenTest, AFlyPictureThatPromisesMorePixelsThanItHoldsStaysBlank) {
    std::vector<TQDAItem> items;
    for (std::size_t i = 0; i < std::size(FlyEntries); ++i) {
        items.push_back({FlyEntries[i], FlyPictureBMP(static_cast<int>(i))});
    }
    TBytes& damaged = items[0].Data;  // fly_stop_R.bmp
    damaged.resize(DGBMP32HeaderSize);
    PutLittle(damaged, 18, 16384, 4);
    PutLittle(damaged, 22, 16384, 4);
    std::filesystem::create_directories(Program_ / "PikoraData");
    QDASaveFile(Program_ / "PikoraData" / "Pikora.qda", QDABuildArchive(items, false));

    TFlyScreen& screen = Start(NoBanner(), false, DefaultDGDebugOption);
    EXPECT_EQ(screen.Flies().Pictures()[fiStopR], (TSize{1, 1}));
    EXPECT_EQ(screen.Flies().Pictures()[fiStopL], (TSize{37, 29}));
    int refusals = 0;
    for (const std::string& line : LogLines()) {
        refusals += Utf8FromCp932(line).find(
                        "16384 x 16384 (24ビット) の画像を示していますが、"
                        "データが足りないため読み込みません") != std::string::npos
                        ? 1
                        : 0;
    }
    EXPECT_EQ(refusals, 1);

    // The blank picture shows nothing where its fly lands; the others show theirs.
    LandOneOfEach(screen.Flies());
    screen.RenderFrame();
    for (std::uint32_t y = 100; y < 129; ++y) {
        for (std::uint32_t x = 10; x < 47; ++x) {
            ASSERT_EQ(Shown(x, y), DesktopAt(x, y)) << x << ", " << y;
        }
    }
    EXPECT_EQ(Shown(60 + 18, 100 + 14), FlyBody(1, 18, 14));
    // And the run goes on: the flies come and go.
    world_->Clock.Time += 26000;
    for (int frame = 0; frame < 200; ++frame) {
        screen.RunFrame();
    }
    EXPECT_EQ(Frames().FrameCount(), 201U);
}

TEST_F(TFlyScreenTest, TheFirstFrameIsTheDesktopPixelForPixel) {
    TFlyScreen& screen = Start(NoBanner());
    EXPECT_EQ(Window().Captures, 1);
    EXPECT_EQ(Window().Covered, (TSize{320, 240}));
    EXPECT_EQ(Window().Owner().ClientWidth(), 320);
    EXPECT_EQ(Window().Owner().ClientHeight(), 240);

    screen.RunFrame();
    ASSERT_EQ(Frames().FrameCount(), 1U);
    ASSERT_EQ(Frames().Width(), ScreenWidth);
    EXPECT_EQ(PixelsUnlikeTheDesktop(), 0);
    EXPECT_EQ(Shown(0, 0), 0xFFFFFFU) << "a white spot of the desktop shows the white clear";
}

TEST_F(TFlyScreenTest, TheBannerComesInFromTheRightThreePixelsAFrameAndWrapsOnceGone) {
    TFlyScreen& screen = Start(Banner("Hi"));
    ASSERT_NE(screen.Banner(), nullptr);
    ASSERT_EQ(screen.Banner()->Pieces().size(), 1U);
    const TBannerPiece& piece = screen.Banner()->Pieces()[0];
    const auto panelWidth = static_cast<std::int32_t>(piece.Panel->Width);
    ASSERT_GT(panelWidth, 3);
    EXPECT_EQ(screen.Banner()->Width(), panelWidth);
    EXPECT_EQ(piece.Text->Width, piece.Panel->Width);
    EXPECT_EQ(screen.BannerX(), 320);

    screen.RenderFrame();
    EXPECT_EQ(screen.BannerX(), 317);
    EXPECT_EQ(PixelsUnlikeTheDesktop(), 0) << "the first frame shows it just off the screen";

    // The frame that draws it at x = 203: its panel shows over the desktop, two thirds opaque,
    // where no letter is (the three columns added at the right).
    for (int frame = 2; frame <= 40; ++frame) {
        screen.RenderFrame();
    }
    const std::int32_t drawnAt = screen.BannerX() + 3;
    ASSERT_EQ(drawnAt, 203);
    const std::uint32_t x = static_cast<std::uint32_t>(drawnAt + panelWidth - 2);
    const std::uint32_t y = ScreenHeight / 2 + 2;
    const std::uint32_t under = DesktopAt(x, y);
    const std::uint32_t panel[3] = {0x45, 0x53, 0x53};  // blue, green, red
    for (int channel = 0; channel < 3; ++channel) {
        const double d = (under >> (8 * channel)) & 0xFF;
        const double expected = (panel[channel] * 0xAA + d * (255 - 0xAA)) / 255.0;
        const double shown = (Shown(x, y) >> (8 * channel)) & 0xFF;
        EXPECT_LE(std::fabs(shown - expected), 1.0) << "channel " << channel;
    }
    EXPECT_EQ(Shown(static_cast<std::uint32_t>(drawnAt - 1), y), DesktopAt(drawnAt - 1, y));
    EXPECT_EQ(Shown(x, y - 3), DesktopAt(x, y - 3)) << "the banner hangs from the middle line";

    // It wraps in the frame in which its right edge passes the screen's left edge.
    std::int32_t expectedX = screen.BannerX();
    while (expectedX - 3 + panelWidth >= 0) {
        screen.RenderFrame();
        expectedX -= 3;
        ASSERT_EQ(screen.BannerX(), expectedX);
    }
    screen.RenderFrame();
    EXPECT_EQ(screen.BannerX(), 320);
}

// A device whose largest texture is narrower than the long banner below (and as wide as the
// desktop's texture needs: 320, or 512 where sides are powers of two). Where they are, the
// maximum is not one, so the pieces must be narrower than it for their surfaces to fit.
struct TNarrowDevice {
    const char* Name;
    bool Pow2;
    bool SquareOnly;
    DWORD MaxTextureWidth;
    std::uint32_t PieceWidth;
};

void PrintTo(const TNarrowDevice& Device, std::ostream* Out) {
    *Out << Device.Name;
}

class TFlyScreenLongBannerTest : public TFlyScreenTest,
                                 public testing::WithParamInterface<TNarrowDevice> {};

TEST_P(TFlyScreenLongBannerTest, ABannerInPiecesShowsWhatOneWholeTextureShowsFrameForFrame) {
    const TNarrowDevice& device = GetParam();
    // Kana, kanji, punctuation and Latin letters, so that the cuts fall through glyphs of
    // several kinds.
    const TUserSetup setup =
        Banner(Cp932FromUtf8("ハエがとまったらマウスを動かして追っ払っておいてください。^_^ "
                             "jumpy flies, quick wings: fly-by jinks!"));
    TFlyScreen& whole = Start(setup);
    SoftHost().Adapter.TexturePow2 = device.Pow2;
    SoftHost().Adapter.TextureSquareOnly = device.SquareOnly;
    SoftHost().Adapter.MaxTextureWidth = device.MaxTextureWidth;
    const std::unique_ptr<TWorld> narrowWorld = StartWorld(setup);
    TFlyScreen& narrow = *narrowWorld->Screen;

    ASSERT_EQ(whole.Banner()->Pieces().size(), 1U);
    const std::int32_t width = whole.Banner()->Width();
    EXPECT_EQ(narrow.Banner()->Width(), width);
    const auto& pieces = narrow.Banner()->Pieces();
    ASSERT_GE(pieces.size(), 3U);
    std::int32_t left = 0;
    for (const TBannerPiece& piece : pieces) {
        const bool last = &piece == &pieces.back();
        EXPECT_EQ(piece.Left, left);
        EXPECT_EQ(piece.Panel->Width,
                  last ? static_cast<std::uint32_t>(width - left) : device.PieceWidth);
        EXPECT_EQ(piece.Text->Width, piece.Panel->Width);
        EXPECT_LE(piece.Panel->TexWidth, device.MaxTextureWidth);
        EXPECT_LE(piece.Text->TexWidth, device.MaxTextureWidth);
        left += static_cast<std::int32_t>(piece.Panel->Width);
    }

    // From just off the right edge across the screen, through the wrap and in again.
    const int frames = (320 + width) / BannerStep + 20;
    bool wrapped = false;
    for (int frame = 1; frame <= frames; ++frame) {
        whole.RenderFrame();
        narrow.RenderFrame();
        ASSERT_EQ(narrow.BannerX(), whole.BannerX());
        wrapped = wrapped || whole.BannerX() == 320;
        ASSERT_EQ(narrowWorld->Frames.Bytes(), Frames().Bytes())
            << "frame " << frame << ", the banner drawn at " << whole.BannerX() + BannerStep;
        if (frame == 60) {
            EXPECT_GT(PixelsUnlikeTheDesktop(), 1000) << "the banner shows";
        }
    }
    EXPECT_TRUE(wrapped);
}

INSTANTIATE_TEST_SUITE_P(Devices, TFlyScreenLongBannerTest,
                         testing::Values(TNarrowDevice{"AnySize", false, false, 320, 320},
                                         TNarrowDevice{"PowersOfTwo", true, false, 700, 512},
                                         TNarrowDevice{"SquarePowersOfTwo", true, true, 600, 512}),
                         [](const testing::TestParamInfo<TNarrowDevice>& Info) {
                             return Info.param.Name;
                         });

// A device whose largest texture is smaller than the desktop: the desktop in pieces.
struct TSmallDevice {
    const char* Name;
    bool Pow2;
    bool SquareOnly;
    DWORD MaxTextureWidth;
    DWORD MaxTextureHeight;
    std::size_t Pieces;
};

void PrintTo(const TSmallDevice& Device, std::ostream* Out) {
    *Out << Device.Name;
}

class TFlyScreenDesktopPiecesTest : public TFlyScreenTest,
                                    public testing::WithParamInterface<TSmallDevice> {};

TEST_P(TFlyScreenDesktopPiecesTest, ShowWhatOneWholeTextureShowsUnderTheBannerAndFlies) {
    const TSmallDevice& device = GetParam();
    const TUserSetup setup = Banner("Hi, flies");
    TFlyScreen& whole = Start(setup);
    SoftHost().Adapter.TexturePow2 = device.Pow2;
    SoftHost().Adapter.TextureSquareOnly = device.SquareOnly;
    SoftHost().Adapter.MaxTextureWidth = device.MaxTextureWidth;
    SoftHost().Adapter.MaxTextureHeight = device.MaxTextureHeight;
    const std::unique_ptr<TWorld> smallWorld = StartWorld(setup);
    TFlyScreen& small = *smallWorld->Screen;

    ASSERT_EQ(whole.Desktop()->Pieces().size(), 1U);
    const auto& pieces = small.Desktop()->Pieces();
    ASSERT_EQ(pieces.size(), device.Pieces);
    std::uint64_t covered = 0;
    for (const TDesktopPiece& piece : pieces) {
        EXPECT_LE(piece.Texture->TexWidth, device.MaxTextureWidth);
        EXPECT_LE(piece.Texture->TexHeight, device.MaxTextureHeight);
        covered += std::uint64_t{piece.Texture->Width} * piece.Texture->Height;
    }
    EXPECT_EQ(covered, std::uint64_t{ScreenWidth} * ScreenHeight);

    // Landed flies across the pieces' seams, the banner passing over them.
    LandOneOfEach(whole.Flies());
    LandOneOfEach(small.Flies());
    for (int frame = 1; frame <= 60; ++frame) {
        whole.RenderFrame();
        small.RenderFrame();
        ASSERT_EQ(smallWorld->Frames.Bytes(), Frames().Bytes()) << "frame " << frame;
    }
    EXPECT_GT(PixelsUnlikeTheDesktop(), 1000) << "the flies and the banner show";
}

INSTANTIATE_TEST_SUITE_P(
    Devices, TFlyScreenDesktopPiecesTest,
    testing::Values(TSmallDevice{"AnySize", false, false, 128, 128, 6},
                    TSmallDevice{"PowersOfTwo", true, false, 200, 150, 6},
                    TSmallDevice{"SquarePowersOfTwo", true, true, 300, 4096, 2}),
    [](const testing::TestParamInfo<TSmallDevice>& Info) { return Info.param.Name; });

// Two monitors: the banner comes in at the primary's right edge and leaves past its left edge,
// and in no frame does any of it show on the other monitor, the neighbour either side.
TEST_F(TFlyScreenTest, OnTwoMonitorsTheBannerShowsOnlyOnThePrimary) {
    const struct {
        const char* Name;
        std::vector<TRect> Monitors;
    } layouts[] = {
        {"the other at the right, lower", {{0, 0, 200, 150}, {200, 30, 330, 190}}},
        {"the other at the left, higher", {{0, 0, 200, 150}, {-150, -40, 0, 110}}},
    };
    const TUserSetup setup = Banner("Hello there, monitors");
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.Name);
        Layout_.emplace(layout.Monitors);
        TFlyScreen& screen = Start(setup);
        const TRect primary = Layout_->Primary();
        const TPoint origin = Layout_->ToWindow({primary.Left, primary.Top});
        const TSize box = Layout_->Size();
        const std::int32_t width = screen.Banner()->Width();
        ASSERT_GT(width, 100);
        int framesShowingIt = 0;
        int framesEntering = 0;
        int framesLeaving = 0;
        for (int frame = 1; frame <= (200 + width) / BannerStep + 10; ++frame) {
            const std::int32_t drawnAt = screen.BannerX();
            screen.RenderFrame();
            ASSERT_EQ(Frames().Width(), static_cast<std::uint32_t>(box.Width));
            int onPrimary = 0;
            for (std::int32_t y = 0; y < box.Height; ++y) {
                for (std::int32_t x = 0; x < box.Width; ++x) {
                    const auto px = static_cast<std::uint32_t>(x);
                    const auto py = static_cast<std::uint32_t>(y);
                    const bool inPrimary =
                        x >= origin.X && x < origin.X + 200 && y >= origin.Y && y < origin.Y + 150;
                    if (Shown(px, py) == DesktopAt(px, py)) {
                        continue;
                    }
                    ASSERT_TRUE(inPrimary)
                        << "frame " << frame << ", the banner drawn at " << drawnAt
                        << ", shows at window pixel " << x << "," << y;
                    ++onPrimary;
                }
            }
            if (onPrimary > 0) {
                ++framesShowingIt;
                framesEntering += drawnAt < 200 && drawnAt + width > 200 ? 1 : 0;
                framesLeaving += drawnAt < 0 && drawnAt + width > 0 ? 1 : 0;
            }
        }
        // It shows while it enters and while it leaves, cut at the primary's edges.
        EXPECT_GT(framesShowingIt, 60);
        EXPECT_GE(framesEntering, width / BannerStep - 1);
        EXPECT_GE(framesLeaving, width / BannerStep - 1);
        world_.reset();
    }
}

TEST_F(TFlyScreenTest, ADeviceWithoutA8R8G8B8StillShowsTheBannerInTheFormatItOffers) {
    const TUserSetup setup = Banner("Hi, flies");
    TFlyScreen& reference = Start(setup);
    SoftHost().Adapter.RefusedFormats = {D3DFMT_A8R8G8B8};
    const std::unique_ptr<TWorld> otherWorld = StartWorld(setup);
    TFlyScreen& other = *otherWorld->Screen;

    // The letters in the format the device offers: the writer's picture at the precision of that
    // format, every texel in its place.
    const TDGTexture& letters = *other.Banner()->Pieces()[0].Text;
    ASSERT_EQ(letters.Format, D3DFMT_A4R4G4B4);
    std::vector<std::uint32_t> expected = LevelTexels(*reference.Banner()->Pieces()[0].Text);
    for (std::uint32_t& texel : expected) {
        texel = PackColor(texel, D3DFMT_A4R4G4B4);
    }
    const std::vector<std::uint32_t> texels = LevelTexels(letters);
    ASSERT_EQ(texels, expected);

    // On the screen: where a letter is solid its colour over the panel, elsewhere the panel,
    // both over the desktop as this device shows it (the first frame, the banner still off it),
    // and the panel at this format's precision too.
    other.RenderFrame();
    const TSoftMemoryFrameSink desktop = otherWorld->Frames;
    for (int frame = 2; frame <= 40; ++frame) {
        other.RenderFrame();
    }
    const std::int32_t drawnAt = other.BannerX() + BannerStep;
    ASSERT_EQ(drawnAt, 203);
    const D3DCOLOR panelFill =
        UnpackColor(PackColor(BannerPanelFill, D3DFMT_A4R4G4B4), D3DFMT_A4R4G4B4);
    const auto channelOf = [](std::uint32_t Colour, int Channel) {
        return static_cast<double>((Colour >> (8 * Channel)) & 0xFF);
    };
    // Top's channel two thirds over Under's.
    const auto over = [&](double Top, double Under) {
        return (Top * 0xAA + Under * (255 - 0xAA)) / 255.0;
    };
    int solid = 0;
    for (std::uint32_t y = 0; y < letters.Height; ++y) {
        for (std::uint32_t x = 0; x < letters.Width; ++x) {
            const std::uint32_t alpha = texels[y * letters.TexWidth + x] >> 12;
            if (alpha != 0 && alpha != 0xF) {
                continue;
            }
            solid += alpha == 0xF ? 1 : 0;
            const auto sx = static_cast<std::uint32_t>(drawnAt) + x;
            const std::uint32_t sy = ScreenHeight / 2 + y;
            ASSERT_LT(sx, ScreenWidth);
            for (int channel = 0; channel < 3; ++channel) {
                const double panel =
                    over(channelOf(panelFill, channel), channelOf(desktop.Pixel(sx, sy), channel));
                const double expectedChannel =
                    alpha == 0 ? panel : over(channelOf(BannerTextColour, channel), panel);
                ASSERT_LE(std::fabs(channelOf(otherWorld->Frames.Pixel(sx, sy), channel) -
                                    expectedChannel),
                          1.5)
                    << "at " << x << ", " << y << ", channel " << channel;
            }
        }
    }
    EXPECT_GT(solid, 50) << "the letters show";
}

TEST_F(TFlyScreenTest, AnEmptyBannerDrawsNothingButStillMoves) {
    TFlyScreen& screen = Start(Banner(""));
    EXPECT_EQ(screen.Banner()->Pieces()[0].Panel->Width, 0U);
    EXPECT_EQ(screen.Banner()->Width(), 0);
    for (int frame = 1; frame <= 106; ++frame) {
        screen.RenderFrame();
        ASSERT_EQ(screen.BannerX(), 320 - 3 * frame);
    }
    EXPECT_EQ(PixelsUnlikeTheDesktop(), 0);
    screen.RenderFrame();  // 320 - 321 < 0
    EXPECT_EQ(screen.BannerX(), 320);
}

TEST_F(TFlyScreenTest, FliesCoverTheBannerAndAFlyingFlyCoversALandedOne) {
    TFlyScreen& screen = Start(Banner("Hi"));
    // Bring the banner under where the flies will be: drawn at x = 113 in frame 70.
    for (int frame = 1; frame < 70; ++frame) {
        screen.RenderFrame();
    }
    TFlySwarm& swarm = screen.Flies();
    swarm.SetFlyCount(2);
    // The pictures are 37 x 29 with an elliptic body round (18, 14); each fly at 1:1.
    static_cast<TFlyRec&>(swarm.Flies[0]) =
        TFlyRec{110, 105, 37, 29, 0, 0, 0, 0, 0, 0, 0, 0, 0, fiStopR, flyLanded};
    static_cast<TFlyRec&>(swarm.Flies[1]) =
        TFlyRec{118, 110, 37, 29, 0, 0, 0, 0, 0, 0, 0, 0, 0, fiComeL, flyArriving};
    screen.RenderFrame();

    const auto body = FlyBody;
    // In the banner's rows, on the landed fly only.
    EXPECT_EQ(Shown(110 + 8, 105 + 16), body(0, 8, 16));
    // Where both bodies are: the arriving fly, though its index is higher and it was the
    // second queued, is the one in front because flying flies come after landed ones.
    EXPECT_EQ(Shown(118 + 12, 110 + 14), body(5, 12, 14));

    // Swapped indices: still the flying one in front.
    std::swap(swarm.Flies[0], swarm.Flies[1]);
    screen.RenderFrame();
    EXPECT_EQ(Shown(118 + 12, 110 + 14), body(5, 12, 14));
}

TEST_F(TFlyScreenTest, WhileTheDeviceIsLostTheFliesMoveAndThePictureComesBackAfterTheReset) {
    TFlyScreen& screen = Start(NoBanner());
    // Every fly waits at most 25 s: after that they are all on their way.
    world_->Clock.Time += 26000;
    screen.RunFrame();
    const UINT framesBefore = Frames().FrameCount();
    std::vector<std::int32_t> xsBefore;
    for (const TFlyRec& fly : screen.Flies().Flies) {
        ASSERT_EQ(fly.State, flyArriving);
        xsBefore.push_back(fly.X);
    }

    SoftLoseDevice(screen.DG().Device(), 100);
    for (int frame = 0; frame < 100; ++frame) {
        world_->Clock.Time += 25;
        screen.RunFrame();
    }
    EXPECT_EQ(Frames().FrameCount(), framesBefore) << "nothing is presented while lost";
    int moved = 0;
    for (std::size_t i = 0; i < xsBefore.size(); ++i) {
        moved += screen.Flies().Flies[i].X != xsBefore[i] ? 1 : 0;
    }
    EXPECT_EQ(moved, static_cast<int>(xsBefore.size())) << "the flies kept moving behind it";

    screen.RunFrame();  // not reset: the reset, and nothing drawn
    EXPECT_EQ(Frames().FrameCount(), framesBefore);
    // Flies out of the way, so the whole picture can be compared.
    screen.Flies().SetFlyCount(0);
    screen.RunFrame();
    EXPECT_EQ(Frames().FrameCount(), framesBefore + 1);
    EXPECT_EQ(PixelsUnlikeTheDesktop(), 0);
}

// The frame loop over the saver while the display is off: nothing is drawn or presented and no
// fly moves; when the display comes back the next idle event draws, and the flies have moved on
// by the clock (every fly waits at most 25 s).
TEST_F(TFlyScreenTest, WhileTheDisplayIsOffNothingIsDrawnAndTheFliesMoveOnByTheClock) {
    TFlyScreen& screen = Start(NoBanner());
    TRecordingSleeper sleeper(&world_->Clock);
    TFrameLoop loop(world_->Clock, sleeper);
    bool done = true;
    ASSERT_TRUE(loop.Idle([&] { screen.RunFrame(); }, done));
    const UINT framesBefore = Frames().FrameCount();
    ASSERT_EQ(framesBefore, 1u);
    for (const TFlyRec& fly : screen.Flies().Flies) {
        ASSERT_EQ(fly.State, flyWaiting);
    }

    loop.SetDisplayState(dsOff);
    for (int second = 0; second < 30; ++second) {
        world_->Clock.Time += 1000;
        done = true;
        EXPECT_FALSE(loop.Idle([&] { screen.RunFrame(); }, done));
        loop.WaitForNextFrame();
        EXPECT_TRUE(done);
    }
    EXPECT_EQ(Frames().FrameCount(), framesBefore);
    for (const TFlyRec& fly : screen.Flies().Flies) {
        EXPECT_EQ(fly.State, flyWaiting) << "a fly moved while nothing was drawn";
    }

    loop.SetDisplayState(dsOn);
    done = true;
    EXPECT_TRUE(loop.Idle([&] { screen.RunFrame(); }, done));
    EXPECT_FALSE(done);
    EXPECT_EQ(Frames().FrameCount(), framesBefore + 1);
    for (const TFlyRec& fly : screen.Flies().Flies) {
        EXPECT_EQ(fly.State, flyArriving);
    }
}

// What a user does, in order, as the binding tells the saver: a character, the forgetting key
// (Delete), a close command of the window (Alt+F4, the window menu's or the task bar's Close);
// or what the system does, a change of the display.
using TKey = TSaverInput;
TKey Press(const std::string& Character) {
    return TSaverInput::Typed(static_cast<unsigned char>(Character.at(0)));
}
TKey Forget() {
    return TSaverInput::Forget();
}
TKey CloseCommand() {
    return TSaverInput::Close();
}
TKey DisplayChange() {
    return TSaverInput::DisplayChange();
}

struct TLeavingCase {
    const char* Name;
    TUserSetup Setup;
    std::vector<TKey> Keys;
    int ClosesAfter;  // the 1-based key that ends the run; 0: none does
};

class TFlyScreenLeavingTest : public TFlyScreenTest,
                              public testing::WithParamInterface<TLeavingCase> {};

TEST_P(TFlyScreenLeavingTest, OnlyTheRightKeysEndTheRun) {
    const TLeavingCase& c = GetParam();
    TFlyScreen& screen = Start(c.Setup);
    int closedAfter = 0;
    for (std::size_t i = 0; i < c.Keys.size(); ++i) {
        // A close command closes the window itself, unless the saver refuses it.
        if (screen.HandleInput(c.Keys[i]) && closedAfter == 0) {
            closedAfter = static_cast<int>(i) + 1;
        }
    }
    EXPECT_EQ(closedAfter, c.ClosesAfter);
    EXPECT_EQ(screen.Ended(), c.ClosesAfter > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TFlyScreenLeavingTest,
    testing::Values(
        TLeavingCase{"TheForgettingKeyDoesNothingWithoutAPassword", NoBanner(), {Forget()}, 0},
        TLeavingCase{"ALetter", NoBanner(), {Forget(), Press("a")}, 2},
        TLeavingCase{"Space", NoBanner(), {Press(" ")}, 1},
        TLeavingCase{"Enter", NoBanner(), {Press("\r")}, 1},
        TLeavingCase{"Escape", NoBanner(), {Press("\x1b")}, 1},
        TLeavingCase{"Backspace", NoBanner(), {Press("\b")}, 1},
        TLeavingCase{"ThePassword", WithPassword("abc"), {Press("a"), Press("b"), Press("c")}, 3},
        TLeavingCase{"AWrongFirstLetter",
                     WithPassword("abc"),
                     {Press("x"), Press("a"), Press("b"), Press("c")},
                     0},
        TLeavingCase{"AWrongLetterThenDelete",
                     WithPassword("abc"),
                     {Press("x"), Forget(), Press("a"), Press("b"), Press("c")},
                     5},
        TLeavingCase{"BackspaceIsACharacter",
                     WithPassword("abc"),
                     {Press("a"), Press("b"), Press("x"), Press("\b"), Press("c")},
                     0},
        TLeavingCase{"CaseMatters", WithPassword("abc"), {Press("A"), Press("B"), Press("C")}, 0},
        TLeavingCase{"ASwitchWithoutARecordMeansNoPassword",
                     [] {
                         TUserSetup setup = NoBanner();
                         setup.Settings.UsePassWord = true;
                         return setup;
                     }(),
                     {Press("q")},
                     1},
        TLeavingCase{
            "ARecordWithTheSwitchOffMeansNoPassword", WithPassword("abc", false), {Press("q")}, 1},
        TLeavingCase{"ACloseCommand", NoBanner(), {CloseCommand()}, 1},
        TLeavingCase{"CloseCommandsDoNotEndAPasswordRun",
                     WithPassword("abc"),
                     {CloseCommand(), Press("a"), CloseCommand(), Press("b"), Press("c")},
                     5},
        TLeavingCase{"ACloseCommandWithTheSwitchOff",
                     WithPassword("abc", false),
                     {CloseCommand(), Press("q")},
                     1},
        TLeavingCase{"ADisplayChange", NoBanner(), {Forget(), DisplayChange()}, 2},
        TLeavingCase{"ADisplayChangeEndsAPasswordRunToo",
                     WithPassword("abc"),
                     {Press("a"), CloseCommand(), DisplayChange()},
                     3}),
    [](const testing::TestParamInfo<TLeavingCase>& Info) { return Info.param.Name; });

// As the Windows saver draws a frame: its messages between the clear and the pictures.
TEST_F(TFlyScreenTest, AKeyPressedInsideAFrameEndsTheRunAndTheFrameIsStillPresented) {
    TFlyScreen& screen = Start(NoBanner());
    screen.MoveFlies();
    ASSERT_TRUE(screen.BeginFrame());
    screen.ClearFrame();
    EXPECT_TRUE(screen.HandleInput(TSaverInput::Typed(U'a')));
    screen.DrawPictures();
    screen.MoveBanner();
    screen.EndFrame();
    EXPECT_TRUE(screen.Ended());
    EXPECT_EQ(Frames().FrameCount(), 1U);
}

}  // namespace

// The saver at 100, 150 and 200 %: the banner's letters written at the scaled size and drawn
// 1:1, its panel and pace scaled; a fly drawn at its monitor's scale from the 2x picture, texel
// for pixel at 200 %.
TEST_F(TFlyScreenTest, AtEachScaleTheBannerAndTheFliesAreDrawnAtThatScale) {
    std::int32_t height96 = 0;
    std::int32_t width96 = 0;
    const std::uint32_t middle = ScreenHeight / 2;
    for (const std::int32_t dpi : {96, 144, 192}) {
        SCOPED_TRACE(dpi);
        LargePictures_ = true;
        Layout_.emplace(TSize{ScreenWidth, ScreenHeight}, dpi);
        TFlyScreen& screen = Start(Banner("Hi"));
        const TBannerPiece& piece = screen.Banner()->Pieces()[0];
        const auto height = static_cast<std::int32_t>(piece.Text->Height);
        const std::int32_t width = screen.Banner()->Width();
        if (dpi == 96) {
            height96 = height;
            width96 = width;
        }
        EXPECT_NEAR(height, height96 * dpi / 96.0, 1.0);
        EXPECT_NEAR(width, width96 * dpi / 96.0, 3.0);

        // 3 pixels a frame at 96 DPI: 4.5 at 150 %, 6 at 200 %.
        for (int frame = 1; frame <= 10; ++frame) {
            screen.RenderFrame();
        }
        EXPECT_EQ(screen.BannerX(), 320 - 30 * dpi / 96);
        // Once well in, its panel (right of the letters, the margin's columns) fills exactly
        // its picture's rows below the middle line: drawn 1:1, not stretched.
        while (screen.BannerX() > 100) {
            screen.RenderFrame();
        }
        // The next frame draws it where it is now.
        const auto drawnAt = static_cast<std::uint32_t>(screen.BannerX());
        screen.RenderFrame();
        const std::uint32_t x = drawnAt + static_cast<std::uint32_t>(width) - 2;
        for (std::uint32_t y = middle - 2; y < middle + static_cast<std::uint32_t>(height) + 2;
             ++y) {
            const bool inBand = y >= middle && y < middle + static_cast<std::uint32_t>(height);
            EXPECT_EQ(Shown(x, y) != DesktopAt(x, y), inBand) << x << ", " << y;
        }

        TFlySwarm& swarm = screen.Flies();
        EXPECT_EQ(swarm.Pictures()[fiStopR], (TSize{37, 29})) << "the rules see the 1x sizes";
        EXPECT_EQ(screen.LargeTexture(fiStopR) != nullptr, dpi > 96);
        swarm.SetFlyCount(1);
        static_cast<TFlyRec&>(swarm.Flies[0]) = TFlyRec{
            10,      20,       ScaleToDpi(37, dpi), ScaleToDpi(29, dpi), 0, 0, 0, 0, 0, 0, 0, 0, 0,
            fiStopR, flyLanded};
        swarm.Flies[0].Dpi = dpi;
        screen.RenderFrame();
        if (dpi == 96) {
            EXPECT_EQ(Shown(10 + 18, 20 + 14), FlyBody(0, 18, 14));
        } else if (dpi == 192) {
            for (int y = 0; y < 58; ++y) {
                for (int x = 0; x < 74; ++x) {
                    const auto sx = static_cast<std::uint32_t>(10 + x);
                    const auto sy = static_cast<std::uint32_t>(20 + y);
                    ASSERT_EQ(Shown(sx, sy),
                              OnLargeFlyBody(x, y) ? LargeFlyBody(0, x, y) : DesktopAt(sx, sy))
                        << x << ", " << y;
                }
            }
        } else {
            // Filtered from the 2x picture.
            EXPECT_GE(Green(Shown(10 + 28, 20 + 22)), 140u);
        }
        world_.reset();
    }
}

// A 2x picture that is missing or damaged costs sharpness only: its fly is drawn from the 1x
// picture, stretched, the log says which picture and why, and the run goes on.
TEST_F(TFlyScreenTest, AMissingOrDamagedLargePictureFallsBackToTheSmallOneStretched) {
    const struct {
        const char* Name;
        bool AllMissing;
        TBytes StopR;  // fly_stop_R_2x.bmp's bytes
    } cases[] = {
        {"no 2x pictures", true, {}},
        {"rows cut short", false,
         [] {
             TBytes bytes = LargeFlyPictureBMP(0);
             bytes.resize(400);
             return bytes;
         }()},
        {"the 1x picture's size", false, FlyPictureBMP(0)},
        {"not a picture", false, TBytes{'n', 'o', 't', ' ', 'a', ' ', 'B', 'M', 'P'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TQDAItem> items;
        for (std::size_t i = 0; i < std::size(FlyEntries); ++i) {
            items.push_back({FlyEntries[i], FlyPictureBMP(static_cast<int>(i))});
        }
        for (std::size_t i = 0; !c.AllMissing && i < std::size(LargeFlyEntries); ++i) {
            items.push_back(
                {LargeFlyEntries[i], i == 0 ? c.StopR : LargeFlyPictureBMP(static_cast<int>(i))});
        }
        std::filesystem::create_directories(Program_ / "PikoraData");
        QDASaveFile(Program_ / "PikoraData" / "Pikora.qda", QDABuildArchive(items, false));
        Layout_.emplace(TSize{ScreenWidth, ScreenHeight}, 192);
        const std::size_t linesBefore = LogLines().size();
        TFlyScreen& screen = Start(NoBanner(), false, DefaultDGDebugOption);

        EXPECT_EQ(screen.LargeTexture(fiStopR), nullptr);
        EXPECT_EQ(screen.LargeTexture(fiStopL) != nullptr, !c.AllMissing);
        std::vector<std::string> fallbacks;
        const std::vector<std::string> lines = LogLines();
        for (std::size_t i = linesBefore; i < lines.size(); ++i) {
            const std::string text = Utf8FromCp932(lines[i]);
            if (text.find("1倍の絵を引き伸ばして使います") != std::string::npos) {
                fallbacks.push_back(text);
            }
        }
        ASSERT_EQ(fallbacks.size(), c.AllMissing ? 6u : 1u);
        EXPECT_NE(fallbacks[0].find("2倍の絵 fly_stop_R_2x.bmp を使えません"), std::string::npos)
            << fallbacks[0];

        // The fly still shows, from its 1x picture at twice the size.
        TFlySwarm& swarm = screen.Flies();
        swarm.SetFlyCount(1);
        static_cast<TFlyRec&>(swarm.Flies[0]) =
            TFlyRec{10, 20, 74, 58, 0, 0, 0, 0, 0, 0, 0, 0, 0, fiStopR, flyLanded};
        swarm.Flies[0].Dpi = 192;
        screen.RenderFrame();
        const std::uint32_t centre = Shown(10 + 37, 20 + 29);
        EXPECT_NE(centre, DesktopAt(10 + 37, 20 + 29));
        EXPECT_LT(Green(centre), 130u);
        EXPECT_NEAR(static_cast<double>(Green(centre)), 40 + 3 * 14.5, 3.0);
        world_.reset();
    }
}

// A window that keeps its picture is presented only the areas that changed. What it shows is, frame
// for frame, what a window given whole frames shows, at 100 % and at 150 %, while flies come,
// land, are chased off by a wandering cursor and leave and the banner passes; and past the first
// frame only a small part of the screen is copied.
TEST_F(TFlyScreenTest, PresentingOnlyWhatChangedShowsTheFramesThatWholeFramesShow) {
    for (const std::int32_t dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        LargePictures_ = true;
        Layout_.emplace(TSize{ScreenWidth, ScreenHeight}, dpi);
        TUserSetup setup = Banner("Hello there, flies");
        setup.Settings.FlyCount = 6;
        Start(setup);
        ChangesOnly_ = true;
        const std::unique_ptr<TWorld> part = StartWorld(setup);
        ChangesOnly_ = false;

        constexpr int Frames = 700;
        std::uint64_t copied = 0;
        int landedFrames = 0;
        for (int frame = 1; frame <= Frames; ++frame) {
            for (TWorld* world : {world_.get(), part.get()}) {
                // A quarter second a frame, so flies come and go within the run.
                world->Clock.Time += 250;
                // Still in a corner while flies land, then wandering to chase them off.
                world->Cursor.Position =
                    frame < 400 ? TPoint{0, 0} : TPoint{(frame * 7) % 320, (frame * 3) % 240};
                world->Screen->RunFrame();
            }
            ASSERT_EQ(part->Frames.Bytes(), world_->Frames.Bytes()) << "frame " << frame;
            if (frame > 1) {
                copied += part->Frames.PixelsCopied();
            }
            for (const TFlyRec& fly : Screen().Flies().Flies) {
                landedFrames += fly.State == flyLanded ? 1 : 0;
            }
        }
        EXPECT_GT(landedFrames, 100) << "flies landed";
        EXPECT_EQ(world_->Frames.PixelsCopied(), std::uint64_t{ScreenWidth} * ScreenHeight);
        EXPECT_LT(copied, std::uint64_t{ScreenWidth} * ScreenHeight * (Frames - 1) / 3);
        world_.reset();
    }
}

// Flies sitting still are not drawn again: a frame where nothing moves copies nothing and still
// shows them; a fly that takes off is redrawn, and only it.
TEST_F(TFlyScreenTest, FliesSittingStillAreNotDrawnAgain) {
    ChangesOnly_ = true;
    TFlyScreen& screen = Start(NoBanner());
    LandOneOfEach(screen.Flies());
    screen.RenderFrame();
    ASSERT_EQ(Frames().PixelsCopied(), std::uint64_t{ScreenWidth} * ScreenHeight);
    screen.RenderFrame();
    EXPECT_EQ(Frames().PixelsCopied(), 0u);
    EXPECT_EQ(Shown(60 + 18, 100 + 14), FlyBody(1, 18, 14));

    screen.Flies().Flies[1].Image = fiGoL;
    screen.RenderFrame();
    EXPECT_EQ(Frames().PixelsCopied(), 37u * 29u);
    EXPECT_EQ(Shown(60 + 18, 100 + 14), FlyBody(3, 18, 14));
    EXPECT_EQ(Shown(10 + 18, 100 + 14), FlyBody(0, 18, 14));
}

// A module's window resized: the saver goes on at the new size over a new picture of the
// desktop, its flies where they were, drawn from the same textures.
TEST_F(TFlyScreenTest, ANewSizeTakesANewPictureAndKeepsTheFlies) {
    ChangesOnly_ = true;
    TFlyScreen& screen = Start(Banner("Hi"));
    LandOneOfEach(screen.Flies());
    screen.RenderFrame();
    const TDGTexture* letters = screen.Banner()->Pieces().front().Text.get();
    const std::vector<TFly> flies = screen.Flies().Flies;

    constexpr std::int32_t Width = 400;
    constexpr std::int32_t Height = 300;
    const auto larger = std::make_shared<const TDGMemoryBitmap>(DesktopPicture(Width, Height));
    Window().Change(TMonitorLayout(TSize{Width, Height}), larger);
    screen.Resize();

    EXPECT_EQ(Window().Captures, 2);
    EXPECT_EQ(Window().Covered, (TSize{Width, Height}));
    EXPECT_EQ(screen.Screen(), (TSize{Width, Height}));
    EXPECT_EQ(screen.BannerX(), Width) << "from the new right edge";
    EXPECT_EQ(screen.Banner()->Pieces().front().Text.get(), letters);
    ASSERT_EQ(screen.Flies().Flies.size(), flies.size());
    for (std::size_t i = 0; i < flies.size(); ++i) {
        EXPECT_EQ(screen.Flies().Flies[i].X, flies[i].X) << i;
        EXPECT_EQ(screen.Flies().Flies[i].State, flyLanded) << i;
    }
    EXPECT_EQ(screen.Flies().Screen(), (TSize{Width, Height}));

    screen.RenderFrame();
    ASSERT_EQ(Frames().Width(), static_cast<UINT>(Width));
    ASSERT_EQ(Frames().Height(), static_cast<UINT>(Height));
    EXPECT_EQ(Frames().PixelsCopied(), std::uint64_t{Width} * Height) << "a whole frame first";
    for (const TPoint at :
         {TPoint{Width - 3, 5}, TPoint{Width - 1, Height - 1}, TPoint{5, Height - 2}}) {
        const auto x = static_cast<std::uint32_t>(at.X);
        const auto y = static_cast<std::uint32_t>(at.Y);
        EXPECT_EQ(Shown(x, y), larger->Pixel(x, y) & 0xFFFFFF) << at.X << ", " << at.Y;
    }
    EXPECT_EQ(Shown(10 + 18, 100 + 14), FlyBody(0, 18, 14));
}
