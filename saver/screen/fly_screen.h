#pragma once
// TFlyScreen: the saver of a full-screen run, a module that its bindings run as a screen saver
// host runs its modules. A binding starts it over a window and a picture of the desktop
// (FormCreate), asks it for one frame at a time (RunFrame, which says when the next is due),
// tells it of a new size (Resize) and of its user in portable terms (HandleInput), and ends it
// (its destructor). The binding owns the event loop, the pacing and the window; the saver never
// calls back into the window for its messages. It owns the device component, the scene, the text
// writer, the textures, the flies, the banner and the password gate.
//
// A binding that takes its window's messages inside a frame, as the Windows saver always has,
// runs a whole frame by its steps instead: MoveFlies, BeginFrame, ClearFrame, its messages,
// DrawPictures, MoveBanner, EndFrame.
//
// Set-up and tear-down follow the saver window's order exactly: the desktop is captured before
// the window covers the screen, the device is made again at the screen's size, and everything
// the device holds is freed before the device goes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "banner_strip.h"
#include "banner_travel.h"
#include "changed_areas.h"
#include "desktop_picture.h"
#include "dg_bitmap.h"
#include "dg_carad.h"
#include "dg_software_display.h"
#include "dg_texture.h"
#include "fly.h"
#include "fly_textures.h"
#include "geometry.h"
#include "monitor_layout.h"
#include "password_gate.h"
#include "random_generator.h"
#include "saver_environment.h"
#include "saver_input.h"
#include "sx_scene.h"
#include "sx_text_writer.h"

// What the saver asks of the window it draws in: what only the system knows of the screen.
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
};

// How the saver's frames reach the screen: what a binding hands the saver when it starts.
struct TSaverOutput {
    // The window keeps the picture last presented, so a frame need only draw and present the
    // areas that changed (a copying swap chain and a dirty region). A window that takes whole
    // frames, as the Windows saver's does, says no.
    bool KeepsPicture = false;
    // Natively, our software device's display and where its frames go.
    TDGSoftwareDisplay Software{};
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

class TFlyScreen {
  public:
    // The window as loaded: its device component, halting on error (and logging only when a
    // test asks for it), with a device of the window's design size showing its frames as Output
    // says. Window, Clock, Cursor and the frames' sink must outlive the screen.
    TFlyScreen(IFlyScreenWindow& Window, IClock& Clock, ICursor& Cursor,
               const TSaverOutput& Output = {},
               TDGDebugOption Options = TDGDebugOption{dgoHaltOnError});
    // Frees what the device holds, in the window's order, then the device component.
    ~TFlyScreen();
    TFlyScreen(const TFlyScreen&) = delete;
    TFlyScreen& operator=(const TFlyScreen&) = delete;

    // The set-up: desktop picture, device at the screen's size, scene, text writer, banner and
    // fly textures, fly pictures from the archive, settings and password, flies, banner, timers.
    void FormCreate(const TFlyScreenFolders& Folders, std::uint64_t Seed,
                    const TSaverOverrides& Overrides = {});

    // One frame: landed flies react to the pointer, the flies move, the frame is drawn and
    // presented. Returns the milliseconds from this frame's start to the next's.
    std::uint32_t RunFrame();
    // The frame drawn and presented where the flies are now.
    void RenderFrame();

    // A whole frame by its steps, for a binding that takes its messages between the clear and
    // the pictures. BeginFrame answers false when the device cannot draw now (lost, or just
    // reset): then the frame ends there, with no other step.
    void MoveFlies();
    bool BeginFrame();
    void ClearFrame();
    // Queues the desktop, the banner where it is now and the flies, in their order.
    void DrawPictures();
    // The banner a step further on.
    void MoveBanner();
    void EndFrame();

    // The window has a new size (Window's Monitors say it): the device is made again at it over a
    // new picture of the desktop, and the banner starts again at the primary's right edge. The
    // flies go on over the new monitors with their textures.
    void Resize();

    // The user, as the binding saw them. Returns whether the run ends now; for siClose, whether
    // the close may go on (not while a password is in force, which only the password may end).
    // A change of the display ends it whatever: the picture is of a screen that is no more, in a
    // window that may no longer fit it, and a stale picture is no saver to keep.
    bool HandleInput(const TSaverInput& Input);
    // An input has ended the run (or let a close go on).
    bool Ended() const { return Ended_; }

