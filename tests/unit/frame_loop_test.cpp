#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "frame_loop.h"
#include "scripted_environment.h"

namespace {

constexpr std::uint32_t Wrap = 0;  // the clock's value right after it wraps past 2^32 - 1

constexpr std::uint32_t BeforeWrap(std::uint32_t Ms) {
    return Wrap - Ms;
}

TEST(FrameLoop, RunsAFrameOnceTwentyFiveMsHavePassed) {
    const struct {
        const char* Name;
        std::uint32_t LastFrame;
        std::uint32_t Now;
        bool Runs;
        std::uint32_t Wait;  // what MsUntilNextFrame says before the idle event
    } cases[] = {
        {"same ms", 1000, 1000, false, 25},
        {"24 ms later", 1000, 1024, false, 1},
        {"25 ms later", 1000, 1025, true, 0},
        {"long after", 1000, 900000, true, 0},
        {"first idle, large clock", 0, 123456789, true, 0},
        {"first idle, clock at 2^31", 0, 0x80000000u, true, 0},
        {"24 ms later across the wrap", BeforeWrap(16), 8, false, 1},
        {"25 ms later across the wrap", BeforeWrap(16), 9, true, 0},
        // The difference is taken in absolute value, so a clock behind the frame counts too.
        {"clock 24 ms behind", 1000, 976, false, 1},
        {"clock 25 ms behind", 1000, 975, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedClock clock(c.Now);
        TRecordingSleeper sleeper;
        TFrameLoop loop(clock, sleeper);
        loop.LastFrameTime = c.LastFrame;
        EXPECT_EQ(loop.MsUntilNextFrame(), c.Wait);
        int frames = 0;
        bool done = true;
        const bool ran = loop.Idle([&] { ++frames; }, done);

        EXPECT_EQ(ran, c.Runs);
        EXPECT_EQ(frames, c.Runs ? 1 : 0);
        EXPECT_EQ(loop.LastFrameTime, c.Runs ? c.Now : c.LastFrame);
        EXPECT_FALSE(done);
        if (!c.Runs) {
            EXPECT_TRUE(sleeper.Sleeps.empty());
        }
    }
}

// After a frame the loop sleeps until 3 ms before the next slot: 25 - duration - 3 ms, when that
// is more than nothing.
TEST(FrameLoop, SleepsUntilThreeMsBeforeTheNextSlot) {
    const struct {
        const char* Name;
        std::uint32_t Start;
        std::uint32_t Duration;
        std::vector<std::uint32_t> Sleeps;
    } cases[] = {
        {"instant frame", 1000, 0, {22}},
        {"20 ms frame", 1000, 20, {2}},
        {"21 ms frame", 1000, 21, {1}},
        {"22 ms frame", 1000, 22, {}},
        {"25 ms frame", 1000, 25, {}},
        {"30 ms frame", 1000, 30, {}},
        {"slot reaching past the wrap", BeforeWrap(10), 5, {17}},
        {"frame at the last ms before the wrap", BeforeWrap(1), 0, {22}},
        {"clock wraps during the frame", BeforeWrap(5), 10, {}},
        {"clock wraps during a short frame", BeforeWrap(1), 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedClock clock(c.Start);
        TRecordingSleeper sleeper;
        TFrameLoop loop(clock, sleeper);
        loop.LastFrameTime = c.Start - 1000;
        bool done = true;
        ASSERT_TRUE(loop.Idle([&] { clock.Time += c.Duration; }, done));
        EXPECT_EQ(loop.LastFrameTime, c.Start);
        EXPECT_EQ(sleeper.Sleeps, c.Sleeps);
        EXPECT_FALSE(done);
    }
}

TEST(FrameLoop, SlowFrameLetsTheNextOneStartAtOnce) {
    TScriptedClock clock(1000);
    TRecordingSleeper sleeper;
    TFrameLoop loop(clock, sleeper);
    loop.LastFrameTime = 900;
    bool done = true;
    ASSERT_TRUE(loop.Idle([&] { clock.Time += 30; }, done));
    EXPECT_TRUE(sleeper.Sleeps.empty());
    EXPECT_TRUE(loop.Idle([] {}, done));
    EXPECT_EQ(loop.LastFrameTime, 1030u);
    // Nothing is caught up: the frame after that keeps to its own 25 ms slot.
    EXPECT_EQ(sleeper.Sleeps, std::vector<std::uint32_t>{22});
    EXPECT_FALSE(done);
}

// The loop as the message loop drives it: every idle turn that runs no frame costs 1 ms, a sleep
// costs its length. Frames then start exactly 25 ms apart, also across the clock's wrap.
TEST(FrameLoop, KeepsFramesTwentyFiveMsApart) {
    const struct {
        const char* Name;
        std::uint32_t Start;
        std::uint32_t Duration;
        std::vector<std::uint32_t> FrameStarts;
        std::vector<std::uint32_t> Sleeps;
    } cases[] = {
        {"from the start of the clock", 0, 0, {25, 50, 75, 100}, {22, 22, 22, 22}},
        {"busy frames", 0, 10, {25, 50, 75, 100}, {12, 12, 12, 12}},
        {"across the wrap", BeforeWrap(50), 0, {BeforeWrap(25), Wrap, 25, 50}, {22, 22, 22, 22}},
        // The frame during which the clock wraps does not sleep; the next idle turns wait out
        // the rest of its slot.
        {"wrap inside a frame", BeforeWrap(30), 10, {BeforeWrap(5), 20, 45, 70}, {12, 12, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedClock clock(c.Start);
        TRecordingSleeper sleeper(&clock);
        TFrameLoop loop(clock, sleeper);
        loop.LastFrameTime = c.Start;
        std::vector<std::uint32_t> starts;
        int idleTurns = 0;
        while (starts.size() < c.FrameStarts.size() && idleTurns < 1000) {
            bool done = true;
            const bool ran = loop.Idle(
                [&] {
                    starts.push_back(clock.Time);
                    clock.Time += c.Duration;
                },
                done);
            ASSERT_FALSE(done);
            if (!ran) {
                ++clock.Time;
            }
            ++idleTurns;
        }
        EXPECT_EQ(starts, c.FrameStarts);
        EXPECT_EQ(sleeper.Sleeps, c.Sleeps);
    }
}

// The Windows program waits for the next slot after every idle event instead of turning idle
// events: then every idle event runs a frame, and the waits fill the slot exactly. A sleep without
// a margin (the Linux program's) goes straight to the next slot: one wait a frame.
TEST(FrameLoop, WaitingForTheNextSlotLeavesNoIdleEventWithoutAFrame) {
    const struct {
        std::uint32_t Margin;
        std::vector<std::uint32_t> Sleeps;
    } cases[] = {
        {FrameSleepMarginMs, {25, 18, 3, 18, 3, 18, 3, 18, 3}},
        {0, {25, 21, 21, 21, 21}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Margin);
        TScriptedClock clock(0);
        TRecordingSleeper sleeper(&clock);
        TFrameLoop loop(clock, sleeper, c.Margin);
        std::vector<std::uint32_t> starts;
        int idleEvents = 0;
        while (starts.size() < 4) {
            bool done = true;
            loop.Idle(
                [&] {
                    starts.push_back(clock.Time);
                    clock.Time += 4;
                },
                done);
            loop.WaitForNextFrame();
            ++idleEvents;
        }
        // The first idle event at 0 ms finds no frame due and waits the first slot out.
        EXPECT_EQ(idleEvents, 5);
        EXPECT_EQ(starts, (std::vector<std::uint32_t>{25, 50, 75, 100}));
        EXPECT_EQ(sleeper.Sleeps, c.Sleeps);
    }
}

// The application's loop as the Windows program runs it, for Turns idle events: Done comes in
// true, the loop's idle event and its wait follow, and a turn that neither ran a frame nor waited
// costs 1 ms. Returns the frame starts; Done of every turn is kept in Dones.
std::vector<std::uint32_t> TurnIdleEvents(TFrameLoop& Loop, TScriptedClock& Clock,
                                          TRecordingSleeper& Sleeper, int Turns,
                                          std::vector<bool>& Dones) {
    std::vector<std::uint32_t> starts;
    for (int turn = 0; turn < Turns; ++turn) {
        const std::size_t sleeps = Sleeper.Sleeps.size();
        bool done = true;
        const bool ran = Loop.Idle([&] { starts.push_back(Clock.Time); }, done);
        Loop.WaitForNextFrame();
        Dones.push_back(done);
        if (!ran && Sleeper.Sleeps.size() == sleeps) {
            ++Clock.Time;
        }
    }
    return starts;
}

// Off, the loop runs no frame and never waits by itself: every idle event leaves Done true, so
// the application waits for a message instead of raising the idle event again. Dimmed draws as
// on does, frame for frame.
TEST(FrameLoop, RestsWhileTheDisplayIsOffAndDrawsWhileItShows) {
    const struct {
        TDisplayState State;
        bool Draws;
    } cases[] = {
        {dsOn, true},
        {dsDimmed, true},
        {dsOff, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.State));
        TScriptedClock clock(1000);
        TRecordingSleeper sleeper(&clock);
        TFrameLoop loop(clock, sleeper);
        loop.LastFrameTime = 990;
        loop.SetDisplayState(c.State);
        EXPECT_EQ(loop.Drawing(), c.Draws);
        std::vector<bool> dones;
        const std::vector<std::uint32_t> starts = TurnIdleEvents(loop, clock, sleeper, 200, dones);
        if (c.Draws) {
            // The same pacing as a loop never told anything: 15 ms left of the slot, then a
            // frame every 25 ms.
            ASSERT_GE(starts.size(), 4u);
            EXPECT_EQ(std::vector<std::uint32_t>(starts.begin(), starts.begin() + 4),
                      (std::vector<std::uint32_t>{1015, 1040, 1065, 1090}));
            EXPECT_EQ(std::count(dones.begin(), dones.end(), true), 0);
        } else {
            EXPECT_TRUE(starts.empty());
            EXPECT_TRUE(sleeper.Sleeps.empty());
            EXPECT_EQ(std::count(dones.begin(), dones.end(), false), 0);
            EXPECT_EQ(loop.LastFrameTime, 990u);
        }
    }
}

// When the display shows again the first idle event draws, whatever the clock did while it was
// off: a slot not yet over, a clock that wrapped round to the last frame's reading, or a clock
// that wrapped to just before it. The frames after it keep their 25 ms.
TEST(FrameLoop, DrawsAtOnceWhenTheDisplayShowsAgain) {
    const struct {
        const char* Name;
        std::uint32_t LastFrame;
        std::uint32_t Back;  // the clock when the display shows again
        TDisplayState State;
    } cases[] = {
        {"10 ms after the last frame", 1000, 1010, dsOn},
        {"a minute later", 1000, 61000, dsOn},
        {"dimmed, 10 ms after the last frame", 1000, 1010, dsDimmed},
        {"the clock wrapped round to the last frame's reading", 1000, 1000, dsOn},
        {"the clock wrapped to 10 ms before the last frame", 1000, 990, dsOn},
        {"across the wrap", BeforeWrap(5), 3, dsOn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedClock clock(c.LastFrame);
        TRecordingSleeper sleeper(&clock);
        TFrameLoop loop(clock, sleeper);
        loop.LastFrameTime = c.LastFrame;
        loop.SetDisplayState(dsOff);
        clock.Time = c.Back;
        loop.SetDisplayState(c.State);
        EXPECT_EQ(loop.MsUntilNextFrame(), 0u);
        std::vector<bool> dones;
        const std::vector<std::uint32_t> starts = TurnIdleEvents(loop, clock, sleeper, 3, dones);
        EXPECT_EQ(starts, (std::vector<std::uint32_t>{c.Back, c.Back + 25, c.Back + 50}));
    }
}

// Going between on and dimmed is no pause: the slot in progress is kept.
TEST(FrameLoop, DimmingKeepsTheSlotInProgress) {
    TScriptedClock clock(1010);
    TRecordingSleeper sleeper(&clock);
    TFrameLoop loop(clock, sleeper);
    loop.LastFrameTime = 1000;
    loop.SetDisplayState(dsDimmed);
    EXPECT_EQ(loop.LastFrameTime, 1000u);
    loop.SetDisplayState(dsOn);
    EXPECT_EQ(loop.LastFrameTime, 1000u);
    EXPECT_EQ(loop.MsUntilNextFrame(), 15u);
}

// Values of the system's display setting: 0 off, 1 on, 2 dimmed; anything else counts as on.
TEST(DisplayState, FromTheSystemsSettingValue) {
    const struct {
        std::uint32_t Value;
        TDisplayState State;
        bool Shows;
    } cases[] = {
        {0, dsOff, false}, {1, dsOn, true},           {2, dsDimmed, true},
        {3, dsOn, true},   {0xFFFFFFFFu, dsOn, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(DisplayStateFromSetting(c.Value), c.State);
        EXPECT_EQ(DisplayShows(DisplayStateFromSetting(c.Value)), c.Shows);
    }
}

}  // namespace

namespace {

// A frame that says when the next is due sets the next slot: its sleep, the wait and the idle
// events until then go by what it said, and a frame that says nothing takes 25 ms again.
TEST(FrameLoop, TheFrameSaysWhenTheNextIsDue) {
    TScriptedClock clock(1000);
    TRecordingSleeper sleeper;
    TFrameLoop loop(clock, sleeper, 0);
    bool done = true;
    ASSERT_TRUE(loop.Idle([] { return std::uint32_t{40}; }, done));
    EXPECT_EQ(sleeper.Sleeps, (std::vector<std::uint32_t>{40}));
    EXPECT_EQ(loop.MsUntilNextFrame(), 40u);
    clock.Time = 1039;
    EXPECT_FALSE(loop.Idle([] { return std::uint32_t{40}; }, done));
    clock.Time = 1040;
    EXPECT_TRUE(loop.Idle([] {}, done));
    clock.Time = 1064;
    EXPECT_EQ(loop.MsUntilNextFrame(), 1u) << "25 ms after a frame that said nothing";
}

}  // namespace
