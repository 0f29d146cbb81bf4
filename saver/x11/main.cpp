// pikora: the saver as a Linux program on X11, full screen or as a screen saver daemon's module.
// Usage: pikora_command_line.h.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "dg_check_result.h"
#include "large_block_reuse.h"
#include "pikora_command_line.h"
#include "program_folder.h"
#include "text_conversion.h"
#include "x11_display.h"
#include "x11_run.h"

namespace {

void SayWhy(std::string_view Why) {
    std::fprintf(stderr, "pikora: %.*s\n", static_cast<int>(Why.size()), Why.data());
}

}  // namespace

int main(int argc, char** argv) {
    KeepLargeBlocksForReuse();
    const TPikoraParseResult parsed = ParsePikoraOptions(
        std::vector<std::string>(argv + 1, argv + argc), std::getenv("XSCREENSAVER_WINDOW"));
    if (!parsed.Ok) {
        SayWhy(parsed.Error);
        std::fputs(PikoraUsage, stderr);
        return 2;
    }
    if (parsed.Options.Help) {
        std::fputs(PikoraUsage, stdout);
        return 0;
    }
    // A failure of the device layer (a damaged archive, a picture it cannot load) ends the
    // program there: it says why, and the exit status says it failed. The X server takes the
    // window away with the connection.
    SetProgramExitCode(1);
    SetHaltReporter([](std::string_view Why) { SayWhy(Utf8FromCp932(Why)); });
    try {
        const std::filesystem::path archive = FindFlyArchive(ProgramFolder());
        TX11Display display;
        return RunPikora(display, parsed.Options, archive);
    } catch (const std::exception& failure) {
        SayWhy(failure.what());
        return 1;
    }
}
