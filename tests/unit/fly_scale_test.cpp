// The fly rules at a monitor's scale: on a monitor at 150 % or 200 % the flies draw exactly the
// random numbers they draw on the same monitor at 100 % (the monitor has the same size in 96-DPI
// units), and every length they then use is that of 100 % scaled: landing corners and sizes,
// the near size they arrive at and leave to, the chase margin, the taken-off corner.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fly.h"
#include "monitor_layout.h"
#include "random_generator.h"
#include "scripted_environment.h"
#include "test_fly_pictures.h"

namespace {

// The run's generator, recording every draw.
class TRecordingRandom final : public IRandom {
  public:
    explicit TRecordingRandom(std::uint64_t Seed) : Random_(Seed) {}
    std::int32_t Random(std::int32_t N) override {
        const std::int32_t value = Random_.Random(N);
        Draws.push_back({N, value});
        return value;
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> Draws;

  private:
    TRandomGenerator Random_;
};

// Runs Swarm for Frames frames of 25 ms and hands OnFly each fly's record before and after
// the frame, with its index.
template <typename TOnFly>
void RunFrames(TFlySwarm& Swarm, TScriptedClock& Clock, int Frames, TOnFly&& OnFly) {
    std::vector<TFly> before = Swarm.Flies;
    for (int frame = 0; frame < Frames; ++frame) {
        Clock.Time += 25;
        Swarm.ChaseFlies();
        Swarm.UpdateFlies();
        for (std::size_t i = 0; i < Swarm.Flies.size(); ++i) {
            OnFly(i, before[i], Swarm.Flies[i]);
        }
        before = Swarm.Flies;
    }
}

// One fly's landing, and the way it takes off, as the rules set them.
struct TLanding {
    TFlyRec Arrival;  // the record in the frame it starts to arrive
    TFlyRec TakeOff;  // the record in the frame it starts to leave
    std::int32_t Dpi = 0;
};

// One fly on one monitor of 1024 x 768 96-DPI units at Dpi, the cursor far off: every landing's
// records, in the order they happen. (One fly: a flight may end a frame sooner or later at
// another scale, as its steps round, so several flies could take their turns at the generator
// in another order.)
std::vector<TLanding> Landings(std::int32_t Dpi,
                               std::vector<std::pair<std::int32_t, std::int32_t>>& Draws) {
    const TMonitorLayout layout({{0, 0, ScaleToDpi(1024, Dpi), ScaleToDpi(768, Dpi)}}, {Dpi});
    TScriptedClock clock;
    TRecordingRandom random(23);
    TFixedCursor cursor;
    cursor.Position = {-5000, -5000};
    TFlySwarm swarm(clock, random, cursor, layout, TestPictures());
    swarm.SetFlyCount(1);
    swarm.StartFlyTimers();
    std::vector<TLanding> landings;
    std::vector<TLanding> open(1);
    RunFrames(swarm, clock, 60000, [&](std::size_t i, const TFly& Before, const TFly& Fly) {
        if (Before.State == flyWaiting && Fly.State == flyArriving) {
            open[i] = TLanding{Fly, {}, Fly.Dpi};
        }
        if (Before.State == flyLanded && Fly.State == flyLeaving) {
            open[i].TakeOff = Fly;
            landings.push_back(open[i]);
        }
    });
    Draws = std::move(random.Draws);
    return landings;
}

TEST(FlyScale, AtEveryScaleTheSameDrawsGiveTheLengthsOf100PercentScaled) {
    std::vector<std::pair<std::int32_t, std::int32_t>> drawsAt96;
    const std::vector<TLanding> at96 = Landings(96, drawsAt96);
    ASSERT_GT(at96.size(), 10u);
    for (const std::int32_t dpi : {144, 192}) {
        SCOPED_TRACE(dpi);
        const auto s = [dpi](std::int32_t Length) { return ScaleToDpi(Length, dpi); };
        std::vector<std::pair<std::int32_t, std::int32_t>> draws;
        const std::vector<TLanding> scaled = Landings(dpi, draws);
        // The same numbers in the same order: the flies' timing and choices are 100 %'s. Only
        // the heights they come from and go to are drawn over the monitor's rows of pixels.
        // The run may end a draw or two apart.
        EXPECT_NEAR(static_cast<double>(draws.size()), static_cast<double>(drawsAt96.size()), 2);
        for (std::size_t i = 0; i < std::min(draws.size(), drawsAt96.size()); ++i) {
            if (drawsAt96[i].first == 768) {
                ASSERT_EQ(draws[i].first, s(768)) << "draw " << i;
            } else {
                ASSERT_EQ(draws[i], drawsAt96[i]) << "draw " << i;
            }
        }
        EXPECT_NEAR(static_cast<double>(scaled.size()), static_cast<double>(at96.size()), 1);
        for (std::size_t i = 0; i < std::min(scaled.size(), at96.size()); ++i) {
            const TFlyRec& a = at96[i].Arrival;
            const TFlyRec& b = scaled[i].Arrival;
            EXPECT_EQ(scaled[i].Dpi, dpi);
            EXPECT_EQ(b.LandX, s(a.LandX));
            EXPECT_EQ(b.LandY, s(a.LandY));
            EXPECT_EQ(b.LandWidth, s(a.LandWidth));
            EXPECT_EQ(b.LandHeight, b.LandWidth * 3 / 4);
            // Arriving at the near size (fiComeR, 200 x 150) at this scale.
            EXPECT_EQ(b.Width, s(200));
            EXPECT_EQ(b.Height, s(150));
            // Leaving towards the near size at this scale.
            const TFlyRec& t = scaled[i].TakeOff;
            EXPECT_NEAR(t.Width + 80.0 * t.StepWidth, s(200), 0.01);
            EXPECT_NEAR(t.Height + 80.0 * t.StepHeight, s(150), 0.01);
            EXPECT_EQ(t.LandX, ScaleToDpi(TakenOffCorner, dpi));
        }
    }
}

TEST(FlyScale, TheChaseMarginAndTheLeavingBoundsScaleWithTheFlysMonitor) {
    // A 96-DPI primary and a 200 % monitor right of it.
    const TMonitorLayout layout({{0, 0, 1024, 768}, {1024, 0, 3072, 1536}}, {96, 192});
    TScriptedClock clock{100000};
    TScriptedRandom random;
    TFixedCursor cursor;
    TFlySwarm swarm(clock, random, cursor, layout, TestPictures());
    // A landed fiStopR (150 x 112, at 200 %: 300 x 224) at 2000,500: chased from 100 pixels
    // around it, 1900,400 .. 2400,824.
    const struct {
        std::int32_t Dpi;
        TPoint Cursor;
        bool Chased;
    } cases[] = {
        {192, {1900, 400}, true},  {192, {2400, 824}, true},  {192, {1899, 500}, false},
        {192, {2401, 600}, false}, {192, {2100, 825}, false}, {96, {1950, 450}, true},
        {96, {1949, 500}, false},  {96, {2201, 500}, false},  {96, {2200, 662}, true},
    };
    for (const auto& c : cases) {
        swarm.SetFlyCount(1);
        TFly& fly = swarm.Flies[0];
        fly.State = flyLanded;
        fly.Image = fiStopR;
        fly.X = 2000;
        fly.Y = 500;
        fly.Dpi = c.Dpi;
        fly.StayTime = 30000;
        cursor.Position = c.Cursor;
        swarm.ChaseFlies();
        EXPECT_EQ(fly.StayTime, c.Chased ? 0u : 30000u)
            << c.Dpi << ": " << c.Cursor.X << "," << c.Cursor.Y;
    }

    // Leaving at 200 %: fiGoR is 420 x 320 there, so it is still in sight 419 pixels left of
    // the virtual screen, and it may grow to the near size of 400 x 300.
    const struct {
        TPoint At;
        TSize Size;
        bool StillLeaving;
    } leaving[] = {
        {{-419, 300}, {400, 300}, true},
        {{-420, 300}, {400, 300}, false},
        {{0, -319}, {400, 300}, true},
        {{100, 100}, {401, 300}, false},
    };
    for (const auto& c : leaving) {
        swarm.SetFlyCount(1);
        TFly& fly = swarm.Flies[0];
        fly.State = flyLeaving;
        fly.Image = fiGoR;
        fly.X = c.At.X;
        fly.Y = c.At.Y;
        fly.Width = c.Size.Width;
        fly.Height = c.Size.Height;
        fly.Dpi = 192;
        if (!c.StillLeaving) {
            random.Queue(20000, 0);
        }
        swarm.UpdateFlies();
        EXPECT_EQ(fly.State, c.StillLeaving ? flyLeaving : flyWaiting) << c.At.X << "," << c.At.Y;
        EXPECT_EQ(random.Left(), 0u);
    }
}

TEST(FlyScale, OnMonitorsOfTwoScalesEachFlyTakesTheScaleOfTheMonitorItLandsOn) {
    const TMonitorLayout layout({{0, 0, 1024, 768}, {1024, 0, 3072, 1536}}, {96, 192});
    TScriptedClock clock;
    TRandomGenerator random(5);
    TFixedCursor cursor;
    cursor.Position = {-5000, -5000};
    TFlySwarm swarm(clock, random, cursor, layout, TestPictures());
    swarm.SetFlyCount(10);
    swarm.StartFlyTimers();
    int landings[2] = {0, 0};
    RunFrames(swarm, clock, 20000, [&](std::size_t, const TFly& Before, const TFly& Fly) {
        if (Before.State == flyWaiting && Fly.State == flyArriving) {
            const bool onSecond = Fly.LandX >= 1024;
            ++landings[onSecond ? 1 : 0];
            EXPECT_EQ(Fly.Dpi, onSecond ? 192 : 96);
            // 50 to 149 units wide, in that monitor's pixels, and 80 units in from its
            // left and top edges.
            const std::int32_t unit = onSecond ? 2 : 1;
            EXPECT_GE(Fly.LandWidth, 50 * unit);
            EXPECT_LE(Fly.LandWidth, 149 * unit);
            EXPECT_GE(Fly.LandX, (onSecond ? 1024 : 0) + 80 * unit);
            EXPECT_GE(Fly.LandY, 80 * unit);
            EXPECT_EQ(Fly.Width, 200 * unit);
        }
        // Given up rectangles lie beyond every candidate, at the largest scale.
        if (Fly.State == flyLeaving) {
            EXPECT_EQ(Fly.LandX, -600);
        }
    });
    EXPECT_GT(landings[0], 0);
    EXPECT_GT(landings[1], 0);
}

}  // namespace
