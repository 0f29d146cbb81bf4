#include "frame_loop.h"

#include <cstdint>

void TFrameLoop::SleepUntilNextSlot() {
    const std::uint32_t now = Clock_.Now();
    // When the clock has wrapped past the frame's start there is no sleep.
    if (now < LastFrameTime) {
        return;
    }
    const std::int64_t left = std::int64_t{LastFrameTime} + PeriodMs_ - now;
    if (left > SleepMarginMs_) {
        Sleeper_.Sleep(static_cast<std::uint32_t>(left - SleepMarginMs_));
    }
}

void TFrameLoop::SetDisplayState(TDisplayState State) {
    const bool wasDrawing = Drawing();
    Display_ = State;
    if (!wasDrawing && Drawing()) {
        // A full slot ago, whatever the clock did while the display was off (it may have wrapped
        // to just after the last frame).
        LastFrameTime = Clock_.Now() - PeriodMs_;
    }
}