    TDGCarad& DG() { return *DG_; }
    const TFlySwarm& Flies() const { return *Flies_; }
    TFlySwarm& Flies() { return *Flies_; }
    // The window's size: the virtual screen's.
    TSize Screen() const { return Screen_; }
    const TMonitorLayout& Monitors() const { return *Monitors_; }
    // The banner's left edge in virtual-screen coordinates.
    std::int32_t BannerX() const { return BannerTravel_->Left(); }
    // Image's 2x picture, or null when every monitor is at 100 % or the picture could not be
    // used (its 1x picture is stretched instead).
    const TDGTexture* LargeTexture(TFlyImage Image) const { return FlyTextures_->Large(Image); }
    bool UseDengon() const { return UseDengon_; }
    // The banner's pieces and their pictures; null before the set-up.
    const TBannerStrip* Banner() const { return Banner_.get(); }
    // The desktop's pieces and their pictures; null before the set-up.
    const TDesktopPicture* Desktop() const { return Desktop_.get(); }

  private:
    // The pointer as the flies see it: where the binding last said it was, else where the
    // binding's cursor says it is.
    class TPointer final : public ICursor {
      public:
        explicit TPointer(ICursor& Asked) : Asked_(Asked) {}
        TPoint CursorPos() override { return Seen ? *Seen : Asked_.CursorPos(); }
        std::optional<TPoint> Seen;

      private:
        ICursor& Asked_;
    };

    // The desktop as the window's monitors show it now, in textures, and the window over it.
    void TakeDesktop();
    // The device at the screen's size, keeping its picture between frames when the window does.
    void MakeDeviceAtScreenSize();
    void DrawBanner();
    // At the scale of the monitor it lands on.
    void DrawFly(const TFly& Fly);
    void DrawImage(TDGTexture& Texture, std::int32_t X, std::int32_t Y, D3DCOLOR Colour);
    void DrawImageSized(TDGTexture& Texture, std::int32_t X, std::int32_t Y, std::int32_t W,
                        std::int32_t H, D3DCOLOR Colour);
    // Only the part of the picture inside Clip (virtual-screen coordinates); a picture wholly
    // inside is drawn as DrawImage draws it.
    void DrawImageClipped(TDGTexture& Texture, std::int32_t X, std::int32_t Y, const TRect& Clip,
                          D3DCOLOR Colour);
    // The picture's texels from U0,V0 to U1,V1 stretched over W x H pixels at X, Y, with linear
    // filtering or (Filter false) point sampling.
    void DrawTexturePart(TDGTexture& Texture, std::int32_t X, std::int32_t Y, std::int32_t W,
                         std::int32_t H, float U0, float V0, float U1, float V1, D3DCOLOR Colour,
                         bool Filter = false);
    // A frame that draws and presents only what changed since the frame before: each area
    // drawn whole under the scissor rectangle, so its pixels are those of a whole frame.
    void RenderChanges();
    // The pictures that may move (the banner and the flies) as this frame draws them, their
    // boxes in the window's coordinates.
    std::vector<TPlacedPicture> MovingPictures();

    IFlyScreenWindow& Window_;
    IClock& Clock_;
    TPointer Pointer_;
    const bool KeepsPicture_;
    std::unique_ptr<TDGCarad> DG_;
    std::filesystem::path ArchiveName_;
    TSize Screen_{};
    std::optional<TMonitorLayout> Monitors_;
    std::unique_ptr<TSXScene> Scene_;
    std::unique_ptr<TSXTextWriter> TextWriter_;
    std::unique_ptr<TDesktopPicture> Desktop_;
    std::unique_ptr<TFlyTextures> FlyTextures_;
    std::unique_ptr<TBannerStrip> Banner_;
    std::optional<TBannerTravel> BannerTravel_;
    bool UseDengon_ = false;
    TPasswordGate Gate_;
    bool Ended_ = false;
    std::optional<TRandomGenerator> Random_;
    std::optional<TFlySwarm> Flies_;
    // Drawing only what changed: the moving pictures of the frame last presented, and whether
    // the next frame must be whole (the first, and any after the device was reset, a present
    // failed or the size changed).
    std::vector<TPlacedPicture> LastMoving_;
    bool WholeFrameNext_ = true;
    // While one changed area is drawn: pictures wholly outside it are left out.
    std::optional<TRect> DrawingArea_;
};
