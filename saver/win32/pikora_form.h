#pragma once
// The saver window of a full-screen run: a borderless window over every monitor that binds
// the saver (TFlyScreen) to Win32 — its device draws into this window, the desktop comes from
// GDI, keys come from the window's events — and runs its frames from the application's idle
// event. A frame is drawn in the order the saver window has always drawn it (DrawScene: the
// clear, the messages waiting, the pictures, the banner moved on), so a key typed meanwhile
// takes effect within the frame.

#include <memory>
#include <optional>

#include "display_power.h"
#include "fly_screen.h"
#include "forms/application_events.h"
#include "forms/form.h"
#include "frame_loop.h"
#include "win32_owner_window.h"
#include "win32_saver_services.h"

class TPikoraForm;

// The form as the device component's owner, except that placing it does not show it: the form
// shows itself once the saver is ready to draw. The component shows its window whenever it
// makes a device; shown before the desktop is captured, the empty window would be in the
// picture, and shown while the pictures load, it would cover the screen with black.
class TPikoraOwnerWindow final : public IDGOwnerWindow {
  public:
    explicit TPikoraOwnerWindow(HWND Window) : Window_(Window) {}

    HWND Handle() const override { return Window_.Handle(); }
    std::int32_t ClientWidth() const override { return Window_.ClientWidth(); }
    std::int32_t ClientHeight() const override { return Window_.ClientHeight(); }
    std::int32_t OuterWidth() const override { return Window_.OuterWidth(); }
    std::int32_t OuterHeight() const override { return Window_.OuterHeight(); }
    std::int32_t Left() const override { return Window_.Left(); }
    std::int32_t Top() const override { return Window_.Top(); }
    void PlaceNotTopMostAndShow(std::int32_t Left, std::int32_t Top, std::int32_t Width,
                                std::int32_t Height) override;

  private:
    TWin32OwnerWindow Window_;
};

// What the saver asks of its window, answered by the form.
class TPikoraFormBinding final : public IFlyScreenWindow {
  public:
    explicit TPikoraFormBinding(TPikoraForm& Form) : Form_(Form) {}

    IDGOwnerWindow& Owner() override;
    TSize ScreenSize() override;
    // Every monitor at its DPI.
    TMonitorLayout Monitors() override;
    // The monitors' bounding box: the virtual screen, or the primary alone when the monitors
    // could not be read.
    std::unique_ptr<IDGBitmap> CaptureScreen() override;
    void CoverScreen(TSize Screen) override;

  private:
    // The monitors as first read: the picture and the window cover the same box even if the
    // system's answer changes in between (a change of the display ends the run anyway).
    const TMonitorLayout& Layout();

    TPikoraForm& Form_;
    std::optional<TPikoraOwnerWindow> Owner_;
    std::optional<TMonitorLayout> Layout_;
};

class TPikoraForm : public TForm {
  public:
    explicit TPikoraForm(TApplication& Application);

  protected:
    void FormCreate() override;
    void FormDestroy() override;
    void FormKeyDown(WORD& Key) override;
    void FormKeyPress(wchar_t& Key) override;
    void FormCloseQuery(bool& CanClose) override;
    LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

  private:
    friend class TPikoraFormBinding;

    void ApplicationEvents1Idle(bool& Done);
    // One frame of the frame loop: landed flies react to the mouse, the flies move, the frame is
    // drawn and presented.
    void RunFrame();
    void RenderFrame();
    // The whole frame's drawing: the clear, the messages waiting, the pictures, and the banner
    // moved on.
    void DrawScene();

    // First member, last to go: the 1 ms resolution outlives everything that reads the clock.
    // Given back while the display is off (DisplayPower_).
    TTimerResolution TimerResolution_;
    TWin32Clock Clock_;
    TWin32MessageWait MessageWait_;
    TWin32Cursor Cursor_;
    TPikoraFormBinding Binding_;
    std::unique_ptr<TFlyScreen> Screen_;
    TFrameLoop FrameLoop_;
    // From FormCreate on, when the window exists to be registered.
    std::optional<TDisplayPower> DisplayPower_;
    TApplicationEvents ApplicationEvents1_;
};
