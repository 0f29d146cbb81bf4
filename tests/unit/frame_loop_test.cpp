#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frame_loop.h"
#include "scripted_environment.h"

namespace {

constexpr uint32_t Wrap = 0;  // the clock's value right after it wraps past 2^32 - 1

constexpr uint32_t BeforeWrap(uint32_t Ms) {
    return Wrap - Ms;
}

TEST(FrameLoop, RunsAFrameOnceTwentyFiveMsHavePassed) {
    const struct {
        const char* Name;
        uint32_t LastFrame;
        uint32_t Now;
        bool Runs;
        uint32_t Wait;  // what MsUntilNextFrame says before the idle event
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
        uint32_t Start;
        uint32_t Duration;
        std::vector<uint32_t> Sleeps;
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
    EXPECT_EQ(sleeper.Sleeps, std::vector<uint32_t>{22});
    EXPECT_FALSE(done);
}

// The loop as the message loop drives it: every idle turn that runs no frame costs 1 ms, a sleep
// costs its length. Frames then start exactly 25 ms apart, also across the clock's wrap.
TEST(FrameLoop, KeepsFramesTwentyFiveMsApart) {
    const struct {
        const char* Name;
        uint32_t Start;
        uint32_t Duration;
        std::vector<uint32_t> FrameStarts;
        std::vector<uint32_t> Sleeps;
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
        std::vector<uint32_t> starts;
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
// events: then every idle event runs a frame, and the waits fill the slot exactly.
TEST(FrameLoop, WaitingForTheNextSlotLeavesNoIdleEventWithoutAFrame) {
    TScriptedClock clock(0);
    TRecordingSleeper sleeper(&clock);
    TFrameLoop loop(clock, sleeper);
    std::vector<uint32_t> starts;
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
    EXPECT_EQ(starts, (std::vector<uint32_t>{25, 50, 75, 100}));
    EXPECT_EQ(sleeper.Sleeps, (std::vector<uint32_t>{25, 18, 3, 18, 3, 18, 3, 18, 3}));
}

}  // namespace
