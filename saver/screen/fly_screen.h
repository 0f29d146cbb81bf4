#pragma once
// TFlyScreen: the saver of a full-screen run, whatever window it draws in. It owns the device
// component, the scene, the text writer, the textures, the flies, the banner and the keys
// typed so far; the window only binds it to the platform (IFlyScreenWindow). The Windows program
// runs it in a real window on Direct3D 9, the simulator and the tests on the software device.
//
// Set-up and tear-down follow the saver window's order exactly: the desktop is captured before
// the window covers the screen, the device is made again at the screen's size, and everything
// the device holds is freed before the device goes.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "banner_strip.h"
#include "changed_areas.h"
#include "desktop_picture.h"
#include "dg_bitmap.h"
#include "dg_carad.h"
#include "dg_texture.h"
#include "fly.h"
#include "geometry.h"
#include "monitor_layout.h"
#include "random_generator.h"
#include "saver_environment.h"
#include "sx_scene.h"
#include "sx_text_writer.h"

// What the saver asks of the window it draws in and of the platform around it.
class IFlyScreenWindow {
  public:
    virtual ~IFlyScreenWindow() = default;

    // The window as the device component sees it.
    virtual IDGOwnerWindow& Owner() = 0;
    // The primary screen: its size, and a picture of what it shows now.
    virtual TSize ScreenSize() = 0;
    virtual std::unique_ptr<IDGBitmap> CaptureScreen() = 0;
    // The monitors in virtual-screen coordinates, the primary first; the picture CaptureScreen
    // takes and the window CoverScreen makes cover their bounding box. A window that knows of one
    // screen only has the primary alone.
    virtual TMonitorLayout Monitors() { return TMonitorLayout(ScreenSize()); }
    // No transparent colour any more, and the bounds of the primary screen.
    virtual void CoverScreen(TSize Screen) = 0;
    // Dispatches the window messages that are waiting, once; key events may arrive inside.
    virtual void ProcessMessages() = 0;
    // Closes the window; the run ends once the frame in progress is finished.
    virtual void Close() = 0;
    // Whether the window keeps the picture last presented, so that a frame need only draw and
    // present the areas that changed (a copying swap chain and a dirty region). A window that
    // takes whole frames, as the Windows saver's does, says no.
    virtual bool PresentsChangesOnly() const { return false; }
};

// Where the saver's files are.
struct TFlyScreenFolders {
    std::filesystem::path Program;  // holds PikoraData\Pikora.qda
    std::filesystem::path Data;     // holds Settei.ini and record.dat; may be empty
    // The fly archive, where it lies elsewhere (an installed layout); empty: the one in Program.
    std::filesystem::path Archive{};
};

// What a run's command line sets over Settei.ini.
struct TSaverOverrides {
    std::optional<std::int32_t> FlyCount;   // 0 to MaxSaverFlyCount
    std::optional<std::string> DengonText;  // CP932; shown when not empty, whatever the board says
};

// Colours of the quads: multiplied into each texture's colour and alpha by the scene.
constexpr D3DCOLOR PictureColour = 0xFFFFFFFF;
constexpr D3DCOLOR BannerPanelColour = 0xAAFFFFFF;
constexpr D3DCOLOR BannerTextColour = 0xAAE6E63C;
constexpr std::int32_t BannerStep = 3;   // pixels a frame at 96 DPI, leftwards
constexpr std::uint16_t DeleteKey = 46;  // the virtual-key code that forgets what was typed

class TFlyScreen {
  public:
    // The window as loaded: its device component, halting on error (and logging only when a
    // test asks for it), with a device of the window's design size. Window, Clock and Cursor
    // must outlive the screen.
    TFlyScreen(IFlyScreenWindow& Window, IClock& Clock, ICursor& Cursor,
               TDGDebugOption Options = TDGDebugOption{dgoHaltOnError});
    // Frees what the device holds, in the window's order, then the device component.
    ~TFlyScreen();
    TFlyScreen(const TFlyScreen&) = delete;
    TFlyScreen& operator=(const TFlyScreen&) = delete;

    // The set-up: desktop picture, device at the screen's size, scene, text writer, banner and
    // fly textures, fly pictures from the archive, settings and password, flies, banner, timers.
    void FormCreate(const TFlyScreenFolders& Folders, std::uint64_t Seed,
                    const TSaverOverrides& Overrides = {});

    // One frame of the frame loop: landed flies react to the mouse, the flies move, the frame
    // is drawn and presented.
    void RunFrame();
    void RenderFrame();
    // The whole frame: the clear, the messages waiting, the pictures, and the banner moved on.
    void DrawScene();
    void DrawImage(TDGTexture& Texture, std::int32_t X, std::int32_t Y, D3DCOLOR Colour);
    void DrawImageSized(TDGTexture& Texture, std::int32_t X, std::int32_t Y, std::int32_t W,
                        std::int32_t H, D3DCOLOR Colour);
    // Only the part of the picture inside Clip (virtual-screen coordinates); a picture wholly
    // inside is drawn as DrawImage draws it.
    void DrawImageClipped(TDGTexture& Texture, std::int32_t X, std::int32_t Y, const TRect& Clip,
                          D3DCOLOR Colour);
    // The banner's pictures for Text, written with Writer.
    void PrepareBanner(std::string_view Text, TSXTextWriter& Writer);

