#pragma once
// One run of the Linux program on an open display: the saver made, shown and run frame by frame
// until a key, the password, a signal or the daemon ends it.

#include <filesystem>

#include "pikora_command_line.h"
#include "x11_display.h"

// Where the fly archive is: PikoraData/Pikora.qda beside the program, else
// ../share/pikora/Pikora.qda from it (the installed layout). Throws TPikoraFailure naming both
// when neither exists.
std::filesystem::path FindFlyArchive(const std::filesystem::path& ProgramFolder);

// Runs until the end; returns the exit status. Throws TPikoraFailure on a failure of X.
int RunPikora(TX11Display& Connection, const TPikoraOptions& Options,
              const std::filesystem::path& Archive);
