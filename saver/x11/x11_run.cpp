#include "x11_run.h"

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <system_error>

#include "data_folder.h"
#include "documents_folder.h"
#include "fly_screen.h"
#include "frame_loop.h"
#include "soft_d3d9.h"
#include "soft_switches.h"
#include "text_conversion.h"
#include "x11_saver_window.h"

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
        if (XPending(Display_.Get()) > 0 || StopAsked != 0) {
            return;
        }
        pollfd connection{ConnectionNumber(Display_.Get()), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(Milliseconds));
    }

  private:
    TX11Display& Display_;
};

// The pointer in the window's coordinates.
class TX11Pointer final : public ICursor {
  public:
    TX11Pointer(TX11Display& Connection, const TX11SaverWindow& Window)
        : Display_(Connection), Window_(Window) {}
    TPoint CursorPos() override {
        Window root = None;
        Window child = None;
        int rootX = 0;
        int rootY = 0;
        int windowX = 0;
        int windowY = 0;
        unsigned buttons = 0;
        XQueryPointer(Display_.Get(), Display_.Root(), &root, &child, &rootX, &rootY, &windowX,
                      &windowY, &buttons);
        const TPoint origin = Window_.Origin();
        return TPoint{rootX - origin.X, rootY - origin.Y};
    }

  private:
    TX11Display& Display_;
    const TX11SaverWindow& Window_;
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
    throw TPikoraFailure("no fly archive: neither " + beside.string() + " nor " +
                         installed.string() + " exists");
}

int RunPikora(TX11Display& Connection, const TPikoraOptions& Options,
              const std::filesystem::path& Archive) {
    CatchStopSignals();
    TSteadyMsClock clock;
    TX11EventWait wait(Connection);
    TX11SaverWindow window(Connection, Options);
    TX11Pointer pointer(Connection, window);

    TSaverOverrides overrides;
    overrides.FlyCount = Options.Flies;
    if (Options.Message) {
        overrides.DengonText = Cp932FromUtf8(*Options.Message);
    }
    // A module's window may change its size: the saver is then made anew at the new size, as
    // a new run over a new picture.
    do {
        window.NoteSize();
        const TSize screen = window.ScreenSize();
        SoftHost().Adapter.DisplayWidth = static_cast<UINT>(screen.Width);
        SoftHost().Adapter.DisplayHeight = static_cast<UINT>(screen.Height);
        TFlyScreen saver(window, clock, pointer);
        window.Attach(saver);
        saver.FormCreate(
            TFlyScreenFolders{Archive.parent_path(), DataFolderIn(DocumentsFolder()), Archive},
            clock.Now(), overrides);
        SoftSetFrameSink(saver.DG().Device(), &window);
        // The first frame is ready before the window shows, so the screen never shows it empty.
        saver.RenderFrame();
        window.Show();

        TFrameLoop loop(clock, wait);
        while (!window.Closed() && !window.Resized() && StopAsked == 0) {
            window.ProcessMessages();
            bool done = false;
            loop.Idle([&saver] { saver.RunFrame(); }, done);
            loop.WaitForNextFrame();
        }
        SoftSetFrameSink(saver.DG().Device(), nullptr);
        window.Detach();
    } while (window.Resized() && !window.Closed() && StopAsked == 0);
    return 0;
}
