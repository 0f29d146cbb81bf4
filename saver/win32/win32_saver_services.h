#pragma once
// The world as the fly logic and the frame loop see it, on Windows: the multimedia clock,
// the wait for messages and the mouse cursor.

#include <cstdint>

#include "saver_environment.h"

// Asks for a 1 ms timer resolution for as long as it lives, so that timeGetTime moves in 1 ms
// steps and Sleep wakes on time. The finer resolution costs the whole system power, so while
// nothing is drawn it can be given back and taken again.
class TTimerResolution {
  public:
    TTimerResolution();
    ~TTimerResolution();
    TTimerResolution(const TTimerResolution&) = delete;
    TTimerResolution& operator=(const TTimerResolution&) = delete;

    // Each does nothing when the resolution is already held, or already given back.
    void Take();
    void Release();
    // Whether the system granted the resolution and it has not been given back.
    bool Held() const { return Active_; }

  private:
    bool Active_ = false;
};

class TWin32Clock final : public IClock {
  public:
    std::uint32_t Now() override;
};

// A sleep that is a wait for the thread's messages: it ends early when a message arrives, so a
// key is handled at once, and the thread uses no processor while it waits.
class TWin32MessageWait final : public ISleeper {
  public:
    void Sleep(std::uint32_t Milliseconds) override;
};

class TWin32Cursor final : public ICursor {
  public:
    // The last known position when the system cannot tell (a secure desktop, for one), so that
    // a failure never looks like the mouse jumping to a corner.
    TPoint CursorPos() override;

  private:
    TPoint Last_;
};
