/*
 * Binds the saver to X in a fixed order. The constructor measures the root window (full screen,
 * spread over the RandR monitors) or the window a daemon names. CaptureScreen reads the desktop
 * picture. CoverScreen creates the full-screen window and the drawing context on the second
 * connection, Presenter_. Show maps the window, grabs the keyboard and puts the first frame.
 * Frames are copied into the one image Frame_ and put from it, but only once Shown_ is set and
 * Context_ exists; until then they only fill the image. ProcessMessages drains the window's
 * connection and turns its events into saver input or into the Resized_ and Closed_ flags that the
 * run loop reads.
 */
#include "x11_saver_window.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "desktop_image_helper.h"
#include "dg_bmp_row_stream.h"

// The row callback captures this, so the stream reads Image_ only while both this picture and the
// image live, and it returns whatever the image holds at the moment each row is asked for.
std::unique_ptr<TDGStream> TX11ScreenPicture::OpenBMP() const {
    return std::make_unique<TDGBMPRowStream>(
        Image_.Width(), Image_.Height(),
        [this](std::uint32_t FileRow, std::uint8_t* Bytes) { Image_.BMPRow(FileRow, Bytes); });
}

TX11SaverWindow::TX11SaverWindow(TX11Display& Connection, const TPikoraOptions& Options)
    : Display_(Connection), FullScreen_(Options.Mode == pmFullScreen) {
    Display* display = Connection.Get();
    Window measured = Connection.Root();
    // Any other mode measures the root window. If that mode is not full screen either, the root
    // itself becomes the target below.
    if (Options.Mode == pmWindow) {
        measured = static_cast<Window>(Options.WindowId);
    }
    XWindowAttributes attributes{};
    const Status got = XGetWindowAttributes(display, measured, &attributes);
    // A failed call, or an error the connection recorded for the request, means the id names no
    // window. The message shows the id in hex, for example 0x1c00005.
    if (Connection.Failed() || got == 0) {
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(measured));
        throw EPikoraFailure(std::string("there is no window ") + id + " to draw into");
    }
    Width_ = static_cast<unsigned>(attributes.width);
    Height_ = static_cast<unsigned>(attributes.height);
    // The scale the desktop draws at (none set: 100 %), read when the connection opened.
    if (const char* resources = XResourceManagerString(display)) {
        Dpi_ = DpiFromResources(resources);
    }
    // Left_ and Top_ are the layout's corner in root coordinates. If Origin.X is 1920 and the
    // bounds run from -1920 to 1920, then Left_ is 0 and Width_ is 3840.
    if (FullScreen_) {
        const std::vector<TRect> monitors = ScreenMonitors(Connection);
        Monitors_.emplace(MonitorsInRoot(
            monitors, PrimaryMonitor_,
            TSize{static_cast<std::int32_t>(Width_), static_cast<std::int32_t>(Height_)}, Dpi_));
        const TRect& box = Monitors_->Layout.Bounds();
        Left_ = Monitors_->Origin.X + box.Left;
        Top_ = Monitors_->Origin.Y + box.Top;
        Width_ = static_cast<unsigned>(box.Right - box.Left);
        Height_ = static_cast<unsigned>(box.Bottom - box.Top);
    } else {
        // StructureNotifyMask brings the ConfigureNotify and DestroyNotify events that
        // ProcessMessages handles. No key mask is selected here.
        Target_ = measured;
        // Its size changes and its end, and its pictures to draw again.
        XSelectInput(display, Target_, StructureNotifyMask | ExposureMask);
    }
}

// Context_ is freed on Presenter_, the connection that made it. Once DestroyNotify has cleared
// Own_, a window that is already gone is neither ungrabbed nor destroyed. XSync waits until the
// server has carried out these requests.
TX11SaverWindow::~TX11SaverWindow() {
    Display* display = Display_.Get();
    if (Context_ != nullptr) {
        XFreeGC(Presenter_.Get(), Context_);
    }
    if (Own_) {
        XUngrabKeyboard(display, CurrentTime);
        XDestroyWindow(display, Target_);
    }
    Frame_.reset();
    XSync(display, False);
}

TSize TX11SaverWindow::ScreenSize() {
    return TSize{static_cast<std::int32_t>(Width_), static_cast<std::int32_t>(Height_)};
}

// Outside full screen there is a single monitor: the window's size at the desktop's scale.
TMonitorLayout TX11SaverWindow::Monitors() {
    return Monitors_ ? Monitors_->Layout : TMonitorLayout(ScreenSize(), Dpi_);
}

