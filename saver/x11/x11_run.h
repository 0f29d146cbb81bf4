#pragma once
// One run of the Linux program on an open display: the saver made, shown and run frame by frame
// until a key, the password, a signal or the daemon ends it.

#include <filesystem>
#include <memory>
#include <optional>

#include "fly_screen.h"
#include "pikora_command_line.h"
#include "saver_environment.h"
#include "x11_display.h"
#include "x11_saver_window.h"

// The pointer in the virtual screen's coordinates, asked of the server: for a module's window,
// which gets no input, each time; full screen once, until the window's motion events tell the
// saver where it is.
class TX11Pointer final : public ICursor {
  public:
    TX11Pointer(TX11Display& Connection, const TX11SaverWindow& Window)
        : Display_(Connection), Window_(Window) {}
    TPoint CursorPos() override;

  private:
    TX11Display& Display_;
    const TX11SaverWindow& Window_;
    std::optional<TPoint> Asked_;  // full screen: the answer while no motion has come
};

// The saver in its window, made and shown, run a frame at a time: what RunPikora paces, and
// what a benchmark times.
class TPikoraRun {
  public:
    // Throws EPikoraFailure when the window to draw into does not exist.
    TPikoraRun(TX11Display& Connection, const TPikoraOptions& Options,
               std::filesystem::path Archive, IClock& Clock);
    ~TPikoraRun();
    TPikoraRun(const TPikoraRun&) = delete;
    TPikoraRun& operator=(const TPikoraRun&) = delete;

    // The saver made at the window's size over a new desktop picture, its first frame shown.
    void Start();
    // The events waiting, then a module's new size, if any, given to the saver.
    void TakeEvents();
    // One frame as the frame loop runs it: the events waiting, then chase, move, draw, present.
    // Returns the milliseconds to the next frame's start.
    std::uint32_t Frame();
    // The saver gone; the window stays.
    void Stop();

    TX11SaverWindow& Window() { return Window_; }
    TFlyScreen& Saver() { return *Saver_; }

  private:
    std::filesystem::path Archive_;
    TSaverOverrides Overrides_;
    IClock& Clock_;
    TX11SaverWindow Window_;
    TX11Pointer Pointer_;
    std::unique_ptr<TFlyScreen> Saver_;
};

// Where the fly archive is: PikoraData/Pikora.qda beside the program, else
// ../share/pikora/Pikora.qda from it (the installed layout). Throws EPikoraFailure naming both
// when neither exists.
std::filesystem::path FindFlyArchive(const std::filesystem::path& ProgramFolder);

// Runs until the end; returns the exit status. Throws EPikoraFailure on a failure of X.
int RunPikora(TX11Display& Connection, const TPikoraOptions& Options,
              const std::filesystem::path& Archive);
