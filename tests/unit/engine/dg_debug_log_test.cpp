#include "dg_debug_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "d3d9_api.h"
#include "dg_check_result.h"
#include "dg_debug_option.h"
#include "dg_log_fixture.h"
#include "scratch_folder.h"

namespace {

using TLines = std::vector<std::string>;

TEST(TDGDebugOption, IsOneByteWithOneBitPerOption) {
    const struct {
        TDGDebugOption Option;
        std::uint8_t Byte;
    } cases[] = {
        {{}, 0},
        {{dgoHaltOnError}, 1},
        {{dgoDebugMessage}, 2},
        {{dgoDetailedLog}, 4},
        {{dgoDetailedLog, dgoHaltOnError}, 5},
        {DefaultDGDebugOption, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Option.Byte(), c.Byte);
        EXPECT_EQ(TDGDebugOption::FromByte(c.Byte), c.Option);
        EXPECT_EQ(c.Option.Contains(dgoHaltOnError), (c.Byte & 1) != 0);
        EXPECT_EQ(c.Option.Contains(dgoDebugMessage), (c.Byte & 2) != 0);
        EXPECT_EQ(c.Option.Contains(dgoDetailedLog), (c.Byte & 4) != 0);
    }
    // Bits beyond the three options are not members of the set.
    EXPECT_EQ(TDGDebugOption::FromByte(0xFA).Byte(), 0x02);
    EXPECT_EQ(sizeof(TDGDebugOption), 1u);
}

TEST(FormatLogLine, NumberIndentationAndText) {
    const struct {
        std::int32_t Number;
        std::int32_t Indent;
        std::string Text;
        std::string Line;
    } cases[] = {
        {1, 0, "Start", "#00001 | Start"},
        {42, 1, "a", "#00042 |   a"},
        // The separator blank and two levels of two blanks: five blanks before the text.
        {7, 2, "text", "#00007 |     text"},
        {99999, 0, "x", "#99999 | x"},
        // Widened past five digits, never cut.
        {100000, 0, "x", "#100000 | x"},
        {123456, 3, "x", "#123456 |       x"},
        {2147483647, 0, "x", "#2147483647 | x"},
        // A level of 0 or below gives no indentation.
        {3, -4, "x", "#00003 | x"},
        // Empty texts set blocks apart: number, separator and indentation only.
        {5, 0, "", "#00005 | "},
        {5, 1, "", "#00005 |   "},
        // Bytes as they are: code page 932 (0x5C as a trail byte), percent signs, a zero.
        {6, 0, "\x83\x5C%s%d", "#00006 | \x83\x5C%s%d"},
        {8, 0, std::string("a\0b", 3), std::string("#00008 | a\0b", 12)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatLogLine(c.Number, c.Indent, c.Text), c.Line) << c.Number << " " << c.Indent;
    }
}

TEST(DGLogState, AllFlagsAreOnAtProgramStart) {
    ResetDGLogState();
    const TDGLogState& state = DGLogState();
    EXPECT_TRUE(state.HaltOnErrorFlag);
    EXPECT_TRUE(state.DebugMessageFlag);
    EXPECT_TRUE(state.DetailedLogFlag);
    EXPECT_EQ(state.LogIndent, 0);
    EXPECT_EQ(state.LogLineCount, 0);
}

using WriteLogTest = TDGLogTest;

TEST_F(WriteLogTest, FirstLineEmptiesTheFileAndLaterLinesAppend) {
    WriteBytes(LogFile(), "an older run's log\r\n");
    WriteLog("one");
    // Complete after every line: nothing is held back in an open handle.
    EXPECT_EQ(LogBytes(), "#00001 | one\r\n");
    ++DGLogState().LogIndent;
    WriteDetailLog("two");
    WriteLog("");
    --DGLogState().LogIndent;
    WriteLog("three");
    EXPECT_EQ(LogBytes(), "#00001 | one\r\n#00002 |   two\r\n#00003 |   \r\n#00004 | three\r\n");
    EXPECT_EQ(DGLogState().LogLineCount, 4);
}

TEST_F(WriteLogTest, LineNumbersWidenPastFiveDigits) {
    WriteLog("first");
    DGLogState().LogLineCount = 99998;
    WriteLog("a");
    WriteLog("b");
    DGLogState().LogLineCount = 123455;
    WriteLog("c");
    EXPECT_EQ(LogLines(), (TLines{"#00001 | first", "#99999 | a", "#100000 | b", "#123456 | c"}));
}

TEST_F(WriteLogTest, ShiftJisTextIsWrittenByteForByte) {
    const std::string text = "\x91S\x82\xc4\x82\xcc DGCarad\x83\x8a\x83\\\x81[\x83X";
    WriteLog(text);
    EXPECT_EQ(LogBytes(), "#00001 | " + text + "\r\n");
}

// What each combination of options writes and whether an error halts: a line through
// WriteLog, one through WriteDetailLog, then a reported error.
TEST_F(WriteLogTest, OptionsDecideWhatIsWrittenAndWhetherErrorsHalt) {
    const std::string error = "E(Error Code = UNKNOWN ERROR ... $00000001)";
    const struct {
        TDGDebugOption Option;
        TLines Lines;
        bool Halts;
    } cases[] = {
        {{}, {}, false},
        {{dgoHaltOnError}, {}, true},
        {{dgoDetailedLog}, {}, false},
        {{dgoHaltOnError, dgoDetailedLog}, {}, true},
        {{dgoDebugMessage}, {"#00001 | plain", "#00002 | " + error}, false},
        {{dgoDebugMessage, dgoHaltOnError}, {"#00001 | plain", "#00002 | " + error}, true},
        {{dgoDebugMessage, dgoDetailedLog},
         {"#00001 | plain", "#00002 | detail", "#00003 | " + error},
         false},
        {DefaultDGDebugOption, {"#00001 | plain", "#00002 | detail", "#00003 | " + error}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Option.Byte()));
        // Each case is a run of its own, over an older run's log.
        DGLogState().LogLineCount = 0;
        Halts_ = 0;
        WriteBytes(LogFile(), "older\r\n");

        SetDebugOption(c.Option);
        WriteLog("plain");
        WriteDetailLog("detail");
        EXPECT_EQ(CheckResult(1, "E"), 1);

        EXPECT_EQ(Halts_, c.Halts ? 1 : 0);
        if (c.Option.Contains(dgoDebugMessage)) {
            EXPECT_EQ(LogLines(), c.Lines);
        } else {
            // A run without dgoDebugMessage leaves an older log untouched.
            EXPECT_EQ(LogBytes(), "older\r\n");
        }
    }
}

