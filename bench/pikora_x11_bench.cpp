// pikora on a real X server (a private Xvfb this benchmark starts and ends): from making the run
// to its first frame shown at 1920 x 1080, against one steady frame of the same run; and the
// processor the program uses at 40 frames a second on a 1024 x 768 screen, against a bare loop of
// ours that puts a picture of that size with XShmPutImage 40 times a second, the two taking turns.
//
// Run with --bare-loop SECONDS it is that bare loop (what the second benchmark starts).

#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "large_block_reuse.h"
#include "x11_display.h"
#include "x11_image.h"
#include "x11_run.h"

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

// An Xvfb of one size on a display number it chooses, its root painted; ended with the object.
class TPrivateDisplay {
  public:
    TPrivateDisplay(int Width, int Height) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            throw std::runtime_error("no pipe");
        }
        const std::string fd = std::to_string(pipeEnds[1]);
        const std::string screen = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
        std::vector<std::string> words{"Xvfb", "-displayfd", fd,    "-screen", "0",
                                       screen, "-nolisten",  "tcp", "-noreset"};
        std::vector<char*> arguments;
        for (std::string& word : words) {
            arguments.push_back(word.data());
        }
        arguments.push_back(nullptr);
        if (posix_spawnp(&Server_, "Xvfb", nullptr, nullptr, arguments.data(), environ) != 0) {
            throw std::runtime_error("cannot start Xvfb");
        }
        close(pipeEnds[1]);
        char number[16] = {};
        std::size_t got = 0;
        while (got < sizeof number - 1) {
            const ssize_t n = read(pipeEnds[0], number + got, 1);
            if (n <= 0 || number[got] == '\n') {
                break;
            }
            ++got;
        }
        close(pipeEnds[0]);
        number[got] = '\0';
        Name_ = std::string(":") + number;
        setenv("DISPLAY", Name_.c_str(), 1);
        // A desktop of one colour, kept after this client goes (-noreset).
        TX11Display display;
        XSetWindowBackground(display.Get(), display.Root(), 0x3366CC);
        XClearWindow(display.Get(), display.Root());
        XSync(display.Get(), False);
    }
    pid_t Server() const { return Server_; }
    ~TPrivateDisplay() {
        kill(Server_, SIGTERM);
        waitpid(Server_, nullptr, 0);
    }
    TPrivateDisplay(const TPrivateDisplay&) = delete;
    TPrivateDisplay& operator=(const TPrivateDisplay&) = delete;

  private:
    pid_t Server_ = 0;
    std::string Name_;
};

class TSteppedClock final : public IClock {
  public:
    std::uint32_t Now() override { return Time; }
    std::uint32_t Time = 1000;
};

std::filesystem::path Archive() {
    return std::filesystem::path(PIKORA_ASSETS_DIR) / "Pikora.qda";
}

void BenchStartToFirstFrame(benchmark::State& State) {
    const TPrivateDisplay screen(1920, 1080);
    const TPikoraOptions options;
    double startSeconds = 0;
    double firstSeconds = -1;
    for (auto _ : State) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library idiom
        TSteppedClock clock;
        const TClock::time_point start = TClock::now();
        {
            TX11Display display;
            TPikoraRun run(display, options, Archive(), clock);
            run.Start();
            const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
            startSeconds += seconds;
            if (firstSeconds < 0) {
                firstSeconds = seconds;
            }
            State.PauseTiming();
        }
        State.ResumeTiming();
    }
    // The baseline: steady frames of one run, flies about, as many as starts were measured.
    TSteppedClock clock;
    TX11Display display;
    TPikoraRun run(display, options, Archive(), clock);
    run.Start();
    for (int frame = 0; frame < 400; ++frame) {
        clock.Time += 25;
        run.Frame();
    }
    const TClock::time_point start = TClock::now();
    for (benchmark::IterationCount i = 0; i < State.iterations(); ++i) {
        clock.Time += 25;
        run.Frame();
    }
    const double frameSeconds = std::chrono::duration<double>(TClock::now() - start).count() /
                                static_cast<double>(State.iterations());
    State.counters["start_ms"] = 1000 * startSeconds / static_cast<double>(State.iterations());
    // The first start of the process, as a user's run has it: every buffer new to the process.
    State.counters["first_start_ms"] = 1000 * firstSeconds;
    State.counters["steady_frame_ms"] = 1000 * frameSeconds;
    State.counters["ratio_to_steady_frame"] =
        startSeconds / static_cast<double>(State.iterations()) / frameSeconds;
}
BENCHMARK(BenchStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The processor time a process has used so far, in seconds, to the nanosecond: the scheduler's
// count (/proc/PID/schedstat), finer than the clock ticks of the usage counters. 0 when the
// process is gone.
double RunSeconds(pid_t Process) {
    const std::string name = "/proc/" + std::to_string(Process) + "/schedstat";
    std::FILE* file = std::fopen(name.c_str(), "r");
    if (file == nullptr) {
        return 0;
    }
    unsigned long long nanoseconds = 0;
    const int got = std::fscanf(file, "%llu", &nanoseconds);
    std::fclose(file);
    return got == 1 ? static_cast<double>(nanoseconds) / 1e9 : 0;
}

// One turn of a program: its processor time while it runs steadily (from Settle seconds after
// its start for Seconds more), the whole run's from its start, and the X server's over the
// steady part (the server copies what a put hands it).
struct TTurn {
    double Steady = 0;
    double Whole = 0;
    double Server = 0;
};

TTurn RunTurn(const std::vector<std::string>& Words, const std::string& Home, pid_t Server,
              int Settle, int Seconds) {
    std::vector<std::string> words = Words;
    std::vector<char*> arguments;
    for (std::string& word : words) {
        arguments.push_back(word.data());
    }
    arguments.push_back(nullptr);
    setenv("HOME", Home.c_str(), 1);
    pid_t child = 0;
    if (posix_spawn(&child, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + Words[0]);
    }
    sleep(static_cast<unsigned>(Settle));
    const double childBefore = RunSeconds(child);
    const double serverBefore = RunSeconds(Server);
    sleep(static_cast<unsigned>(Seconds));
    TTurn turn;
    turn.Steady = RunSeconds(child) - childBefore;
    turn.Server = RunSeconds(Server) - serverBefore;
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto seconds = [](const timeval& T) {
        return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_usec) / 1e6;
    };
    turn.Whole = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return turn;
}

