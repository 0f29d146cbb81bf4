#include "desktop_image_helper.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

constexpr std::string_view HelperName = "xscreensaver-getimage";
// Where Debian keeps the daemon's helpers, off the PATH.
constexpr std::string_view HelperFolder = "/usr/libexec/xscreensaver";
// A snapshot comes at once; an image from disk may take a moment to load and scale.
constexpr int HelperWaitMs = 8000;

bool IsProgram(const std::filesystem::path& Path) {
    std::error_code error;
    return std::filesystem::is_regular_file(Path, error) && access(Path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::filesystem::path> FindDesktopImageHelper() {
    if (const char* path = std::getenv("PATH"); path != nullptr) {
        std::string_view folders = path;
        while (!folders.empty()) {
            const std::size_t colon = folders.find(':');
            const std::string_view folder = folders.substr(0, colon);
            if (!folder.empty()) {
                const std::filesystem::path candidate = std::filesystem::path(folder) / HelperName;
                if (IsProgram(candidate)) {
                    return candidate;
                }
            }
            folders =
                colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        }
    }
    const std::filesystem::path beside = std::filesystem::path(HelperFolder) / HelperName;
    if (IsProgram(beside)) {
        return beside;
    }
    return std::nullopt;
}

bool RunDesktopImageHelper(TX11Display& Connection, const std::filesystem::path& Helper, Window For,
                           Pixmap Into) {
    // The pixmap must exist on the server before another client names it.
    XSync(Connection.Get(), False);
    // The IDs go as numbers in their own arguments: no shell ever reads them.
    std::string program = Helper.string();
    std::string window = std::to_string(For);
    std::string pixmap = std::to_string(Into);
    char* arguments[] = {program.data(), window.data(), pixmap.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) {
        return false;
    }
    for (int waited = 0; waited < HelperWaitMs; waited += 10) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) {
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (ended < 0) {
            return false;
        }
        struct timespec pause {
            0, 10'000'000
        };
        nanosleep(&pause, nullptr);
    }
    // Taking too long: the saver goes on with the root window's picture.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return false;
}