TEST_F(WriteLogTest, LastOptionSetDecidesForEveryone) {
    // Two components setting their DebugOption in turn: the second one's options are the ones
    // in force, for both.
    SetDebugOption(DefaultDGDebugOption);
    SetDebugOption({dgoHaltOnError});
    WriteLog("not written");
    EXPECT_EQ(CheckResult(1, "silent"), 1);
    EXPECT_EQ(Halts_, 1);
    EXPECT_FALSE(std::filesystem::exists(LogFile()));
}

using CheckResultTest = TDGLogTest;

TEST_F(CheckResultTest, ZeroIsNoErrorWhateverTheOptions) {
    for (unsigned byte = 0; byte < 8; ++byte) {
        SetDebugOption(TDGDebugOption::FromByte(static_cast<std::uint8_t>(byte)));
        EXPECT_EQ(CheckResult(0, "nothing"), 0);
    }
    EXPECT_EQ(Halts_, 0);
    EXPECT_FALSE(std::filesystem::exists(LogFile()));
}

TEST_F(CheckResultTest, LogsMessageAndCodeNameThenHalts) {
    const struct {
        std::int32_t Code;
        std::string Msg;
        std::string Line;
    } cases[] = {
        {1, "M", "M(Error Code = UNKNOWN ERROR ... $00000001)"},
        // The name's trailing blank stays before the parenthesis.
        {D3DERR_INVALIDCALL, "CreateTexture", "CreateTexture(Error Code = D3DERR_INVALIDCALL )"},
        {D3DERR_DEVICELOST, "", "(Error Code = D3DERR_DEVICELOST)"},
        // A release count left over is reported like a code.
        {3, "Release", "Release(Error Code = UNKNOWN ERROR ... $00000003)"},
        {E_OUTOFMEMORY, "x", "x(Error Code = UNKNOWN ERROR ... $8007000E)"},
    };
    std::int32_t line = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        Halts_ = 0;
        EXPECT_EQ(CheckResult(c.Code, c.Msg), c.Code);
        ++line;
        ASSERT_EQ(Halts_, 1);
        // The line is in the file before the program stops.
        ASSERT_EQ(LinesAtHalt_.size(), static_cast<std::size_t>(line));
        EXPECT_EQ(LinesAtHalt_.back(), FormatLogLine(line, 0, c.Line));
    }
}

