// One frame of fly logic (ChaseFlies then UpdateFlies), five flies on 1920 x 1080, against the
// cheapest thing a frame could do with the same data: copy the five flies' records.
// The frame must not allocate; every allocation is counted (counted_allocations.h).

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>

#include "counted_allocations.h"
#include "fly.h"
#include "fly_pictures.h"
#include "random_generator.h"
#include "saver_environment.h"

namespace {

constexpr std::int32_t BenchFlies = 5;

class TVirtualClock final : public IClock {
  public:
    std::uint32_t Now() override { return Time; }
    std::uint32_t Time = 0;
};

class TFixedCursor final : public ICursor {
  public:
    // The middle of the screen, so landed flies there are chased now and then.
    TPoint CursorPos() override { return {960, 540}; }
};

// The saver's flies as a full-screen run has them, with a clock that moves one slot a frame.
class TFlyFrame {
  public:
    TFlyFrame()
        : Random_(20240601), Swarm_(Clock_, Random_, Cursor_, {1920, 1080}, DrawnFlyPictureSizes) {
        Swarm_.SetFlyCount(BenchFlies);
        Swarm_.StartFlyTimers();
    }

    void Run() {
        Clock_.Time += 25;
        Swarm_.ChaseFlies();
        Swarm_.UpdateFlies();
    }

    const TFlySwarm& Swarm() const { return Swarm_; }

  private:
    TVirtualClock Clock_;
    TRandomGenerator Random_;
    TFixedCursor Cursor_;
    TFlySwarm Swarm_;
};

// The baseline: the records, timers included, copied once.
struct TFlyCopy {
    std::array<TFly, BenchFlies> Flies;

    void CopyFrom(const TFlySwarm& Swarm) {
        for (std::size_t i = 0; i < BenchFlies; ++i) {
            Flies[i] = Swarm.Flies[i];
        }
    }
};

void CopyOnce(TFlyCopy& Copy, const TFlySwarm& Swarm) {
    Copy.CopyFrom(Swarm);
    benchmark::DoNotOptimize(Copy);
    benchmark::ClobberMemory();
}

using TClock = std::chrono::steady_clock;

void BenchCopyFlyRecords(benchmark::State& State) {
    TFlyFrame frame;
    TFlyCopy copy;
    for (auto _ : State) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library idiom
        CopyOnce(copy, frame.Swarm());
    }
}
BENCHMARK(BenchCopyFlyRecords);

void BenchFlyFrame(benchmark::State& State) {
    TFlyFrame frame;
    const std::uint64_t allocationsBefore = AllocationsSoFar();
    // About 40 minutes of frames first, so the flies have gone round their cycle many times
    // (chases included) before the measured frames, and all of it is counted.
    constexpr std::int64_t WarmUpFrames = 100000;
    for (std::int64_t i = 0; i < WarmUpFrames; ++i) {
        frame.Run();
    }

    const TClock::time_point frameStart = TClock::now();
    for (auto _ : State) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library idiom
        frame.Run();
        benchmark::ClobberMemory();
    }
    const TClock::time_point frameEnd = TClock::now();
    const std::uint64_t allocations = AllocationsSoFar() - allocationsBefore;

    // The baseline, the same number of times, right after.
    TFlyCopy copy;
    const TClock::time_point copyStart = TClock::now();
    for (benchmark::IterationCount i = 0; i < State.iterations(); ++i) {
        CopyOnce(copy, frame.Swarm());
    }
    const TClock::time_point copyEnd = TClock::now();

    const double frames = static_cast<double>(State.iterations() + WarmUpFrames);
    State.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    State.counters["ratio_to_copy"] = std::chrono::duration<double>(frameEnd - frameStart).count() /
                                      std::chrono::duration<double>(copyEnd - copyStart).count();
    if (allocations != 0) {
        State.SkipWithError("a frame of fly logic allocated");
    }
}
BENCHMARK(BenchFlyFrame);

}  // namespace

BENCHMARK_MAIN();
