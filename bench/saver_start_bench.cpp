// The saver on the software device at 1920 x 1080, with the real fly archive: from making the
// saver object to its first presented frame, against one steady frame of the same saver in the
// same run; and a steady frame's allocations, which must be none. Global operator new is
// replaced here to count every allocation. Also a steady frame over two such monitors side by
// side against one over a single monitor, the two taking turns.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "counted_allocations.h"
#include "dg_bitmap.h"
#include "fly_screen.h"
#include "headless_fly_screen_window.h"
#include "soft_d3d9.h"
#include "soft_frame_sink.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr std::uint32_t ScreenWidth = 1920;
constexpr std::uint32_t ScreenHeight = 1080;

class TSteadyClock final : public IClock {
  public:
    std::uint32_t Now() override { return Time; }
    std::uint32_t Time = 1000;
};

class TStillCursor final : public ICursor {
  public:
    TPoint CursorPos() override { return TPoint{0, 0}; }
};

// A program folder with the real archive in PikoraData, for the length of the benchmark.
class TProgramFolder {
  public:
    TProgramFolder() {
        Path_ = std::filesystem::temp_directory_path() / "pikora-saver-start-bench";
        std::filesystem::create_directories(Path_ / "PikoraData");
        std::filesystem::copy_file(PIKORA_ASSETS_DIR "/Pikora.qda",
                                   Path_ / "PikoraData" / "Pikora.qda",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ~TProgramFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path_, ignored);
    }
    TProgramFolder(const TProgramFolder&) = delete;
    TProgramFolder& operator=(const TProgramFolder&) = delete;
    const std::filesystem::path& Path() const { return Path_; }

  private:
    std::filesystem::path Path_;
};

std::shared_ptr<const TDGMemoryBitmap> Desktop(std::uint32_t Width = ScreenWidth) {
    auto picture = std::make_shared<TDGMemoryBitmap>(Width, ScreenHeight);
    for (std::uint32_t y = 0; y < ScreenHeight; ++y) {
        for (std::uint32_t x = 0; x < Width; ++x) {
            picture->SetPixel(x, y, 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x80);
        }
    }
    return picture;
}

// A saver over the desktop, made and run to its first presented frame.
struct TSaverRun {
    TSaverRun(const std::filesystem::path& Program,
              const std::shared_ptr<const TDGMemoryBitmap>& Picture)
        : TSaverRun(Program, Picture,
                    TMonitorLayout(TSize{static_cast<std::int32_t>(ScreenWidth),
                                         static_cast<std::int32_t>(ScreenHeight)})) {}
    // Over these monitors; Picture covers their bounding box.
    TSaverRun(const std::filesystem::path& Program,
              const std::shared_ptr<const TDGMemoryBitmap>& Picture, TMonitorLayout Monitors)
        : Window(std::move(Monitors), Picture) {
        TSaverOutput output;
        output.Software.Frames = &Frames;
        Screen = std::make_unique<TFlyScreen>(Window, Clock, Cursor, output, TDGDebugOption{});
        // No data folder: the default settings, banner on, three flies.
        Screen->FormCreate(TFlyScreenFolders{Program, {}}, 1);
        while (Frames.FrameCount() == 0) {
            NextFrame();
        }
    }

    void NextFrame() {
        Clock.Time += 25;
        Screen->RunFrame();
    }

    TSteadyClock Clock;
    TStillCursor Cursor;
    THeadlessFlyScreenWindow Window;
    TSoftMemoryFrameSink Frames;
    std::unique_ptr<TFlyScreen> Screen;
};

void BenchSaverStartToFirstFrame(benchmark::State& State) {
    const TProgramFolder program;
    const std::shared_ptr<const TDGMemoryBitmap> desktop = Desktop();
    double startSeconds = 0;
    for (auto _ : State) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library idiom
        const TClock::time_point start = TClock::now();
        TSaverRun run(program.Path(), desktop);
        startSeconds += std::chrono::duration<double>(TClock::now() - start).count();
        State.PauseTiming();
        benchmark::DoNotOptimize(run.Frames.FrameCount());
        State.ResumeTiming();
    }

    // The baseline: steady frames of one saver, as many as starts were measured. Flies come
    // after 5 s of the saver's clock at the earliest, so run it well past that first.
    TSaverRun run(program.Path(), desktop);
    for (int frame = 0; frame < 2000; ++frame) {
        run.NextFrame();
    }
    const std::uint64_t allocationsBefore = AllocationsSoFar();
    const TClock::time_point start = TClock::now();
    for (benchmark::IterationCount i = 0; i < State.iterations(); ++i) {
        run.NextFrame();
    }
    const double frameSeconds = std::chrono::duration<double>(TClock::now() - start).count();
    const std::uint64_t allocations = AllocationsSoFar() - allocationsBefore;

    State.counters["ratio_to_steady_frame"] = startSeconds / frameSeconds;
    State.counters["allocs_per_steady_frame"] =
        static_cast<double>(allocations) / static_cast<double>(State.iterations());
}
BENCHMARK(BenchSaverStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// Steady frames over two 1920 x 1080 monitors side by side (the flies spread over both, the
// banner on the primary) against steady frames over one, in turns of 20 frames each.
void BenchFrameOverTwoMonitors(benchmark::State& State) {
    const TProgramFolder program;
    constexpr auto Width = static_cast<std::int32_t>(ScreenWidth);
    constexpr auto Height = static_cast<std::int32_t>(ScreenHeight);
    TSaverRun one(program.Path(), Desktop());
    TSaverRun two(
        program.Path(), Desktop(2 * ScreenWidth),
        TMonitorLayout(std::vector<TRect>{{0, 0, Width, Height}, {Width, 0, 2 * Width, Height}}));
    // Past the flies' first arrivals, as the start benchmark's baseline. The frames then go
    // nowhere: copying each out for a test to read is no part of the saver's frame.
    for (int frame = 0; frame < 2000; ++frame) {
        one.NextFrame();
        two.NextFrame();
    }
    for (TSaverRun* run : {&one, &two}) {
        SoftSetFrameSink(run->Screen->DG().Device(), nullptr);
    }
    constexpr int Turn = 20;
    const auto timeTurn = [](TSaverRun& Run) {
        const TClock::time_point start = TClock::now();
        for (int frame = 0; frame < Turn; ++frame) {
            Run.NextFrame();
        }
        return std::chrono::duration<double>(TClock::now() - start).count();
    };
    double oneSeconds = 0;
    double twoSeconds = 0;
    for (auto _ : State) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library idiom
        twoSeconds += timeTurn(two);
        State.PauseTiming();
        oneSeconds += timeTurn(one);
        State.ResumeTiming();
    }
    const auto frames = static_cast<double>(State.iterations() * Turn);
    State.counters["ms_per_frame_one_monitor"] = 1000 * oneSeconds / frames;
    State.counters["ms_per_frame_two_monitors"] = 1000 * twoSeconds / frames;
    State.counters["ratio_two_to_one"] = twoSeconds / oneSeconds;
}
BENCHMARK(BenchFrameOverTwoMonitors)->Unit(benchmark::kMillisecond)->Iterations(25);

}  // namespace

BENCHMARK_MAIN();
