#pragma once
// The simulator's outside world: a clock that moves only when told, a sleep that moves it, and a
// cursor that stays where it is put.

#include <cstdint>

#include "saver_environment.h"

class TVirtualClock final : public IClock {
  public:
    std::uint32_t Now() override { return Time; }
    std::uint32_t Time = 0;
};

class TVirtualSleeper final : public ISleeper {
  public:
    explicit TVirtualSleeper(TVirtualClock& Clock) : Clock_(Clock) {}
    void Sleep(std::uint32_t Milliseconds) override { Clock_.Time += Milliseconds; }

  private:
    TVirtualClock& Clock_;
};

class TVirtualCursor final : public ICursor {
  public:
    TPoint CursorPos() override { return Position; }
    TPoint Position;
};
