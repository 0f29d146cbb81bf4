/*
 * Tests ParseSimOptions, which takes the command line as a vector of words and returns a
 * TSimParseResult holding either the options or a one-line error. It also tests SimMonitorLayout,
 * which turns parsed options into monitor rectangles and DPIs. Words splits a line on whitespace,
 * so each case is written as a command line. ExpectRefusedNaming checks that a line is refused and
 * that the error contains a given word. Lines with --screen or --monitors are screen mode and
 * lines with --desktop are picture mode; each mode refuses the options of the other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fly_pictures.h"
#include "sim_options.h"

namespace {

// Splitting on whitespace can never produce an empty word, so the test for empty values builds its
// vector by hand.
std::vector<std::string> Words(const std::string& Line) {
    std::istringstream stream(Line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

// The command line is refused with an error that names the word at fault.
TSimParseResult ExpectRefusedNaming(const std::string& Line, const std::string& Named) {
    TSimParseResult parsed = ParseSimOptions(Words(Line));
    EXPECT_FALSE(parsed.Ok) << Line;
    EXPECT_NE(parsed.Error.find(Named), std::string::npos) << Line << " gave: " << parsed.Error;
    return parsed;
}

// With only --screen, --seed and --frames given, the rest default to 3 flies, no cursor moves,
// DrawnFlyPictureSizes and no trace.
TEST(ParseSimOptions, RequiredOptionsAloneTakeTheDefaults) {
    const TSimParseResult parsed =
        ParseSimOptions(Words("--screen 1024x768 --seed 7 --frames 100"));
    ASSERT_TRUE(parsed.Ok) << parsed.Error;
    const TSimOptions& options = parsed.Options;
    EXPECT_EQ(options.Screen, (TSize{1024, 768}));
    EXPECT_EQ(options.Seed, 7u);
    EXPECT_EQ(options.Frames, 100);
    EXPECT_EQ(options.FlyCount, 3);
    EXPECT_TRUE(options.CursorMoves.empty());
    EXPECT_EQ(options.Pictures, DrawnFlyPictureSizes);
    EXPECT_FALSE(options.Trace);
}

// Options may come in any order. Each --cursor adds a move, and moves are kept in the order given
// rather than sorted by frame (3, then 1, then 3). The seed accepts the largest uint64, and 100000
// is accepted as a screen side.
TEST(ParseSimOptions, ReadsEveryOptionInAnyOrder) {
    const TSimParseResult parsed = ParseSimOptions(
        Words("--trace --cursor -5,10@3 --frames 0 --sizes go=10x20,come=30x40 --flies 0 "
              "--cursor 300,200@1 --seed 18446744073709551615 --screen 1x100000 "
              "--cursor 7,8@3"));
    ASSERT_TRUE(parsed.Ok) << parsed.Error;
    const TSimOptions& options = parsed.Options;
    EXPECT_TRUE(options.Trace);
    EXPECT_EQ(options.Screen, (TSize{1, 100000}));
    EXPECT_EQ(options.Seed, 18446744073709551615u);
    EXPECT_EQ(options.Frames, 0);
    EXPECT_EQ(options.FlyCount, 0);
    ASSERT_EQ(options.CursorMoves.size(), 3u);
    EXPECT_EQ(options.CursorMoves[0].Position, (TPoint{-5, 10}));
    EXPECT_EQ(options.CursorMoves[0].FromFrame, 3);
    EXPECT_EQ(options.CursorMoves[1].Position, (TPoint{300, 200}));
    EXPECT_EQ(options.CursorMoves[1].FromFrame, 1);
    EXPECT_EQ(options.CursorMoves[2].Position, (TPoint{7, 8}));
    // Both pictures of a kind take the size; a kind not named keeps its own.
    EXPECT_EQ(options.Pictures[fiComeR], (TSize{30, 40}));
    EXPECT_EQ(options.Pictures[fiComeL], (TSize{30, 40}));
    EXPECT_EQ(options.Pictures[fiGoR], (TSize{10, 20}));
    EXPECT_EQ(options.Pictures[fiGoL], (TSize{10, 20}));
    EXPECT_EQ(options.Pictures[fiStopR], DrawnFlyPictureSizes[fiStopR]);
    EXPECT_EQ(options.Pictures[fiStopL], DrawnFlyPictureSizes[fiStopL]);
}

// Refused lines include: a missing required option, an unknown option or a single dash, a stray
// word, an option given twice, and a size that is not two positive integers up to 100000 joined by
// a lower-case x. Also refused are a seed that is signed, fractional, hexadecimal or above uint64,
// a negative frame count, flies outside 0 to 100, a cursor without X,Y@frame where the frame is at
// least 1, and --sizes entries that repeat a kind, name an unknown kind, are empty or use another
// separator.
TEST(ParseSimOptions, RejectsBadCommandLinesWithOneLineNamingTheProblem) {
    const std::string base = "--screen 1024x768 --seed 1 --frames 10 ";
    const struct {
        std::string Line;
        const char* Named;  // part of the message
    } cases[] = {
        {"", "--screen"},
        {"--seed 1 --frames 10", "--screen"},
        {"--screen 1024x768 --frames 10", "--seed"},
        {"--screen 1024x768 --seed 1", "--frames"},
        {base + "--fly 3", "--fly"},
        {base + "1024x768", "1024x768"},
        {base + "-screen 5x5", "-screen"},
        {"--screen", "--screen"},
        {base + "--trace --flies", "--flies"},
        {base + "--seed 2", "--seed"},
        {base + "--trace --trace", "--trace"},
        {base + "--sizes come=1x1 --sizes go=1x1", "--sizes"},
        {"--screen 1024 --seed 1 --frames 1", "1024"},
        {"--screen 1024x --seed 1 --frames 1", "1024x"},
        {"--screen x768 --seed 1 --frames 1", "x768"},
        {"--screen 0x768 --seed 1 --frames 1", "0x768"},
        {"--screen 1024x0 --seed 1 --frames 1", "1024x0"},
        {"--screen -1x768 --seed 1 --frames 1", "-1x768"},
        {"--screen 100001x768 --seed 1 --frames 1", "100001x768"},
        {"--screen 1024X768 --seed 1 --frames 1", "1024X768"},
        {"--screen 1024x768x2 --seed 1 --frames 1", "1024x768x2"},
        {"--screen +1024x768 --seed 1 --frames 1", "+1024x768"},
        {"--screen 1024x768 --seed -1 --frames 1", "-1"},
        {"--screen 1024x768 --seed 18446744073709551616 --frames 1", "--seed"},
        {"--screen 1024x768 --seed 1.5 --frames 1", "1.5"},
        {"--screen 1024x768 --seed 0x10 --frames 1", "0x10"},
        {"--screen 1024x768 --seed 1 --frames -1", "--frames"},
        {"--screen 1024x768 --seed 1 --frames ten", "ten"},
        {base + "--flies -1", "--flies"},
        {base + "--flies 101", "101"},
        {base + "--flies 3.0", "3.0"},
        {base + "--cursor 5,5", "5,5"},
        {base + "--cursor 5,5@0", "5,5@0"},
        {base + "--cursor 5,5@-1", "--cursor"},
        {base + "--cursor 5@3", "5@3"},
        {base + "--cursor 5,5@", "--cursor"},
        {base + "--cursor a,5@3", "a,5@3"},
        {base + "--cursor @5,5", "@5,5"},
        {base + "--cursor 5,5,5@3", "5,5,5@3"},
        {base + "--sizes come=10x10,come=20x20", "--sizes"},
        {base + "--sizes wing=1x1", "wing"},
        {base + "--sizes come=0x5", "come=0x5"},
        {base + "--sizes come=10x10,", "--sizes"},
        {base + "--sizes come10x10", "come10x10"},
        {base + "--sizes come=10x10;stop=1x1", "--sizes"},
        {base + "--sizes =10x10", "--sizes"},
    };
    for (const auto& c : cases) {
        const TSimParseResult parsed = ExpectRefusedNaming(c.Line, c.Named);
        // The error must be exactly one line, with no newline anywhere in it.
        EXPECT_EQ(parsed.Error.find('\n'), std::string::npos) << c.Line;
    }
}

// Picture mode reads --keys as TEXT@FRAME. Here {Delete} gives virtual key 46 and no character,
// {Enter} gives the character "\r", and a multi-byte UTF-8 character counts as one key.
// --lose-device FRAME+N gives Frame 4 and Answers 100.
TEST(ParseSimOptions, ThePictureModeReadsKeysByCharacterAndByName) {
    const TSimParseResult parsed = ParseSimOptions(
        Words("--desktop d.bmp --seed 1 --frames 50 --png-every 10 --out o --lose-device 4+100 "
              "--keys a{Delete}\xE3\x81\x82{Enter}@3 --keys x@y@2 --cursor 1,2@5"));
    ASSERT_TRUE(parsed.Ok) << parsed.Error;
    const TSimOptions& options = parsed.Options;
    EXPECT_EQ(options.Desktop, "d.bmp");
    EXPECT_EQ(options.PngEvery, 10);
    EXPECT_EQ(options.OutFolder, "o");
    ASSERT_TRUE(options.DeviceLoss);
    EXPECT_EQ(options.DeviceLoss->Frame, 4);
    EXPECT_EQ(options.DeviceLoss->Answers, 100u);
    ASSERT_EQ(options.Keys.size(), 2u);
    EXPECT_EQ(options.Keys[0].Frame, 3);
    const std::vector<TSimKey>& keys = options.Keys[0].Keys;
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].Character, "a");
    EXPECT_EQ(keys[1].VirtualKey, 46);
    EXPECT_EQ(keys[1].Character, "");
    EXPECT_EQ(keys[2].Character, "\xE3\x81\x82") << "one UTF-8 character is one key";
    EXPECT_EQ(keys[3].Character, "\r");
    // The last '@' ends the text.
    EXPECT_EQ(options.Keys[1].Frame, 2);
    ASSERT_EQ(options.Keys[1].Keys.size(), 3u);
    EXPECT_EQ(options.Keys[1].Keys[1].Character, "@");
}

// Screen-mode options are refused after --desktop, and picture-mode options are refused without
// it. --png-every and --out each need the other, and --png-every 0 is refused. Also refused are
// key text that is empty, a frame of 0, a lose-device frame of 0, a lose-device value without +N,
// and {Home} in --keys.
TEST(ParseSimOptions, ThePictureModeRejectsWhatDoesNotBelongToIt) {
    const std::string base = "--desktop d.bmp --seed 1 --frames 10 ";
    const struct {
        std::string Line;
        const char* Named;
    } cases[] = {
        {base + "--screen 10x10", "--screen"},
        {base + "--flies 2", "--flies"},
        {base + "--sizes go=1x1", "--sizes"},
        {base + "--png-every 5", "--out"},
        {base + "--out o", "--png-every"},
        {base + "--png-every 0 --out o", "--png-every"},
        {base + "--keys {Home}@1", "--keys"},
        {base + "--keys a@0", "--keys"},
        {base + "--keys @1", "--keys"},
        {base + "--lose-device 0+5", "--lose-device"},
        {base + "--lose-device 3", "--lose-device"},
        {"--desktop d.bmp --frames 10", "--seed"},
        {"--screen 10x10 --seed 1 --frames 1 --keys a@1", "--desktop"},
        {"--screen 10x10 --seed 1 --frames 1 --png-every 1 --out o", "--desktop"},
    };
    for (const auto& c : cases) {
        ExpectRefusedNaming(c.Line, c.Named);
    }
}

// Values sit at the odd indices. Each value is emptied in turn while the rest stay valid, so every
// refusal comes from that one empty value.
TEST(ParseSimOptions, EmptyValuesAreRejected) {
    const std::vector<std::string> good = {
        "--screen", "1024x768", "--seed",  "1",      "--frames",      "1", "--flies", "2",
        "--cursor", "1,1@1",    "--sizes", "go=1x1", "--data-folder", "d"};
    ASSERT_TRUE(ParseSimOptions(good).Ok);
    for (std::size_t value = 1; value < good.size(); value += 2) {
        std::vector<std::string> arguments = good;
        arguments[value].clear();
        EXPECT_FALSE(ParseSimOptions(arguments).Ok) << good[value - 1];
    }
}

// Each monitor is X,Y,WxH, and monitors are joined by ';'. Each becomes a rectangle whose right
// edge is X+W and bottom edge is Y+H, so -1280,-200,1280x1024 ends at 0,824. The first monitor
// given is the primary. Monitors that only touch, such as 0..1920 and 1920..3200, are accepted.
TEST(ParseSimOptions, MonitorsAreRectanglesInVirtualScreenCoordinatesThePrimaryFirst) {
    const struct {
        std::string Value;
        std::vector<TRect> Monitors;
    } cases[] = {
        {"0,0,1024x768", {{0, 0, 1024, 768}}},
        {"0,0,1920x1080;1920,0,1280x1024", {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}}},
        {"0,0,800x600;0,600,800x600", {{0, 0, 800, 600}, {0, 600, 800, 1200}}},
        {"0,0,800x600;-1280,-200,1280x1024", {{0, 0, 800, 600}, {-1280, -200, 0, 824}}},
        {"0,0,640x480;1000,50,320x240;-100000,0,1x1",
         {{0, 0, 640, 480}, {1000, 50, 1320, 290}, {-100000, 0, -99999, 1}}},
        {"100,-50,10x20", {{100, -50, 110, -30}}},
    };
    for (const auto& c : cases) {
        const TSimParseResult parsed =
            ParseSimOptions(Words("--monitors " + c.Value + " --seed 1 --frames 1"));
        ASSERT_TRUE(parsed.Ok) << c.Value << " gave: " << parsed.Error;
        EXPECT_EQ(parsed.Options.Monitors, c.Monitors) << c.Value;
        const TMonitorLayout layout = SimMonitorLayout(parsed.Options);
        EXPECT_EQ(layout.Monitors(), c.Monitors) << c.Value;
        EXPECT_EQ(layout.Primary(), c.Monitors.front()) << c.Value;
    }
    // Without --monitors the run covers one monitor of the screen's size at 0,0.
    const TSimParseResult screen = ParseSimOptions(Words("--screen 640x480 --seed 1 --frames 1"));
    ASSERT_TRUE(screen.Ok) << screen.Error;
    EXPECT_TRUE(screen.Options.Monitors.empty());
    EXPECT_EQ(SimMonitorLayout(screen.Options).Monitors(), (std::vector<TRect>{{0, 0, 640, 480}}));
}

// A monitor's @DPI is its own; --dpi is that of every monitor without one, and of the one
// screen; 96 when neither is given.
TEST(ParseSimOptions, EachMonitorHasItsDpi) {
    const struct {
        std::string Line;
        std::vector<std::int32_t> Dpis;
    } cases[] = {
        {"--screen 640x480", {96}},
        {"--screen 640x480 --dpi 192", {192}},
        {"--monitors 0,0,1024x768@144", {144}},
        {"--monitors 0,0,1024x768;1024,0,2048x1536@192", {96, 192}},
        {"--dpi 120 --monitors 0,0,1024x768@480;1024,0,800x600", {480, 120}},
    };
    for (const auto& c : cases) {
        const TSimParseResult parsed = ParseSimOptions(Words(c.Line + " --seed 1 --frames 1"));
        ASSERT_TRUE(parsed.Ok) << c.Line << " gave: " << parsed.Error;
        const TMonitorLayout layout = SimMonitorLayout(parsed.Options);
        EXPECT_EQ(layout.Dpis(), c.Dpis) << c.Line;
        EXPECT_EQ(layout.Monitors().size(), c.Dpis.size()) << c.Line;
    }
    // The picture mode takes --dpi for the picture's one screen.
    const TSimParseResult picture =
        ParseSimOptions(Words("--desktop d.bmp --dpi 144 --seed 1 --frames 1"));
    ASSERT_TRUE(picture.Ok) << picture.Error;
    // In picture mode the layout is built from the picture's size, passed as the second argument,
    // and the --dpi value applies to that one screen.
    EXPECT_EQ(SimMonitorLayout(picture.Options, TSize{300, 200}).Dpis(),
              (std::vector<std::int32_t>{144}));
}

// Overlapping monitors are refused even when one only partly covers another: -50..10 wide crosses
// 0..100 at rows 20..30. An empty ';' entry is refused, as are a missing size, a side of 0 or
// above 100000, a coordinate beyond ±100000, a leading '+' and a DPI outside 96 to 480 inclusive.
// Giving --screen together with --monitors, or giving neither, is refused too.
TEST(ParseSimOptions, BadMonitorLayoutsAreRejectedWithOneLineSayingWhy) {
    const std::string rest = " --seed 1 --frames 1";
    const struct {
        std::string Line;
        const char* Named;  // part of the message
    } cases[] = {
        {"--monitors 0,0,10x10;5,5,10x10" + rest, "overlap"},
        {"--monitors 0,0,10x10;0,0,10x10" + rest, "overlap"},
        {"--monitors 0,0,100x100;-50,20,60x10" + rest, "overlap"},
        {"--monitors 0,0,10x10;" + rest, "X,Y,WxH"},
        {"--monitors ;0,0,10x10" + rest, "X,Y,WxH"},
        {"--monitors 0,0,10x10;;10,0,5x5" + rest, "X,Y,WxH"},
        {"--monitors 0,0" + rest, "'0,0'"},
        {"--monitors 0,0,10" + rest, "'0,0,10'"},
        {"--monitors 0,0,0x10" + rest, "0,0,0x10"},
        {"--monitors 0,0,10x-1" + rest, "0,0,10x-1"},
        {"--monitors 0,0,100001x1" + rest, "100001x1"},
        {"--monitors 100001,0,1x1" + rest, "100001,0,1x1"},
        {"--monitors 0,-100001,1x1" + rest, "0,-100001,1x1"},
        {"--monitors +1,0,1x1" + rest, "+1,0,1x1"},
        {"--monitors a,0,1x1" + rest, "a,0,1x1"},
        {"--monitors 0,0,10x10,5" + rest, "--monitors"},
        {"--monitors 0;0;10x10" + rest, "--monitors"},
        {"--monitors 0,0,10x10 --monitors 20,0,10x10" + rest, "given twice"},
        {"--monitors 0,0,10x10 --screen 10x10" + rest, "either --screen or --monitors"},
        {"--seed 1 --frames 1", "either --screen or --monitors"},
        {"--monitors", "needs a value"},
        {"--monitors 0,0,10x10@95" + rest, "DPIs from 96 to 480"},
        {"--monitors 0,0,10x10@481" + rest, "0,0,10x10@481"},
        {"--monitors 0,0,10x10@" + rest, "0,0,10x10@"},
        {"--monitors 0,0,10x10@x;10,0,5x5" + rest, "@x"},
        {"--screen 10x10 --dpi 0" + rest, "--dpi wants a DPI from 96 to 480"},
        {"--screen 10x10 --dpi 1e2" + rest, "'1e2'"},
    };
    for (const auto& c : cases) {
        const TSimParseResult parsed = ExpectRefusedNaming(c.Line, c.Named);
        // As with the other refusals, the reason must fit on one line.
        EXPECT_EQ(parsed.Error.find('\n'), std::string::npos) << c.Line;
    }
}

}  // namespace
