#include "pikora_form.h"

#include "fly_pictures.h"

namespace {
// The number of flies until the settings are read.
constexpr int32_t DefaultFlyCount = 3;
}  // namespace

TPikoraForm::TPikoraForm(TApplication& Application)
    : TForm(Application, L"TPikoraForm"),
      FrameLoop_(Clock_, Sleeper_),
      ApplicationEvents1_(Application) {
    SetCaption(L"PikoraForm");
    SetBorderStyle(bsNone);
    SetColor(RGB(0, 0, 0));
    SetBounds(0, 0, 300, 200);
    ApplicationEvents1_.OnIdle = [this](bool& Done) { ApplicationEvents1Idle(Done); };
}

void TPikoraForm::FormCreate() {
    // The primary screen only, in real pixels (the program is per-monitor DPI aware).
    const TSize screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SetBounds(0, 0, screen.Width, screen.Height);

    Random_.emplace(Clock_.Now());
    Flies_.emplace(Clock_, *Random_, Cursor_, screen, DrawnFlyPictureSizes);
    Flies_->SetFlyCount(DefaultFlyCount);
    Flies_->StartFlyTimers();
}

void TPikoraForm::FormKeyDown(WORD& /*Key*/) {
    // Only a password in force gives a key-down meaning (Delete forgets what was typed).
}

void TPikoraForm::FormKeyPress(wchar_t& /*Key*/) {
    // No password exists yet: any key that yields a character ends the saver.
    Close();
}

void TPikoraForm::ApplicationEvents1Idle(bool& Done) {
    if (!Flies_) {
        return;
    }
    FrameLoop_.Idle(
        [this] {
            Flies_->ChaseFlies();
            Flies_->UpdateFlies();
            RenderFrame();
        },
        Done);
}

void TPikoraForm::RenderFrame() {
    // Nothing is drawn yet: the window's black background stands for the frame.
}
