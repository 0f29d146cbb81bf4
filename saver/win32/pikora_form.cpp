#include "pikora_form.h"

#include <string>

#include "data_folder.h"
#include "documents_folder.h"
#include "forms/application.h"
#include "program_folder.h"
#include "win32_monitors.h"
#include "win32_screen_capture.h"

void TPikoraOwnerWindow::PlaceNotTopMostAndShow(std::int32_t Left, std::int32_t Top,
                                                std::int32_t Width, std::int32_t Height) {
    SetWindowPos(Window_.Handle(), HWND_NOTOPMOST, Left, Top, Width, Height, SWP_NOACTIVATE);
}

IDGOwnerWindow& TPikoraFormBinding::Owner() {
    if (!Owner_) {
        Owner_.emplace(Form_.Handle());
    }
    return *Owner_;
}

TSize TPikoraFormBinding::ScreenSize() {
    // The primary screen only, in real pixels (the program is per-monitor DPI aware).
    return TSize{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

const TMonitorLayout& TPikoraFormBinding::Layout() {
    if (!Layout_) {
        Layout_.emplace(MonitorLayoutOf(EnumerateMonitors(), ScreenSize()));
    }
    return *Layout_;
}

TMonitorLayout TPikoraFormBinding::Monitors() {
    return Layout();
}

std::unique_ptr<IDGBitmap> TPikoraFormBinding::CaptureScreen() {
    return CaptureScreenPicture(Layout().Bounds());
}

void TPikoraFormBinding::CoverScreen(TSize Screen) {
    const TRect& box = Layout().Bounds();
    Form_.SetBounds(box.Left, box.Top, Screen.Width, Screen.Height);
}

TPikoraForm::TPikoraForm(TApplication& Application)
    : TForm(Application, L"TPikoraForm"),
      Binding_(*this),
      FrameLoop_(Clock_, MessageWait_),
      ApplicationEvents1_(Application) {
    SetCaption(L"PikoraForm");
    SetBorderStyle(bsNone);
    SetColor(RGB(0, 0, 0));
    SetBounds(0, 0, 300, 200);
    ApplicationEvents1_.OnIdle = [this](bool& Done) { ApplicationEvents1Idle(Done); };
}

void TPikoraForm::FormCreate() {
    // The window as loaded gets its device at the design size; then the saver's own set-up.
    Screen_ = std::make_unique<TFlyScreen>(Binding_, Clock_, Cursor_);
    Screen_->FormCreate(TFlyScreenFolders{ProgramFolder(), DataFolderIn(DocumentsFolder(Handle()))},
                        Clock_.Now());
    // One frame drawn while the window is still hidden makes the device upload the pictures
    // and set itself up, which on some systems takes a second; then the window is shown and
    // the first idle event's frame follows at once, so the screen never shows it empty.
    RenderFrame();
    DisplayPower_.emplace(Handle(), FrameLoop_, TimerResolution_);
    SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void TPikoraForm::FormDestroy() {
    // Everything the device holds, and the device, go while the window still exists.
    Screen_.reset();
}

void TPikoraForm::FormKeyDown(WORD& Key) {
    // Delete has no character: the one key without one that the saver knows.
    if (Screen_ && Key == VK_DELETE) {
        Screen_->HandleInput(TSaverInput::Forget());
    }
}

void TPikoraForm::FormKeyPress(wchar_t& Key) {
    if (Screen_ && Screen_->HandleInput(TSaverInput::Typed(static_cast<char32_t>(Key)))) {
        Close();
    }
}

void TPikoraForm::FormCloseQuery(bool& CanClose) {
    if (Screen_) {
        CanClose = Screen_->HandleInput(TSaverInput::Close());
    }
}

LRESULT TPikoraForm::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) {
    if (Message == WM_ERASEBKGND) {
        // Direct3D paints the whole window; erasing it black first would flash between the
        // moment it is shown and the first frame.
        return 1;
    }
    if (Message == WM_POWERBROADCAST && DisplayPower_ &&
        DisplayPower_->PowerBroadcast(WParam, LParam)) {
        return TRUE;
    }
    if (Message == WM_DISPLAYCHANGE && Screen_ &&
        Screen_->HandleInput(TSaverInput::DisplayChange())) {
        Close();
    }
    return TForm::WindowProc(Message, WParam, LParam);
}

void TPikoraForm::ApplicationEvents1Idle(bool& Done) {
    if (!Screen_) {
        return;
    }
    FrameLoop_.Idle([this] { RunFrame(); }, Done);
    // Until the next slot the thread waits for messages instead of turning idle events: the
    // frames keep their 25 ms, a key still ends the wait at once, and no processor is spent.
    FrameLoop_.WaitForNextFrame();
}

void TPikoraForm::RunFrame() {
    Screen_->MoveFlies();
    RenderFrame();
}

void TPikoraForm::RenderFrame() {
    if (!Screen_->BeginFrame()) {
        return;
    }
    DrawScene();
    Screen_->EndFrame();
}

void TPikoraForm::DrawScene() {
    Screen_->ClearFrame();
    // A key may end the run here; the frame is finished all the same.
    Application().ProcessMessages();
    Screen_->DrawPictures();
    Screen_->MoveBanner();
}
