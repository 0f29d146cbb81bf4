#include "win32_saver_services.h"

#include <windows.h>

// After windows.h, which it needs.
#include <mmsystem.h>

namespace {
constexpr UINT TimerResolutionMs = 1;
}  // namespace

TTimerResolution::TTimerResolution()
    : Active_(timeBeginPeriod(TimerResolutionMs) == TIMERR_NOERROR) {}

TTimerResolution::~TTimerResolution() {
    if (Active_) {
        timeEndPeriod(TimerResolutionMs);
    }
}

uint32_t TWin32Clock::Now() {
    return timeGetTime();
}

void TWin32MessageWait::Sleep(uint32_t Milliseconds) {
    MsgWaitForMultipleObjectsEx(0, nullptr, Milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

TPoint TWin32Cursor::CursorPos() {
    POINT position{};
    if (GetCursorPos(&position)) {
        Last_ = TPoint{position.x, position.y};
    }
    return Last_;
}