// Processor use at 40 frames a second is the running program's: each turn is measured from a
// second after the start, when the first frame has long been shown (the start has a benchmark of
// its own). The whole run's use, start included, and the use with the X server's work added are
// reported beside it.
void BenchProcessorUse(benchmark::State& State) {
    const TPrivateDisplay screen(1024, 768);
    // No settings: three flies and the banner, as a new user sees it.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / "pikora-x11-bench-home";
    std::filesystem::create_directories(home);
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        State.SkipWithError("cannot name this program");
        return;
    }
    // Thirty seconds of each, in short turns, so that the machine's own ups and downs fall on
    // both alike.
    constexpr int SettleSeconds = 1;
    constexpr int TurnSeconds = 5;
    constexpr int Turns = 6;
    TTurn pikora;
    TTurn bare;
    const auto add = [](TTurn& Sum, const TTurn& Turn) {
        Sum.Steady += Turn.Steady;
        Sum.Whole += Turn.Whole;
        Sum.Server += Turn.Server;
    };
    for (auto _ : State) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library idiom
        for (int turn = 0; turn < Turns; ++turn) {
            add(pikora, RunTurn({PIKORA_PROGRAM}, home.string(), screen.Server(), SettleSeconds,
                                TurnSeconds));
            add(bare,
                RunTurn({self, "--bare-loop", std::to_string(SettleSeconds + TurnSeconds + 1)},
                        home.string(), screen.Server(), SettleSeconds, TurnSeconds));
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    const double wall = double{Turns} * TurnSeconds * static_cast<double>(State.iterations());
    State.counters["pikora_cpu_percent"] = 100 * pikora.Steady / wall;
    State.counters["bare_loop_cpu_percent"] = 100 * bare.Steady / wall;
    State.counters["ratio_pikora_to_bare"] = pikora.Steady / bare.Steady;
    State.counters["ratio_whole_runs"] = pikora.Whole / bare.Whole;
    State.counters["ratio_with_x_server"] =
        (pikora.Steady + pikora.Server) / (bare.Steady + bare.Server);
}
BENCHMARK(BenchProcessorUse)->Unit(benchmark::kSecond)->Iterations(1);

// The bare loop: a window over the screen, one picture put into it 40 times a second, the waits
// in poll as pikora's are, until the time is up or SIGTERM comes.
int BareLoop(int Seconds) {
    signal(SIGTERM, [](int) { std::_Exit(0); });
    TX11Display display;
    XWindowAttributes root{};
    XGetWindowAttributes(display.Get(), display.Root(), &root);
    const auto width = static_cast<std::uint32_t>(root.width);
    const auto height = static_cast<std::uint32_t>(root.height);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window window =
        XCreateWindow(display.Get(), display.Root(), 0, 0, width, height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(display.Get(), window);
    const GC context = XCreateGC(display.Get(), window, 0, nullptr);
    TX11Image picture(display, width, height);
    std::vector<std::uint8_t> row(std::size_t{width} * 4, 0x80);
    for (std::uint32_t y = 0; y < height; ++y) {
        picture.SetRow(y, row.data(), width);
    }
    const TClock::time_point end = TClock::now() + std::chrono::seconds(Seconds);
    TClock::time_point next = TClock::now();
    while (TClock::now() < end) {
        picture.PutInto(window, context);
        next += std::chrono::milliseconds(25);
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(next - TClock::now());
        if (wait.count() > 0) {
            pollfd connection{ConnectionNumber(display.Get()), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(wait.count()));
            while (XPending(display.Get()) > 0) {
                XEvent event;
                XNextEvent(display.Get(), &event);
            }
        }
    }
    XFreeGC(display.Get(), context);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--bare-loop") == 0) {
        return BareLoop(std::atoi(argv[2]));
    }
    // As pikora's own start does.
    KeepLargeBlocksForReuse();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