TPoint TX11SaverWindow::Origin() const {
    if (Monitors_) {
        return Monitors_->Origin;
    }
    // A module's window may have moved since it was measured.
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(Display_.Get(), Target_, Display_.Root(), 0, 0, &x, &y, &child);
    return TPoint{x, y};
}

// The result is empty when RandR is missing or the request fails. PrimaryMonitor_ then stays -1,
// as it also does when no monitor is flagged primary. Each rectangle ends past its last pixel: a
// monitor at 1920,0 of 1280x1024 gives {1920, 0, 3200, 1024}.
std::vector<TRect> TX11SaverWindow::ScreenMonitors(TX11Display& Connection) {
    // RandR's monitors: each output, or each monitor a user defined over several.
    std::vector<TRect> monitors;
    PrimaryMonitor_ = -1;
    int events = 0;
    int errors = 0;
    if (XRRQueryExtension(Connection.Get(), &events, &errors) == 0) {
        return monitors;
    }
    int count = 0;
    XRRMonitorInfo* infos = XRRGetMonitors(Connection.Get(), Connection.Root(), True, &count);
    if (Connection.Failed() || infos == nullptr) {
        return monitors;
    }
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& info = infos[i];
        if (info.primary) {
            PrimaryMonitor_ = i;
        }
        monitors.push_back(TRect{info.x, info.y, info.x + info.width, info.y + info.height});
    }
    XRRFreeMonitors(infos);
    return monitors;
}

// Tries three sources in turn. For a module, a helper draws the desktop into a pixmap the size of
// the window. If the helper fails or its picture cannot be read, the pixmap is still freed and the
// root window is used instead. Full screen reads straight into Frame_. Otherwise the root window
// is read and scaled.
std::unique_ptr<IDGBitmap> TX11SaverWindow::CaptureScreen() {
    Display* display = Display_.Get();
    if (!FullScreen_ && Target_ != Display_.Root()) {
        if (const std::optional<std::filesystem::path> helper = FindDesktopImageHelper()) {
            const Pixmap pixmap =
                XCreatePixmap(display, Target_, Width_, Height_,
                              static_cast<unsigned>(DefaultDepth(display, Display_.Screen())));
            std::unique_ptr<TDGMemoryBitmap> picture;
            if (RunDesktopImageHelper(Display_, *helper, Target_, pixmap)) {
                try {
                    picture = PictureOf(pixmap, 0, 0, Width_, Height_);
                } catch (const EPikoraFailure&) {
                    // Not a picture this client can read: the root window's, below.
                }
            }
            XFreePixmap(display, pixmap);
            if (picture) {
                return picture;
            }
        }
    }
    // The root window: the whole screen, or stretched to a module's window of another size.
    if (FullScreen_) {
        // The picture straight from the server's pixels to the file a texture reads.
        Frame_.reset();
        Frame_.emplace(Presenter_, Width_, Height_);
        Frame_->GetFrom(Presenter_.Root(), Left_, Top_);
        return std::make_unique<TX11ScreenPicture>(*Frame_);
    }
    XWindowAttributes root{};
    XGetWindowAttributes(display, Display_.Root(), &root);
    const auto rootWidth = static_cast<std::uint32_t>(root.width);
    const auto rootHeight = static_cast<std::uint32_t>(root.height);
    std::unique_ptr<TDGMemoryBitmap> whole =
        PictureOf(Display_.Root(), 0, 0, rootWidth, rootHeight);
    if (rootWidth == Width_ && rootHeight == Height_) {
        return whole;
    }
    auto picture = std::make_unique<TDGMemoryBitmap>(Width_, Height_);
    for (std::uint32_t y = 0; y < Height_; ++y) {
        // Nearest neighbour, computed in 64 bits so the product cannot wrap. With a root 1920 wide
        // and a window 640 wide, x = 1 reads fromX = 3.
        const auto fromY = static_cast<std::uint32_t>(std::uint64_t{y} * rootHeight / Height_);
        for (std::uint32_t x = 0; x < Width_; ++x) {
            const auto fromX = static_cast<std::uint32_t>(std::uint64_t{x} * rootWidth / Width_);
            picture->SetPixel(x, y, whole->Pixel(fromX, fromY));
        }
    }
    return picture;
}

