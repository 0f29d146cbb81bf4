#pragma once
// The saver's window on X: its own override-redirect window over the screen (full screen), or a
// window a screen saver daemon hands it (a module). It binds the saver (TFlyScreen) to X: the
// desktop picture comes from the root window, the software device's frames go into the window,
// and its events become the saver's input: keys and pointer motion (full screen), a new size (a
// module). A module takes no keys: the daemon owns the keyboard and locking.

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <vector>

#include "fly_screen.h"
#include "headless_owner_window.h"
#include "pikora_command_line.h"
#include "root_monitors.h"
#include "soft_frame_sink.h"
#include "x11_display.h"
#include "x11_image.h"

// A picture of the screen as X gave it, written out as a BMP when a texture takes it. It reads
// an image it does not own, so it holds the screen only until something is drawn into that.
class TX11ScreenPicture final : public IDGBitmap {
  public:
    explicit TX11ScreenPicture(const TX11Image& Image) : Image_(Image) {}
    void SaveToStream(TMemoryStream& S) const override { Image_.SaveBMP(S); }
    // Rows made from the image as the texture reads them.
    std::unique_ptr<TDGStream> OpenBMP() const override;

  private:
    const TX11Image& Image_;
};

class TX11SaverWindow final : public IFlyScreenWindow, public ISoftFrameSink {
  public:
    // Throws EPikoraFailure when the window to draw into does not exist.
    TX11SaverWindow(TX11Display& Connection, const TPikoraOptions& Options);
    ~TX11SaverWindow() override;
    TX11SaverWindow(const TX11SaverWindow&) = delete;
    TX11SaverWindow& operator=(const TX11SaverWindow&) = delete;

    IDGOwnerWindow& Owner() override { return Owner_; }
    TSize ScreenSize() override;
    TMonitorLayout Monitors() override;
    // Full screen, the picture is read into the image the frames are put from: one shared
    // segment, whose pages X and this side have both touched by the first frame. The picture
    // holds the screen until the first frame is presented.
    std::unique_ptr<IDGBitmap> CaptureScreen() override;
    void CoverScreen(TSize Screen) override;

    // Takes the events waiting on the connection, if any can be: keys and pointer motion go to
    // the attached saver, a new size and the window's end are noted.
    void ProcessMessages();

    void PresentFrame(const TSoftSurfaceView& BackBuffer) override;
    void PresentChanges(const TSoftSurfaceView& BackBuffer, std::span<const RECT> Changed) override;
    // The window keeps what was put into it (and the image what was copied), so a frame need
    // only put the areas that changed; the saver's frames come here.
    TSaverOutput Output();

    // Input goes to Screen from now on.
    void Attach(TFlyScreen& Screen) { Screen_ = &Screen; }
    void Detach() { Screen_ = nullptr; }
    // Shows the window over the screen (full screen; a module's window is the daemon's) and
    // the frame presented last, and takes the keyboard.
    void Show();
    // A key (or the password) ended the run, or the daemon took its window away.
    bool Closed() const { return Closed_; }
    // A module's window changed its size since the last NoteSize(): the saver must be told
    // (ScreenSize() has the new size).
    bool Resized() const { return Resized_; }
    void NoteSize() { Resized_ = false; }
    // Where the virtual screen's 0,0 lies in root coordinates: the primary monitor's corner in
    // full screen, the window's corner for a module. The cursor's position is taken from it.
    TPoint Origin() const;
    bool FullScreen() const { return FullScreen_; }

  private:
    void KeyPressed(XKeyEvent& Event);
    // The X screen's monitors in root coordinates; sets PrimaryMonitor_ to the primary's index.
    std::vector<TRect> ScreenMonitors(TX11Display& Connection);
    // The pixels of From, Width x Height from its corner, as a picture.
    std::unique_ptr<TDGMemoryBitmap> PictureOf(Drawable From, int X, int Y, std::uint32_t Width,
                                               std::uint32_t Height);
    void PutFrame();

    TX11Display& Display_;
    // The frames go to the server over a connection of their own. The server's word that it has
    // taken a frame's pixels then waits there for the next frame, instead of waking the sleep
    // between frames, which watches the window's connection for keys: one wake-up a frame.
    TX11Display Presenter_;
    const bool FullScreen_;
    Window Target_ = None;  // the window drawn into
    bool Own_ = false;      // made here, destroyed here
    // Full screen: every monitor, and the window's corner in root coordinates.
    std::optional<TRootMonitors> Monitors_;
    int PrimaryMonitor_ = -1;
    std::int32_t Dpi_ = DefaultDpi;  // the desktop's scale, for every monitor
    int Left_ = 0;
    int Top_ = 0;
    unsigned Width_ = 0;
    unsigned Height_ = 0;
    GC Context_ = nullptr;  // for the frames' puts, on Presenter_
    bool Shown_ = false;
    bool Closed_ = false;
    bool Resized_ = false;
    THeadlessOwnerWindow Owner_{300, 200, 0, 0};
    std::optional<TX11Image> Frame_;
    TFlyScreen* Screen_ = nullptr;
};
