#include "pikora_command_line.h"

#include <charconv>
#include <cstdint>

#include "settings_file.h"

const char* const PikoraUsage =
    "usage: pikora [--flies N] [--message TEXT]\n"
    "       pikora (--window-id ID | -root) [--flies N] [--message TEXT]\n"
    "Flies land on a picture of your desktop; a key ends it (or the password, when one is set).\n"
    "With --window-id, $XSCREENSAVER_WINDOW or -root it draws into that window as a screen\n"
    "saver module; -root is the daemon's window when $XSCREENSAVER_WINDOW names one, else the\n"
    "root window. --flies (0 to 100) and --message override the settings for this run.\n";

std::optional<std::uint64_t> ParseWindowId(const std::string& Text) {
    const bool hex = Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X');
    const char* first = Text.data() + (hex ? 2 : 0);
    const char* last = Text.data() + Text.size();
    std::uint64_t id = 0;
    const auto [end, error] = std::from_chars(first, last, id, hex ? 16 : 10);
    // X resource IDs have 29 bits; anything larger is no window.
    constexpr std::uint64_t LargestId = (std::uint64_t{1} << 29) - 1;
    if (first == last || error != std::errc() || end != last || id == 0 || id > LargestId) {
        return std::nullopt;
    }
    return id;
}

TPikoraParseResult ParsePikoraOptions(const std::vector<std::string>& Arguments,
                                      const char* XScreenSaverWindow) {
    TPikoraParseResult result;
    TPikoraOptions& options = result.Options;
    bool windowGiven = false;
    const auto fail = [&result](std::string Why) {
        result.Ok = false;
        result.Error = std::move(Why);
        return result;
    };
    for (std::size_t i = 0; i < Arguments.size(); ++i) {
        const std::string& argument = Arguments[i];
        const auto value = [&]() -> const std::string* {
            return i + 1 < Arguments.size() ? &Arguments[++i] : nullptr;
        };
        if (argument == "--help" || argument == "-h") {
            options.Help = true;
        } else if (argument == "--window-id" || argument == "-window-id") {
            const std::string* text = value();
            if (text == nullptr) {
                return fail(argument + " needs a window ID");
            }
            const std::optional<std::uint64_t> id = ParseWindowId(*text);
            if (!id) {
                return fail("not a window ID: " + *text);
            }
            options.Mode = pmWindow;
            options.WindowId = *id;
            windowGiven = true;
        } else if (argument == "-root" || argument == "--root") {
            if (!windowGiven) {
                options.Mode = pmRoot;
            }
        } else if (argument == "--flies" || argument == "-flies") {
            const std::string* text = value();
            std::int32_t flies = -1;
            if (text == nullptr) {
                return fail(argument + " needs a number");
            }
            const auto [end, error] =
                std::from_chars(text->data(), text->data() + text->size(), flies);
            if (error != std::errc() || end != text->data() + text->size() || flies < 0 ||
                flies > MaxSaverFlyCount) {
                return fail("the number of flies must be 0 to " + std::to_string(MaxSaverFlyCount) +
                            ": " + *text);
            }
            options.Flies = flies;
        } else if (argument == "--message" || argument == "-message") {
            const std::string* text = value();
            if (text == nullptr) {
                return fail(argument + " needs a text");
            }
            options.Message = *text;
        } else {
            return fail("unknown option: " + argument);
        }
    }
    // The virtual root, as a daemon's modules have always read -root: the window the daemon
    // hands over covers the real root, and what is drawn beneath it is never seen.
    if (!windowGiven && XScreenSaverWindow != nullptr && *XScreenSaverWindow != '\0') {
        const std::optional<std::uint64_t> id = ParseWindowId(XScreenSaverWindow);
        if (!id) {
            return fail(std::string("XSCREENSAVER_WINDOW is not a window ID: ") +
                        XScreenSaverWindow);
        }
        options.Mode = pmWindow;
        options.WindowId = *id;
    }
    result.Ok = true;
    return result;
}
