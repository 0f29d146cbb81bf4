#pragma once
// What the fly logic and the frame loop take from the outside world. They are passed in, so
// that tests and the simulator drive the saver frame by frame without a window or a real
// clock, and the Windows program binds them to timeGetTime, Sleep and the mouse.

#include <cstdint>

#include "geometry.h"

// The system's millisecond counter: unsigned 32-bit, wraps after about 49.7 days.
class IClock {
  public:
    virtual ~IClock() = default;
    virtual std::uint32_t Now() = 0;
};

// The run's single pseudo-random generator.
class IRandom {
  public:
    virtual ~IRandom() = default;
    // Uniform on 0 .. N - 1; 0 when N <= 0, so that a tiny screen cannot break a draw.
    virtual std::int32_t Random(std::int32_t N) = 0;
};

class ISleeper {
  public:
    virtual ~ISleeper() = default;
    virtual void Sleep(std::uint32_t Milliseconds) = 0;
};

// Mouse cursor position in screen pixels.
class ICursor {
  public:
    virtual ~ICursor() = default;
    virtual TPoint CursorPos() = 0;
};

// The length of time from Start to Now: the absolute value of the difference taken as a signed
// 32-bit number, so that a period spanning the clock's wrap is still measured correctly.
inline std::uint32_t ElapsedMs(std::uint32_t Now, std::uint32_t Start) {
    const std::uint32_t forward = Now - Start;
    return static_cast<std::int32_t>(forward) < 0 ? Start - Now : forward;
}
