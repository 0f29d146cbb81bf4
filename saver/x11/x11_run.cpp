#include "x11_run.h"

#include <signal.h>

#include <chrono>
#include <csignal>
#include <system_error>

#include "data_folder.h"
#include "documents_folder.h"
#include "fly_screen.h"
#include "frame_loop.h"
#include "large_block_reuse.h"
#include "text_conversion.h"

namespace {

// Set by SIGTERM and SIGINT: a daemon ending its module, or Ctrl+C in the shell. Signals are
// the process's, so the flag is too.
volatile std::sig_atomic_t StopAsked = 0;

void AskToStop(int) {
    StopAsked = 1;
}

// Without SA_RESTART, so that a wait in poll ends at once.
void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = AskToStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

class TSteadyMsClock final : public IClock {
  public:
    std::uint32_t Now() override {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
};

// Waits for the next frame's slot in poll on the X connection: an event (a key) ends the wait.
class TX11EventWait final : public ISleeper {
  public:
    explicit TX11EventWait(TX11Display& Connection) : Display_(Connection) {}
    void Sleep(std::uint32_t Milliseconds) override {
        // (Every request is out by now: a put flushes itself, the rest wait for replies.)
        if (StopAsked == 0) {
            Display_.WaitForInput(static_cast<int>(Milliseconds));
        }
    }

  private:
    TX11Display& Display_;
};

}  // namespace

std::filesystem::path FindFlyArchive(const std::filesystem::path& ProgramFolder) {
    const std::filesystem::path beside = ProgramFolder / "PikoraData" / "Pikora.qda";
    const std::filesystem::path installed =
        (ProgramFolder / ".." / "share" / "pikora" / "Pikora.qda").lexically_normal();
    std::error_code error;
    for (const std::filesystem::path& archive : {beside, installed}) {
        if (std::filesystem::is_regular_file(archive, error)) {
            return archive;
        }
    }
    throw EPikoraFailure("no fly archive: neither " + beside.string() + " nor " +
                         installed.string() + " exists");
}

TSaverOverrides OverridesOf(const TPikoraOptions& Options) {
    TSaverOverrides overrides;
    overrides.FlyCount = Options.Flies;
    if (Options.Message) {
        overrides.DengonText = Cp932FromUtf8(*Options.Message);
    }
    return overrides;
}

TPoint TX11Pointer::CursorPos() {
    const TPoint origin = Window_.Origin();
    if (Asked_) {
        return TPoint{Asked_->X - origin.X, Asked_->Y - origin.Y};
    }
    Window root = None;
    Window child = None;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned buttons = 0;
    XQueryPointer(Display_.Get(), Display_.Root(), &root, &child, &rootX, &rootY, &windowX,
                  &windowY, &buttons);
    if (Window_.FullScreen()) {
        // Over the window it cannot move without a motion event saying so.
        Asked_ = TPoint{rootX, rootY};
    }
    return TPoint{rootX - origin.X, rootY - origin.Y};
}

TPikoraRun::TPikoraRun(TX11Display& Connection, const TPikoraOptions& Options,
                       std::filesystem::path Archive, IClock& Clock)
    : Archive_(std::move(Archive)),
      Overrides_(OverridesOf(Options)),
      Clock_(Clock),
      Window_(Connection, Options),
      Pointer_(Connection, Window_) {}

TPikoraRun::~TPikoraRun() {
    Stop();
}

void TPikoraRun::Start() {
    Window_.NoteSize();
    const TSize screen = Window_.ScreenSize();
    // The desktop's texture, its copy while the device is made again and the texture made again
    // (the back buffer takes the first's place): pages made at once for three of the screen.
    PrefaultHeap(3 * std::size_t{4} * static_cast<std::size_t>(screen.Width) *
                 static_cast<std::size_t>(screen.Height));
    Saver_ = std::make_unique<TFlyScreen>(Window_, Clock_, Pointer_, Window_.Output());
    Window_.Attach(*Saver_);
    Saver_->FormCreate(
        TFlyScreenFolders{Archive_.parent_path(), DataFolderIn(DocumentsFolder()), Archive_},
        Clock_.Now(), Overrides_);
    // The first frame is ready before the window shows, so the screen never shows it empty.
    Saver_->RenderFrame();
    Window_.Show();
}

void TPikoraRun::TakeEvents() {
    Window_.ProcessMessages();
    if (Window_.Resized() && !Window_.Closed()) {
        Window_.NoteSize();
        Saver_->Resize();
    }
}

std::uint32_t TPikoraRun::Frame() {
    TakeEvents();
    return Saver_->RunFrame();
}

void TPikoraRun::Stop() {
    if (Saver_) {
        Window_.Detach();
        Saver_.reset();
    }
}

int RunPikora(TX11Display& Connection, const TPikoraOptions& Options,
              const std::filesystem::path& Archive) {
    CatchStopSignals();
    TSteadyMsClock clock;
    TX11EventWait wait(Connection);
    TPikoraRun run(Connection, Options, Archive, clock);
    run.Start();
    // poll wakes on time to the millisecond: the sleep after a frame goes to the next slot.
    TFrameLoop loop(clock, wait, 0);
    while (StopAsked == 0) {
        // Whatever woke the sleep (a key, the pointer, a new size, the slot) is taken first.
        run.TakeEvents();
        if (run.Window().Closed()) {
            break;
        }
        bool done = false;
        loop.Idle([&run] { return run.Saver().RunFrame(); }, done);
        loop.WaitForNextFrame();
    }
    run.Stop();
    return 0;
}