    // The key events. Character is the code page 932 bytes of the character typed.
    void FormKeyDown(std::uint16_t Key);
    void FormKeyPress(std::string_view Character);
    // A close the saver did not ask for (Alt+F4, the window menu's or the task bar's Close):
    // refused while a password is in force, which only the password may end.
    void FormCloseQuery(bool& CanClose) const;
    // The display changed (a new resolution, a monitor added or removed): the picture is of a
    // screen that is no more, in a window that may no longer fit it, so the run ends quietly as
    // when the user comes back. With a password in force too: the password keeps a passer-by's
    // keys out, and a stale picture in a window of the wrong size is no saver to keep.
    void FormDisplayChange();

    TDGCarad& DG() { return *DG_; }
    const TFlySwarm& Flies() const { return *Flies_; }
    TFlySwarm& Flies() { return *Flies_; }
    // The window's size: the virtual screen's.
    TSize Screen() const { return Screen_; }
    const TMonitorLayout& Monitors() const { return *Monitors_; }
    // The banner's left edge in virtual-screen coordinates.
    std::int32_t BannerX() const { return BannerX_; }
    // Image's 2x picture, or null when every monitor is at 100 % or the picture could not be
    // used (its 1x picture is stretched instead).
    const TDGTexture* LargeTexture(TFlyImage Image) const {
        return TexLarge_[static_cast<std::size_t>(Image)].get();
    }
    bool UseDengon() const { return UseDengon_; }
    bool PasswordInForce() const { return !PassWordText_.empty(); }
    const std::string& TypedKeys() const { return TypedKeys_; }
    // The banner's pieces and their pictures; null before the set-up.
    const TBannerStrip* Banner() const { return Banner_.get(); }
    // The desktop's pieces and their pictures; null before the set-up.
    const TDesktopPicture* Desktop() const { return Desktop_.get(); }

  private:
    // The picture's texels from U0,V0 to U1,V1 stretched over W x H pixels at X, Y, with linear
    // filtering or (Filter false) point sampling.
    void DrawTexturePart(TDGTexture& Texture, std::int32_t X, std::int32_t Y, std::int32_t W,
                         std::int32_t H, float U0, float V0, float U1, float V1, D3DCOLOR Colour,
                         bool Filter = false);
    // The banner's top row: the primary monitor's middle, in virtual-screen coordinates.
    std::int32_t BannerTop() const;
    // Where the banner may show: the primary monitor, cut only on the sides where the window
    // reaches past it, so that on one screen nothing is ever cut.
    TRect BannerClip() const;

    std::unique_ptr<TDGTexture> NewTexture();
    void LoadFlyImage(TDGTexture& Texture, const char* Entry);
    // The 2x pictures, for monitors above 100 %; each one that cannot be used stays null.
    void LoadLargeFlyImages();
    TDGTexture& TextureOf(TFlyImage Image);
    // Queues the desktop, the banner where it is now and the flies, in their order.
    void DrawPictures();
    void DrawBanner();
    // The banner a step further on, wrapping round once its whole line has gone past the left.
    void MoveBanner();
    void DrawFly(const TFlyRec& Fly, std::int32_t Dpi);
    // The texture a fly is drawn from: above 100 % its 2x picture, when there is one.
    TDGTexture& FlyTexture(const TFlyRec& Fly, std::int32_t Dpi);
    // A frame that draws and presents only what changed since the frame before: each area
    // drawn whole under the scissor rectangle, so its pixels are those of a whole frame.
    void RenderChanges();
    // The pictures that may move (the banner and the flies) as this frame draws them, their
    // boxes in the window's coordinates.
    std::vector<TPlacedPicture> MovingPictures();

    IFlyScreenWindow& Window_;
    IClock& Clock_;
    ICursor& Cursor_;
    std::unique_ptr<TDGCarad> DG_;
    std::filesystem::path ArchiveName_;
    TSize Screen_{};
    std::optional<TMonitorLayout> Monitors_;
    std::unique_ptr<TSXScene> Scene_;
    std::unique_ptr<TSXTextWriter> TextWriter_;
    std::unique_ptr<TDesktopPicture> Desktop_;
    std::unique_ptr<TDGTexture> TexStopR_, TexStopL_, TexGoR_, TexGoL_, TexComeR_, TexComeL_;
    std::array<std::unique_ptr<TDGTexture>, FlyImageCount> TexLarge_;  // by TFlyImage
    std::unique_ptr<TBannerStrip> Banner_;
    std::int32_t BannerX_ = 0;
    // How far the banner has come from the primary's right edge, in pixels times 96: it moves
    // BannerStep at the primary's scale, fractions kept, so 150 % moves 4.5 pixels a frame.
    std::int64_t BannerTravel_ = 0;
    bool UseDengon_ = false;
    std::string PassWordText_;
    std::string TypedKeys_;
    std::optional<TRandomGenerator> Random_;
    std::optional<TFlySwarm> Flies_;
    // Drawing only what changed (the window keeps its picture): the moving pictures of the
    // frame last presented, and whether the next frame must be whole (the first, and any
    // after the device was reset or a present failed).
    bool ChangesOnly_ = false;
    std::vector<TPlacedPicture> LastMoving_;
    bool WholeFrameNext_ = true;
    // While one changed area is drawn: pictures wholly outside it are left out.
    std::optional<TRect> DrawingArea_;
};
