#pragma once
// Test doubles for the saver's outside world: a clock the test sets, a random source that
// answers only the draws the test expects, a cursor that stays where it is put and a sleeper
// that records what it was asked to do.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "saver_environment.h"

class TScriptedClock final : public IClock {
  public:
    explicit TScriptedClock(std::uint32_t Start = 0) : Time(Start) {}
    std::uint32_t Now() override { return Time; }
    std::uint32_t Time;
};

// Each queued draw names the n it expects, so a draw made in the wrong order, a draw too many
// or a draw with the wrong range fails the test where it happens.
class TScriptedRandom final : public IRandom {
  public:
    struct TDraw {
        std::int32_t N;
        std::int32_t Value;
    };

    void Queue(std::int32_t N, std::int32_t Value) { Draws_.push_back({N, Value}); }

    std::int32_t Random(std::int32_t N) override {
        ++Calls;
        if (Draws_.empty()) {
            ADD_FAILURE() << "unexpected draw Random(" << N << "): nothing was queued";
            return 0;
        }
        const TDraw draw = Draws_.front();
        Draws_.pop_front();
        EXPECT_EQ(N, draw.N) << "draw " << Calls << " asked for the wrong range";
        return draw.Value;
    }

    std::size_t Left() const { return Draws_.size(); }
    int Calls = 0;

  private:
    std::deque<TDraw> Draws_;
};

class TFixedCursor final : public ICursor {
  public:
    TPoint CursorPos() override { return Position; }
    TPoint Position;
};

// Records every sleep; with a clock attached it also lets that much time pass, as a real sleep
// would.
class TRecordingSleeper final : public ISleeper {
  public:
    explicit TRecordingSleeper(TScriptedClock* Clock = nullptr) : Clock_(Clock) {}

    void Sleep(std::uint32_t Milliseconds) override {
        Sleeps.push_back(Milliseconds);
        if (Clock_ != nullptr) {
            Clock_->Time += Milliseconds;
        }
    }

    std::vector<std::uint32_t> Sleeps;

  private:
    TScriptedClock* Clock_;
};