// Reads From once into a TX11Image, then copies it row by row through a buffer one row wide into a
// new bitmap.
std::unique_ptr<TDGMemoryBitmap> TX11SaverWindow::PictureOf(Drawable From, int X, int Y,
                                                            std::uint32_t Width,
                                                            std::uint32_t Height) {
    TX11Image image(Display_, Width, Height);
    image.GetFrom(From, X, Y);
    auto bitmap = std::make_unique<TDGMemoryBitmap>(Width, Height);
    std::vector<D3DCOLOR> row(Width);
    for (std::uint32_t y = 0; y < Height; ++y) {
        image.GetRow(y, row.data());
        for (std::uint32_t x = 0; x < Width; ++x) {
            bitmap->SetPixel(x, y, row[x]);
        }
    }
    return bitmap;
}

void TX11SaverWindow::CoverScreen(TSize Screen) {
    Display* display = Display_.Get();
    // Only full screen makes a window, and only on the first call. A module draws into the
    // daemon's window as given. The size comes from Screen, not from Width_ and Height_.
    if (FullScreen_ && Target_ == None) {
        // Override-redirect: no window manager frames, moves or stacks it; it lies over
        // everything, panels included, until it goes.
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        // With no background the server never clears exposed areas. They keep their old pixels
        // until the Expose handler puts the frame again.
        attributes.background_pixmap = None;
        // Pointer motion too: the chase then knows where the pointer is without asking.
        attributes.event_mask =
            KeyPressMask | ExposureMask | StructureNotifyMask | PointerMotionMask;
        Target_ = XCreateWindow(
            display, Display_.Root(), Left_, Top_, static_cast<unsigned>(Screen.Width),
            static_cast<unsigned>(Screen.Height), 0, CopyFromParent, InputOutput, CopyFromParent,
            CWOverrideRedirect | CWBackPixmap | CWEventMask, &attributes);
        // Marks the window as this object's to ungrab and destroy in the destructor.
        Own_ = true;
        XStoreName(display, Target_, "pikora");
    }
    if (Context_ == nullptr) {
        // The other connection names a window this one made: the server must have made it.
        XSync(display, False);
        // The context is made once and then serves every put into Target_.
        Context_ = XCreateGC(Presenter_.Get(), Target_, 0, nullptr);
    }
}

// Frames points the software device at this object's PresentFrame and PresentChanges.
TSaverOutput TX11SaverWindow::Output() {
    TSaverOutput output;
    output.KeepsPicture = true;
    output.Software.Width = Width_;
    output.Software.Height = Height_;
    output.Software.Frames = this;
    return output;
}

void TX11SaverWindow::Show() {
    Display* display = Display_.Get();
    if (Own_) {
        XMapRaised(display, Target_);
        // Keys come here whichever window had the focus; the grab needs the window viewable,
        // which it is once the server has mapped it.
        XSync(display, False);
        // At most 100 tries 10 ms apart, about a second. If every try fails, the window still
        // shows, but without the keyboard grab.
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (XGrabKeyboard(display, Target_, True, GrabModeAsync, GrabModeAsync, CurrentTime) ==
                GrabSuccess) {
                break;
            }
            struct timespec pause {
                0, 10'000'000
            };
            nanosleep(&pause, nullptr);
        }
    }
    // The frame rendered before Show is put here, because earlier puts were skipped while Shown_
    // was false.
    Shown_ = true;
    PutFrame();
}

void TX11SaverWindow::PresentFrame(const TSoftSurfaceView& BackBuffer) {
    // A new size rebuilds the image; otherwise the existing image is written over.
    if (!Frame_ || Frame_->Width() != BackBuffer.Width || Frame_->Height() != BackBuffer.Height) {
        Frame_.reset();
        Frame_.emplace(Presenter_, BackBuffer.Width, BackBuffer.Height);
    }
    for (std::uint32_t y = 0; y < BackBuffer.Height; ++y) {
        // Rows are Pitch bytes apart in the back buffer, which may be more than Width × 4.
        Frame_->SetRow(y, BackBuffer.Bits + static_cast<std::ptrdiff_t>(y) * BackBuffer.Pitch,
                       BackBuffer.Width);
    }
    PutFrame();
}

