#pragma once
// The Linux program's command line and environment, read without touching the process so tests
// can feed them.
//
//   pikora [--flies N] [--message TEXT]                       full screen, as vu.scr /s
//   pikora (--window-id ID | -window-id ID | -root | --root) [--flies N] [--message TEXT]
//
// The second form, or $XSCREENSAVER_WINDOW set, is a module of a screen saver daemon: the saver
// draws into the window it is handed (ID decimal or 0x hexadecimal), or into the virtual root
// (-root: the daemon's window in $XSCREENSAVER_WINDOW, else the root window), and leaves input
// and locking to the daemon. An explicit window ID wins over both. --flies and --message
// override Settei.ini for this run; TEXT is UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum TPikoraMode : std::uint8_t {
    pmFullScreen,  // its own window over every monitor; keys and the password end it
    pmWindow,      // into the window WindowId, no input
    pmRoot,        // into the root window, no input
};

struct TPikoraOptions {
    TPikoraMode Mode = pmFullScreen;
    std::uint64_t WindowId = 0;
    std::optional<std::int32_t> Flies;   // 0 to MaxSaverFlyCount
    std::optional<std::string> Message;  // UTF-8
    bool Help = false;
};

struct TPikoraParseResult {
    bool Ok = false;
    TPikoraOptions Options;
    std::string Error;  // why not, when not Ok
};

// Arguments without the program's name; XScreenSaverWindow is $XSCREENSAVER_WINDOW (null when
// unset), which only an explicit --window-id overrides.
TPikoraParseResult ParsePikoraOptions(const std::vector<std::string>& Arguments,
                                      const char* XScreenSaverWindow);

// A window ID as X hands it over: decimal, or hexadecimal after 0x; nothing for anything else,
// 0 or a value no window ID can have.
std::optional<std::uint64_t> ParseWindowId(const std::string& Text);

// What --help prints.
extern const char* const PikoraUsage;
