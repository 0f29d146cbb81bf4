#pragma once
// The saver window's device component and its nine textures, made and freed in the order and
// the way the saver (TFlyScreen) does it at start and at the end, on a headless window over the
// software device, for the device layer's own tests. The scene and the text writer are not part
// of it: the banner's letters are stood in for by a few texels written through the texture's
// own lock.

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bmp_test_support.h"
#include "d3d9_api.h"
#include "dg_bitmap.h"
#include "dg_carad.h"
#include "dg_device_test_support.h"
#include "dg_pixel_format.h"
#include "dg_texture.h"
#include "headless_owner_window.h"
#include "qda_archive_writer.h"

// The fly pictures' entries, in the order the window makes and loads them.
inline constexpr const char* FlyEntries[] = {"fly_stop_R.bmp", "fly_stop_L.bmp", "fly_go_R.bmp",
                                             "fly_go_L.bmp",   "fly_come_R.bmp", "fly_come_L.bmp"};

// A fly on a white ground as a 24-bit BMP, its body a different colour for each Seed. 37 pixels
// wide, so each stored row carries padding.
inline TBytes FlyPictureBMP(int Seed) {
    TBMPFile file;
    file.Width = 37;
    file.Height = 29;
    for (int y = 0; y < file.Height; ++y) {
        for (int x = 0; x < file.Width; ++x) {
            const int dx = x - 18;
            const int dy = y - 14;
            const bool body = dx * dx * 4 + dy * dy * 9 < 900;
            // Blue, green, red.
            file.Pixels.push_back(body ? static_cast<std::uint8_t>(10 * Seed + x) : 0xFF);
            file.Pixels.push_back(body ? static_cast<std::uint8_t>(40 + 3 * y) : 0xFF);
            file.Pixels.push_back(body ? static_cast<std::uint8_t>(200 - 20 * Seed) : 0xFF);
        }
    }
    return MakeBMP(file);
}

// The 2x entries, in the same order.
inline constexpr const char* LargeFlyEntries[] = {"fly_stop_R_2x.bmp", "fly_stop_L_2x.bmp",
                                                  "fly_go_R_2x.bmp",   "fly_go_L_2x.bmp",
                                                  "fly_come_R_2x.bmp", "fly_come_L_2x.bmp"};

// The same fly drawn for twice the pixels, 74 x 58: its green runs from 140 up, where the 1x
// picture's stays below 130, so a frame tells which picture it shows.
inline TBytes LargeFlyPictureBMP(int Seed) {
    TBMPFile file;
    file.Width = 74;
    file.Height = 58;
    for (int y = 0; y < file.Height; ++y) {
        for (int x = 0; x < file.Width; ++x) {
            const int dx = x - 36;
            const int dy = y - 28;
            const bool body = dx * dx * 4 + dy * dy * 9 < 3600;
            file.Pixels.push_back(body ? static_cast<std::uint8_t>(10 * Seed + x) : 0xFF);
            file.Pixels.push_back(body ? static_cast<std::uint8_t>(140 + y) : 0xFF);
            file.Pixels.push_back(body ? static_cast<std::uint8_t>(200 - 20 * Seed) : 0xFF);
        }
    }
    return MakeBMP(file);
}

// The saver's archive under Folder, with a picture for every fly entry (and, WithLarge, a 2x
// picture for each after them, as the built archive has); its name as the textures are given
// it.
inline std::string WriteFlyArchive(const std::filesystem::path& Folder, bool WithLarge = false) {
    std::vector<TQDAItem> items;
    for (std::size_t i = 0; i < std::size(FlyEntries); ++i) {
        items.push_back({FlyEntries[i], FlyPictureBMP(static_cast<int>(i))});
    }
    for (std::size_t i = 0; WithLarge && i < std::size(LargeFlyEntries); ++i) {
        items.push_back({LargeFlyEntries[i], LargeFlyPictureBMP(static_cast<int>(i))});
    }
    std::filesystem::create_directories(Folder / "PikoraData");
    const std::filesystem::path archive = Folder / "PikoraData" / "Pikora.qda";
    QDASaveFile(archive, QDABuildArchive(items, false));
    return archive.string();
}

// A captured screen: a pattern with pure white spots (keyed out later) and the zero alpha a
// screen capture carries.
inline TDGMemoryBitmap DesktopPicture(std::uint32_t Width, std::uint32_t Height) {
    TDGMemoryBitmap bitmap(Width, Height);
    for (std::uint32_t y = 0; y < Height; ++y) {
        for (std::uint32_t x = 0; x < Width; ++x) {
            const bool white = (x + 3 * y) % 17 == 0;
            bitmap.SetPixel(x, y,
                            white ? 0x00FFFFFFu
                                  : (x * 5 & 0xFF) << 16 | (y * 3 & 0xFF) << 8 | ((x ^ y) & 0xFF));
        }
    }
    return bitmap;
}

