#pragma once
// The saver's frame pacing: run from the application's idle event, a frame at most every 25 ms,
// then sleep until 3 ms before the next slot and hand the rest back to the message loop. While
// the display is off it rests: no frames, and no waits of its own.

#include <cstdint>
#include <type_traits>

#include "display_state.h"
#include "saver_environment.h"

constexpr std::uint32_t FramePeriodMs = 25;
constexpr std::uint32_t FrameSleepMarginMs = 3;

class TFrameLoop {
  public:
    // SleepMarginMs: how long before the next slot the sleep after a frame ends, for a sleep that
    // may overrun by a timer tick; a sleep that wakes on time (poll on Linux) needs none, and
    // then each frame costs one wake-up.
    TFrameLoop(IClock& Clock, ISleeper& Sleeper, std::uint32_t SleepMarginMs = FrameSleepMarginMs)
        : Clock_(Clock), Sleeper_(Sleeper), SleepMarginMs_(SleepMarginMs) {}

    // One idle event. Runs RunFrame (chase, update, draw) when a new slot has begun; a RunFrame
    // that returns a number says how many milliseconds after its start the next slot begins
    // (FramePeriodMs otherwise). While the display shows, Done is always set false, so the
    // application raises the idle event again as soon as its message queue is empty. While it is
    // off nothing runs and Done is left as it came, so the application waits for its next
    // message. Returns whether a frame ran.
    template <typename TRunFrame>
    bool Idle(TRunFrame&& RunFrame, bool& Done) {
        if (!Drawing()) {
            return false;
        }
        Done = false;
        if (ElapsedMs(Clock_.Now(), LastFrameTime) < PeriodMs_) {
            return false;
        }
        LastFrameTime = Clock_.Now();
        if constexpr (std::is_void_v<std::invoke_result_t<TRunFrame>>) {
            RunFrame();
            PeriodMs_ = FramePeriodMs;
        } else {
            PeriodMs_ = static_cast<std::uint32_t>(RunFrame());
        }
        SleepUntilNextSlot();
        return true;
    }

    // How long until an idle event would run a frame: 0 when one is due.
    std::uint32_t MsUntilNextFrame() {
        const std::uint32_t elapsed = ElapsedMs(Clock_.Now(), LastFrameTime);
        return elapsed < PeriodMs_ ? PeriodMs_ - elapsed : 0;
    }

    // After an idle event: sleeps until the next frame is due, if it is not yet. With a sleep
    // that ends when a message arrives (the Windows program's), the thread waits for its
    // messages instead of turning idle events through the last milliseconds of a slot.
    void WaitForNextFrame() {
        if (!Drawing()) {
            return;
        }
        if (const std::uint32_t left = MsUntilNextFrame(); left > 0) {
            Sleeper_.Sleep(left);
        }
    }

    // What the system last said of the display; on until it says otherwise. When the display
    // shows again after being off, the next idle event draws at once: the flies have moved on by
    // the clock meanwhile, and the picture should say so without waiting out a slot.
    void SetDisplayState(TDisplayState State);
    bool Drawing() const { return DisplayShows(Display_); }

    // Start of the last frame; 0 before the first, so that the first idle event draws at once.
    std::uint32_t LastFrameTime = 0;

  private:
    void SleepUntilNextSlot();

    IClock& Clock_;
    ISleeper& Sleeper_;
    std::uint32_t SleepMarginMs_;
    std::uint32_t PeriodMs_ = FramePeriodMs;  // from the last frame's start to the next's
    TDisplayState Display_ = dsOn;
};