TEST_F(CheckResultTest, AHaltTellsItsReporterWhyBeforeItEndsWithOrWithoutTheLog) {
    std::vector<std::string> told;
    int haltsWhenTold = -1;
    const TDGHaltReporter previous = SetHaltReporter([&](std::string_view Why) {
        told.emplace_back(Why);
        haltsWhenTold = Halts_;
    });
    // The saver's setting: no log at all, yet the reason reaches the reporter.
    SetDebugOption({dgoHaltOnError});
    CheckResult(D3DERR_INVALIDCALL, "CreateTexture");
    EXPECT_EQ(haltsWhenTold, 0);
    EXPECT_EQ(Halts_, 1);
    // Without a halt nothing is reported: the caller goes on.
    SetDebugOption({dgoDebugMessage});
    CheckResult(D3DERR_NOTAVAILABLE, "N");
    SetHaltReporter(previous);
    EXPECT_EQ(told, (TLines{"CreateTexture(Error Code = D3DERR_INVALIDCALL )"}));
}

TEST_F(CheckResultTest, WithoutHaltReturnsTheCodeAndGoesOn) {
    SetDebugOption({dgoDebugMessage});
    EXPECT_EQ(CheckResult(1, "M"), 1);
    EXPECT_EQ(CheckResult(D3DERR_NOTAVAILABLE, "N"), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(Halts_, 0);
    EXPECT_EQ(LogLines(), (TLines{"#00001 | M(Error Code = UNKNOWN ERROR ... $00000001)",
                                  "#00002 | N(Error Code = D3DERR_NOTAVAILABLE)"}));
}

using LogFailureTest = TDGLogTest;

TEST_F(LogFailureTest, MissingFolderRaisesEDGLogErrorNamingTheFile) {
    DGLogState().LogFolder = Scratch_.Path() / "missing";
    const std::filesystem::path file = Scratch_.Path() / "missing" / DGLogFileName;
    try {
        WriteLog("lost");
        FAIL() << "no EDGLogError";
    } catch (const EDGLogError& error) {
        EXPECT_EQ(error.File(), file);
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos);
    }
    // Not counted: the next attempt is still the run's first line.
    EXPECT_EQ(DGLogState().LogLineCount, 0);
    // The failure reaches CheckResult's caller before any halt.
    EXPECT_THROW(CheckResult(1, "M"), EDGLogError);
    EXPECT_EQ(Halts_, 0);
    // Options that write nothing touch no file and so cannot fail.
    SetDebugOption({dgoHaltOnError, dgoDetailedLog});
    EXPECT_NO_THROW(WriteLog("x"));
}

TEST_F(LogFailureTest, WriteThatDoesNotReachTheDiskRaisesEDGLogError) {
    // A log file that accepts the open but not the bytes, as on a full disk.
    std::filesystem::create_symlink("/dev/full", LogFile());
    EXPECT_THROW(WriteLog("lost"), EDGLogError);
}

TEST_F(LogFailureTest, DefaultFolderIsTheProgramsOwn) {
    DGLogState().LogFolder.clear();
    const std::filesystem::path file = DGLogFilePath();
    EXPECT_EQ(file.filename(), "DGCarad_DebugLog.txt");
    // This test program lives in that folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(file.parent_path() / "pikora_engine_tests"));
}

// The real halt, in a child process: the program ends through std::exit with its current
// exit code (atexit handlers run), after the line is in the log.
using HaltDeathTest = TDGLogTest;

void SayGoodbye() {
    std::fputs("finalised\n", stderr);
}

TEST_F(HaltDeathTest, EndsThroughNormalTerminationWithTheCurrentExitCode) {
    const struct {
        int ExitCode;
        TDGDebugOption Option;
    } cases[] = {
        {0, DefaultDGDebugOption},
        {3, DefaultDGDebugOption},
        // The screensaver's setting: ends without any trace.
        {0, {dgoHaltOnError}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(LogFile());
        EXPECT_EXIT(
            {
                SetHaltHook(nullptr);
                std::atexit(SayGoodbye);
                SetProgramExitCode(c.ExitCode);
                SetDebugOption(c.Option);
                CheckResult(D3DERR_DEVICELOST, "Present");
                std::fputs("went on\n", stderr);
            },
            testing::ExitedWithCode(c.ExitCode), "^finalised\n$");
        if (c.Option.Contains(dgoDebugMessage)) {
            EXPECT_EQ(LogLines(), (TLines{"#00001 | Present(Error Code = D3DERR_DEVICELOST)"}));
        } else {
            EXPECT_FALSE(std::filesystem::exists(LogFile()));
        }
    }
}

}  // namespace