void TX11SaverWindow::PresentChanges(const TSoftSurfaceView& BackBuffer,
                                     std::span<const RECT> Changed) {
    if (!Frame_ || Frame_->Width() != BackBuffer.Width || Frame_->Height() != BackBuffer.Height) {
        // No earlier frame of this size to change: the whole frame.
        PresentFrame(BackBuffer);
        return;
    }
    // Rectangles end past their last row and column. A rectangle with left 10 starts 40 bytes into
    // its row, at 4 bytes per pixel.
    for (const RECT& area : Changed) {
        for (auto y = static_cast<std::uint32_t>(area.top);
             y < static_cast<std::uint32_t>(area.bottom); ++y) {
            Frame_->SetPixels(static_cast<std::uint32_t>(area.left), y,
                              BackBuffer.Bits + static_cast<std::ptrdiff_t>(y) * BackBuffer.Pitch +
                                  static_cast<std::ptrdiff_t>(area.left) * 4,
                              static_cast<std::uint32_t>(area.right - area.left));
        }
    }
    // Before Show or CoverScreen, only the image is updated; the whole-frame put in Show carries
    // these changes later.
    if (Shown_ && Context_ != nullptr) {
        Frame_->PutAreas(Target_, Context_, Changed);
    }
}

void TX11SaverWindow::PutFrame() {
    if (Shown_ && Frame_ && Context_ != nullptr) {
        Frame_->PutInto(Target_, Context_);
    }
}

void TX11SaverWindow::ProcessMessages() {
    // When the connection reports that no input can be waiting, the method returns at once and
    // skips reading from the queue.
    if (!Display_.InputMayWait()) {
        return;
    }
    Display* display = Display_.Get();
    while (XPending(display) > 0) {
        XEvent event{};
        XNextEvent(display, &event);
        switch (event.type) {
            case KeyPress:
                if (FullScreen_) {
                    KeyPressed(event.xkey);
                }
                break;
            case Expose:
                // Only the last Expose of a series puts the frame, so a burst of exposes costs a
                // single put.
                if (event.xexpose.count == 0) {
                    PutFrame();
                }
                break;
            case ConfigureNotify:
                // Only a module's own window, and only a change in size. A move alone leaves
                // Resized_ unset. Resized_ stays set until NoteSize clears it.
                if (!FullScreen_ && event.xconfigure.window == Target_ &&
                    (static_cast<unsigned>(event.xconfigure.width) != Width_ ||
                     static_cast<unsigned>(event.xconfigure.height) != Height_)) {
                    Width_ = static_cast<unsigned>(event.xconfigure.width);
                    Height_ = static_cast<unsigned>(event.xconfigure.height);
                    Resized_ = true;
                }
                break;
            case DestroyNotify:
                if (event.xdestroywindow.window == Target_) {
                    // The daemon took its window away: nothing left to draw into.
                    Own_ = false;
                    Closed_ = true;
                }
                break;
            case MotionNotify:
                if (Screen_ != nullptr) {
                    const TPoint origin = Origin();
                    // Root coordinates are made relative to the virtual screen's corner, which for
                    // a module is asked of the server again for each motion.
                    Screen_->HandleInput(TSaverInput::PointerAt(
                        {event.xmotion.x_root - origin.X, event.xmotion.y_root - origin.Y}));
                }
                break;
            default:
                break;
        }
    }
    Display_.NoteAllRead();
}

// Each character typed goes to the saver in order. Any character the saver answers true to marks
// the window closed. A key with no character and no Unicode keysym, such as Shift, sends nothing.
void TX11SaverWindow::KeyPressed(XKeyEvent& Event) {
    if (Screen_ == nullptr) {
        return;
    }
    char bytes[16];
    KeySym key = NoSymbol;
    const int count = XLookupString(&Event, bytes, sizeof bytes, &key, nullptr);
    if (key == XK_Delete || key == XK_KP_Delete) {
        // A key without a character, as on Windows: it forgets what was typed.
        Screen_->HandleInput(TSaverInput::Forget());
        return;
    }
    std::u32string character;
    if (count > 0) {
        // XLookupString's characters are ISO Latin-1: each byte is its code point.
        for (int i = 0; i < count; ++i) {
            character += static_cast<char32_t>(static_cast<unsigned char>(bytes[i]));
        }
    } else if (key >= 0x01000100 && key <= 0x0110FFFF) {
        // A key whose symbol is a Unicode character beyond Latin-1 (kana, for example).
        character += static_cast<char32_t>(key - 0x01000000);
    }
    for (const char32_t c : character) {
        if (Screen_->HandleInput(TSaverInput::Typed(c))) {
            Closed_ = true;
        }
    }
}
