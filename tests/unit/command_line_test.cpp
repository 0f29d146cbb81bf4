/*
 * Table-driven tests of command-line splitting, of choosing the startup mode and of parsing the
 * preview handle. Each test walks its own table of cases and prints the input text with any
 * failure. The mode test feeds ChooseStartupMode the output of SplitCommandLine, so a splitting
 * fault also shows up there.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "command_line.h"
#include "startup_mode.h"

namespace {

// Tabs count as blanks. A quote may begin in the middle of an argument and joins its pieces, so
// a"b c"d gives "ab cd". An empty pair of quotes gives an empty argument, and an unterminated
// quote runs to the end of the line.
TEST(SplitCommandLine, SplitsAtBlanksAndHonoursQuotes) {
    const struct {
        const char* Line;
        std::vector<std::string> Arguments;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"vu.scr", {"vu.scr"}},
        {"vu.scr /s", {"vu.scr", "/s"}},
        {"  vu.scr\t /p   1234 ", {"vu.scr", "/p", "1234"}},
        {"\"C:\\Program Files\\vu.scr\" /c:42", {"C:\\Program Files\\vu.scr", "/c:42"}},
        {"vu.scr \"/c 42\"", {"vu.scr", "/c 42"}},
        {"vu.scr a\"b c\"d", {"vu.scr", "ab cd"}},
        {"vu.scr \"\" /s", {"vu.scr", "", "/s"}},
        {"vu.scr \"unterminated quote", {"vu.scr", "unterminated quote"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitCommandLine(c.Line), c.Arguments) << "line: " << c.Line;
    }
}

// The switch is matched without regard to case. /s and /p must stand alone: /s5 and /p:1234 give
// smNone. /p takes the next argument as the handle text, and that text may be missing. /c with any
// suffix or following argument opens the settings at once. No switch, or an empty one, means
// settings without showing them at once. Other text, or a dash instead of a slash, gives smNone.
TEST(ChooseStartupMode, FollowsTheModeTable) {
    const struct {
        const char* Line;
        TStartupMode Mode;
        bool ShowAtOnce;
        const char* PreviewHandle;
    } cases[] = {
        {"vu.scr /s", smFullScreen, false, ""},   {"vu.scr /S", smFullScreen, false, ""},
        {"vu.scr /s5", smNone, false, ""},        {"vu.scr /s:1", smNone, false, ""},
        {"vu.scr /sx", smNone, false, ""},        {"vu.scr /p 1234", smPreview, false, "1234"},
        {"vu.scr /P 99", smPreview, false, "99"}, {"vu.scr /p", smPreview, false, ""},
        {"vu.scr /p:1234", smNone, false, ""},    {"vu.scr", smSettings, false, ""},
        {"vu.scr \"\"", smSettings, false, ""},   {"vu.scr /c", smSettings, true, ""},
        {"vu.scr /C", smSettings, true, ""},      {"vu.scr /c:1234", smSettings, true, ""},
        {"vu.scr /c 1234", smSettings, true, ""}, {"vu.scr /config", smSettings, true, ""},
        {"vu.scr /x", smNone, false, ""},         {"vu.scr s", smNone, false, ""},
        {"vu.scr -s", smNone, false, ""},         {"vu.scr c/", smNone, false, ""},
    };
    for (const auto& c : cases) {
        const TStartupPlan plan = ChooseStartupMode(SplitCommandLine(c.Line));
        EXPECT_EQ(plan.Mode, c.Mode) << c.Line;
        EXPECT_EQ(plan.ShowSettingsAtOnce, c.ShowAtOnce) << c.Line;
        EXPECT_EQ(plan.PreviewHandleText, c.PreviewHandle) << c.Line;
    }
}

// Accepts plain decimal, or hex after 0x, 0X or $. A sign, a leading space, a bare prefix or
// unprefixed hex digits give nullopt. So does any value that does not fit std::uintptr_t, such as
// 0x10000000000000000, which is 2^64.
TEST(ParsePreviewHandle, AcceptsDecimalAndPrefixedHexOnly) {
    const struct {
        const char* Text;
        std::optional<std::uintptr_t> Handle;
    } cases[] = {
        {"1234", 1234},
        {"0", 0},
        {"0x1A2b", 0x1A2B},
        {"0X10", 16},
        {"$ff", 255},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"12a", std::nullopt},
        {"ff", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"0x10000000000000000", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParsePreviewHandle(c.Text), c.Handle) << c.Text;
    }
}

}  // namespace
