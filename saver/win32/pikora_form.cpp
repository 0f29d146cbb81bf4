#include "pikora_form.h"

#include <string>

#include "cp932.h"
#include "data_folder.h"
#include "documents_folder.h"
#include "forms/application.h"
#include "monitor_dpi.h"
#include "program_folder.h"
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

TMonitorLayout TPikoraFormBinding::Monitors() {
    // The primary's corner is the virtual screen's 0,0.
    return TMonitorLayout(ScreenSize(),
                          MonitorDpi(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY)));
}

std::unique_ptr<IDGBitmap> TPikoraFormBinding::CaptureScreen() {
    const TSize screen = ScreenSize();
    return CapturePrimaryScreen(screen.Width, screen.Height);
}

void TPikoraFormBinding::CoverScreen(TSize Screen) {
    Form_.SetBounds(0, 0, Screen.Width, Screen.Height);
}

void TPikoraFormBinding::ProcessMessages() {
    Form_.Application().ProcessMessages();
}

void TPikoraFormBinding::Close() {
    Form_.Close();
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
    Screen_->RenderFrame();
    DisplayPower_.emplace(Handle(), FrameLoop_, TimerResolution_);
    SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void TPikoraForm::FormDestroy() {
    // Everything the device holds, and the device, go while the window still exists.
    Screen_.reset();
}

void TPikoraForm::FormKeyDown(WORD& Key) {
    if (Screen_) {
        Screen_->FormKeyDown(Key);
    }
}

void TPikoraForm::FormKeyPress(wchar_t& Key) {
    if (Screen_) {
        // The character as the saver keeps typed keys: its code page 932 bytes.
        Screen_->FormKeyPress(Cp932FromCodePoints(std::u32string(1, static_cast<char32_t>(Key))));
    }
}

void TPikoraForm::FormCloseQuery(bool& CanClose) {
    if (Screen_) {
        Screen_->FormCloseQuery(CanClose);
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
    if (Message == WM_DISPLAYCHANGE && Screen_) {
        Screen_->FormDisplayChange();
    }
    return TForm::WindowProc(Message, WParam, LParam);
}

void TPikoraForm::ApplicationEvents1Idle(bool& Done) {
    if (!Screen_) {
        return;
    }
    FrameLoop_.Idle([this] { Screen_->RunFrame(); }, Done);
    // Until the next slot the thread waits for messages instead of turning idle events: the
    // frames keep their 25 ms, a key still ends the wait at once, and no processor is spent.
    FrameLoop_.WaitForNextFrame();
}
