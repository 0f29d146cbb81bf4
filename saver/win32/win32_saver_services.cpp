/*
 * Binds the saver's clock, sleeper and cursor to the multimedia timer and Win32 calls.
 */
#include "win32_saver_services.h"

#include <windows.h>

// After windows.h, which it needs.
#include <mmsystem.h>

#include <cstdint>

namespace {
constexpr UINT TimerResolutionMs = 1;
}  // namespace

TTimerResolution::TTimerResolution() {
    Take();
}

TTimerResolution::~TTimerResolution() {
    Release();
}

void TTimerResolution::Take() {
    if (!Active_) {
        // Active_ records whether the system granted the period, so Release calls timeEndPeriod
        // only after a timeBeginPeriod that succeeded.
        Active_ = timeBeginPeriod(TimerResolutionMs) == TIMERR_NOERROR;
    }
}

void TTimerResolution::Release() {
    if (Active_) {
        timeEndPeriod(TimerResolutionMs);
        Active_ = false;
    }
}

std::uint32_t TWin32Clock::Now() {
    return timeGetTime();
}

void TWin32MessageWait::Sleep(std::uint32_t Milliseconds) {
    // With no handles, only the timeout or input ends the wait; MWMO_INPUTAVAILABLE also ends it
    // for input already queued.
    MsgWaitForMultipleObjectsEx(0, nullptr, Milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

TPoint TWin32Cursor::CursorPos() {
    POINT position{};
    if (GetCursorPos(&position)) {
        Last_ = TPoint{position.x, position.y};
    }
    return Last_;
}
