// The Linux program's command line: the full-screen run, the module's window handed over by
// option or by $XSCREENSAVER_WINDOW, the overrides, and the lines it refuses with their reason.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pikora_command_line.h"

namespace {

// A command line and $XSCREENSAVER_WINDOW value that must parse, with the mode and window ID they
// must yield; WindowId is 0 when no window is chosen.
struct TGoodCase {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* Environment;  // $XSCREENSAVER_WINDOW, null when unset
    TPikoraMode Mode;
    std::uint64_t WindowId;
};

class TPikoraOptionsGoodTest : public testing::TestWithParam<TGoodCase> {};

TEST_P(TPikoraOptionsGoodTest, ChoosesWhereToDraw) {
    const TGoodCase& c = GetParam();
    const TPikoraParseResult parsed = ParsePikoraOptions(c.Arguments, c.Environment);
    ASSERT_TRUE(parsed.Ok) << parsed.Error;
    EXPECT_EQ(parsed.Options.Mode, c.Mode);
    EXPECT_EQ(parsed.Options.WindowId, c.WindowId);
}

// Window IDs parse in decimal or with a 0x or 0X prefix, after one dash or two. The option comes
// first, then the environment, then -root, which gives way to the environment's window; an empty
// environment counts as unset. Each Name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    Lines, TPikoraOptionsGoodTest,
    testing::Values(
        TGoodCase{"Nothing", {}, nullptr, pmFullScreen, 0},
        TGoodCase{"EmptyEnvironment", {}, "", pmFullScreen, 0},
        TGoodCase{"LongOptionDecimal", {"--window-id", "4194311"}, nullptr, pmWindow, 4194311},
        TGoodCase{"ShortOptionHex", {"-window-id", "0x400007"}, nullptr, pmWindow, 0x400007},
        TGoodCase{"UpperHex", {"-window-id", "0X1A"}, nullptr, pmWindow, 0x1A},
        TGoodCase{"Environment", {}, "0x2c00003", pmWindow, 0x2c00003},
        TGoodCase{"OptionOverEnvironment", {"-window-id", "77"}, "0x2c00003", pmWindow, 77},
        TGoodCase{"Root", {"-root"}, nullptr, pmRoot, 0},
        // The virtual root: the daemon's window covers the real root.
        TGoodCase{"RootIsTheDaemonsWindow", {"--root"}, "0x2c00003", pmWindow, 0x2c00003},
        TGoodCase{"OptionOverRoot", {"-window-id", "77", "-root"}, nullptr, pmWindow, 77},
        TGoodCase{"OptionOverRootAndEnvironment",
                  {"-root", "-window-id", "77"},
                  "0x2c00003",
                  pmWindow,
                  77}),
    [](const testing::TestParamInfo<TGoodCase>& Info) { return Info.param.Name; });

// Repeated --flies and -flies keep the last value, whatever other options come between them.
TEST(TPikoraOptionsTest, FliesAndMessageOverrideTheSettings) {
    const TPikoraParseResult parsed = ParsePikoraOptions(
        {"--flies", "0", "-root", "--message", "ハエ が 来た", "-flies", "100"}, nullptr);
    ASSERT_TRUE(parsed.Ok) << parsed.Error;
    EXPECT_EQ(parsed.Options.Flies, 100) << "the last one given wins";
    EXPECT_EQ(parsed.Options.Message, "ハエ が 来た");

    // Flies stays unset when it is not given, while an empty --message still counts as a given
    // message.
    const TPikoraParseResult empty = ParsePikoraOptions({"--message", ""}, nullptr);
    ASSERT_TRUE(empty.Ok);
    EXPECT_EQ(empty.Options.Message, "") << "an empty message is a message: no banner";
    EXPECT_FALSE(empty.Options.Flies.has_value());

    // Here --help only needs to set Help; the test does not check Ok for it.
    EXPECT_TRUE(ParsePikoraOptions({"--help"}, nullptr).Options.Help);
}

// A line that must be refused, and a part of the error text it must produce, so the full message
// may carry more detail.
struct TBadCase {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* Environment;
    const char* Why;  // a part of the error
};

class TPikoraOptionsBadTest : public testing::TestWithParam<TBadCase> {};

// Only Ok and the error text are checked; Options are not looked at after a refusal.
TEST_P(TPikoraOptionsBadTest, IsRefusedWithItsReason) {
    const TBadCase& c = GetParam();
    const TPikoraParseResult parsed = ParsePikoraOptions(c.Arguments, c.Environment);
    EXPECT_FALSE(parsed.Ok);
    EXPECT_NE(parsed.Error.find(c.Why), std::string::npos) << parsed.Error;
}

// Window IDs must be positive and wholly numeric: 0, a bare 0x, a trailing non-hex digit, a sign
// and 0x20000000 are all refused. Flies must be 0 to 100, and an option missing its value says
// what it needs.
INSTANTIATE_TEST_SUITE_P(
    Lines, TPikoraOptionsBadTest,
    testing::Values(
        TBadCase{"WindowIdMissing", {"--window-id"}, nullptr, "needs a window ID"},
        TBadCase{"WindowIdWord", {"-window-id", "root"}, nullptr, "not a window ID: root"},
        TBadCase{"WindowIdZero", {"-window-id", "0"}, nullptr, "not a window ID"},
        TBadCase{"WindowIdHexTail", {"-window-id", "0x12g"}, nullptr, "not a window ID"},
        TBadCase{"WindowIdBare0x", {"-window-id", "0x"}, nullptr, "not a window ID"},
        TBadCase{"WindowIdNegative", {"-window-id", "-5"}, nullptr, "not a window ID"},
        TBadCase{"WindowIdTooLarge", {"-window-id", "0x20000000"}, nullptr, "not a window ID"},
        TBadCase{"EnvironmentNotAnId", {}, "yes", "XSCREENSAVER_WINDOW is not a window ID"},
        TBadCase{"FliesTooMany", {"--flies", "101"}, nullptr, "0 to 100: 101"},
        TBadCase{"FliesNegative", {"--flies", "-1"}, nullptr, "0 to 100"},
        TBadCase{"FliesWord", {"--flies", "five"}, nullptr, "0 to 100"},
        TBadCase{"FliesMissing", {"--flies"}, nullptr, "needs a number"},
        TBadCase{"MessageMissing", {"--message"}, nullptr, "needs a text"},
        TBadCase{"Unknown", {"-geometry", "100x100"}, nullptr, "unknown option: -geometry"}),
    [](const testing::TestParamInfo<TBadCase>& Info) { return Info.param.Name; });

}  // namespace