class TSaverStartup {
  public:
    // The measured banner text; the banner's pictures are 3 pixels wider.
    static constexpr std::uint32_t BannerTextWidth = 597;
    static constexpr std::uint32_t BannerTextHeight = 24;

    // The window as loaded: borderless at its design size, its component with Options made
    // and loaded (a first device of the design size).
    TSaverStartup(std::string ArchiveName, TDGDebugOption Options)
        : ArchiveName_(std::move(ArchiveName)) {
        DG = std::make_unique<TDGCarad>(Owner);
        DG->UseREFDevice = false;
        DG->UseSoftwareVertexProcessing = false;
        DG->SetDebugOption(Options);
        DG->Loaded();
    }
    ~TSaverStartup() {
        FormDestroy();
        DG.reset();
    }
    TSaverStartup(const TSaverStartup&) = delete;
    TSaverStartup& operator=(const TSaverStartup&) = delete;

    // The window's set-up as far as the device layer goes: the desktop picture, the device at
    // the screen's size, the banner and fly textures, the fly pictures, the banner.
    void FormCreate(const IDGBitmap& Desktop) {
        TexBack = NewTexture();
        TexBack->FillColor = 0x00FFFFFF;
        TexBack->LoadFromBitmap(Desktop);
        KeyWhite(*TexBack);

        const D3DDISPLAYMODE screen = DG->GetDisplayMode(0);
        DG->SetWindowMode(static_cast<std::int32_t>(screen.Width),
                          static_cast<std::int32_t>(screen.Height), {}, 0, D3DSWAPEFFECT_DISCARD,
                          D3DMULTISAMPLE_NONE, 0);

        TexBannerText = NewTexture();
        TexBannerPanel = NewTexture();

        for (std::unique_ptr<TDGTexture>* fly : Flies()) {
            *fly = NewTexture();
        }
        for (std::size_t i = 0; i < std::size(FlyEntries); ++i) {
            LoadFlyImage(*Flies()[i]->get(), FlyEntries[i]);
        }

        PrepareBanner();
    }

    // The textures in the order the window frees them.
    void FormDestroy() {
        for (std::unique_ptr<TDGTexture>* texture :
             {&TexBannerPanel, &TexBannerText, &TexBack, &TexStopR, &TexGoR, &TexComeR, &TexStopL,
              &TexGoL, &TexComeL}) {
            texture->reset();
        }
    }

    // All nine, in the order they were made.
    std::vector<TDGTexture*> Textures() const {
        return {TexBack.get(),  TexBannerText.get(), TexBannerPanel.get(),
                TexStopR.get(), TexStopL.get(),      TexGoR.get(),
                TexGoL.get(),   TexComeR.get(),      TexComeL.get()};
    }

    THeadlessOwnerWindow Owner{300, 200, 0, 0};
    std::unique_ptr<TDGCarad> DG;
    std::unique_ptr<TDGTexture> TexBack;
    std::unique_ptr<TDGTexture> TexStopR, TexStopL, TexGoR, TexGoL, TexComeR, TexComeL;
    std::unique_ptr<TDGTexture> TexBannerText, TexBannerPanel;

  private:
    std::unique_ptr<TDGTexture> NewTexture() {
        return std::make_unique<TDGTexture>(*DG, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "");
    }

    std::vector<std::unique_ptr<TDGTexture>*> Flies() {
        return {&TexStopR, &TexStopL, &TexGoR, &TexGoL, &TexComeR, &TexComeL};
    }

    static void KeyWhite(TDGTexture& Texture) {
        Texture.SetColorKey(WholePicture(Texture), 0xFFFFFFFF);
    }

    void LoadFlyImage(TDGTexture& Texture, const std::string& Entry) {
        Texture.FillColor = 0x00FFFFFF;
        Texture.LoadFromFile(Entry, ArchiveName_);
        KeyWhite(Texture);
    }

    static RECT WholePicture(const TDGTexture& Texture) {
        return RECT{0, 0, static_cast<LONG>(Texture.Width), static_cast<LONG>(Texture.Height)};
    }

    // Letters as the text writer leaves them: white with the glyph's coverage as alpha.
    static std::uint32_t Letter(TDGTexture& Texture, std::uint32_t Pixel, std::int32_t X,
                                std::int32_t Y, void*) {
        if ((X / 3 + Y) % 7 != 0) {
            return Pixel;
        }
        return PackColor(static_cast<D3DCOLOR>((X * 11 + Y * 5) & 0xFF) << 24 | 0x00FFFFFFu,
                         Texture.Format);
    }

    void PrepareBanner() {
        TexBannerPanel->SetSize(BannerTextWidth + 3, BannerTextHeight);
        TexBannerPanel->FillRect(WholePicture(*TexBannerPanel), 0xFF535345, false);
        TexBannerText->SetSize(BannerTextWidth + 3, BannerTextHeight);
        TexBannerText->FillRect(WholePicture(*TexBannerText), 0x00000000, false);
        TexBannerText->ForEachPixel(WholePicture(*TexBannerText), Letter, nullptr);
    }

    std::string ArchiveName_;
};
