// The fly rules on several monitors: landing on one monitor at a time, coming and going past the
// virtual screen's outer edges at heights on a monitor, the cursor anywhere on the virtual screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fly.h"
#include "monitor_layout.h"
#include "random_generator.h"
#include "scripted_environment.h"
#include "test_fly_pictures.h"

namespace {

struct TLayoutCase {
    const char* Name;
    std::vector<TRect> Monitors;
};

const TLayoutCase LayoutCases[] = {
    {"side by side", {{0, 0, 1024, 768}, {1024, 0, 1824, 600}}},
    {"stacked, different widths", {{0, 0, 1920, 1080}, {0, 1080, 1280, 2104}}},
    {"negative origin", {{0, 0, 1920, 1080}, {-1280, -200, 0, 824}}},
    {"gap", {{0, 0, 1024, 768}, {1124, 100, 1924, 700}}},
    {"three sizes", {{0, 0, 1280, 1024}, {1280, 0, 2304, 768}, {-800, 424, 0, 1024}}},
};

bool OnSomeMonitorsRows(const TMonitorLayout& Layout, std::int32_t Y) {
    for (const TRect& m : Layout.Monitors()) {
        if (m.Top <= Y && Y < m.Bottom) {
            return true;
        }
    }
    return false;
}

// The monitor holding the rectangle's top-left corner, or null.
const TRect* MonitorAt(const TMonitorLayout& Layout, std::int32_t X, std::int32_t Y) {
    for (const TRect& m : Layout.Monitors()) {
        if (m.Left <= X && X < m.Right && m.Top <= Y && Y < m.Bottom) {
            return &m;
        }
    }
    return nullptr;
}

// Many flies over a long run with the run's own generator: every rule checked at every change.
TEST(FlyMonitors, FliesLandOnOneMonitorAndComeAndGoPastTheOuterEdges) {
    for (const TLayoutCase& c : LayoutCases) {
        SCOPED_TRACE(c.Name);
        const TMonitorLayout layout(c.Monitors);
        const TRect box = layout.Bounds();
        TScriptedClock clock;
        TRandomGenerator random(11);
        TFixedCursor cursor;
        cursor.Position = {box.Left - 1000, box.Top - 1000};
        TFlySwarm swarm(clock, random, cursor, layout, TestPictures());
        swarm.SetFlyCount(12);
        swarm.StartFlyTimers();
        std::vector<int> landingsPerMonitor(layout.Monitors().size());
        std::vector<TFly> before = swarm.Flies;
        for (int frame = 0; frame < 40000; ++frame) {
            clock.Time += 25;
            swarm.ChaseFlies();
            swarm.UpdateFlies();
            for (std::size_t i = 0; i < swarm.Flies.size(); ++i) {
                const TFlyRec& fly = swarm.Flies[i];
                if (before[i].State == flyWaiting && fly.State == flyArriving) {
                    EXPECT_EQ(fly.X, fly.Side == 0 ? box.Left : box.Right);
                    EXPECT_TRUE(OnSomeMonitorsRows(layout, fly.Y)) << fly.Y;
                    const TRect* monitor = MonitorAt(layout, fly.LandX, fly.LandY);
                    ASSERT_NE(monitor, nullptr) << fly.LandX << "," << fly.LandY;
                    const TRect land{fly.LandX, fly.LandY, fly.LandX + fly.LandWidth,
                                     fly.LandY + fly.LandHeight};
                    EXPECT_TRUE(layout.LiesOnMonitor(land, *monitor))
                        << fly.LandX << "," << fly.LandY;
                    ++landingsPerMonitor[monitor - layout.Monitors().data()];
                }
                if (before[i].State == flyLanded && fly.State == flyLeaving) {
                    // The target height is Y + 80 steps, up to the float's rounding.
                    const double target = fly.Y + 80.0 * fly.StepY;
                    EXPECT_TRUE(
                        OnSomeMonitorsRows(layout, static_cast<std::int32_t>(target + 0.5)) ||
                        OnSomeMonitorsRows(layout, static_cast<std::int32_t>(target - 0.5)))
                        << target;
                    const double edge = fly.X + 80.0 * fly.StepX;
                    EXPECT_NEAR(edge, fly.Side == 0 ? box.Left : box.Right, 0.01);
                    EXPECT_EQ(fly.LandX, box.Left + TakenOffCorner);
                    EXPECT_EQ(fly.LandY, box.Top + TakenOffCorner);
                }
            }
            // Landing rectangles held at once never overlap (those given up all sit at the
            // taken-off corner, beyond every candidate).
            const auto holds = [&](const TFlyRec& Fly) {
                return Fly.LandX != box.Left + TakenOffCorner;
            };
            for (std::size_t i = 0; i < swarm.Flies.size(); ++i) {
                for (std::size_t j = 0; j < i; ++j) {
                    const TFlyRec& a = swarm.Flies[i];
                    const TFlyRec& b = swarm.Flies[j];
                    if (!holds(a) || !holds(b)) {
                        continue;
                    }
                    ASSERT_FALSE(RectsOverlap(
                        {a.LandX, a.LandY, a.LandX + a.LandWidth, a.LandY + a.LandHeight},
                        {b.LandX, b.LandY, b.LandX + b.LandWidth, b.LandY + b.LandHeight}));
                }
            }
            before = swarm.Flies;
        }
        for (std::size_t m = 0; m < landingsPerMonitor.size(); ++m) {
            EXPECT_GT(landingsPerMonitor[m], 0) << "monitor " << m;
        }
    }
}

class FlyMonitorsTest : public ::testing::Test {
  protected:
    // Left: -1280,-200 1280 x 1024; primary 0,0 1024 x 768. Box -1280,-200 - 1024,824;
    // rows -200 .. 823 (1024 of them); areas 1310720 and 786432.
    TMonitorLayout Layout_{{{0, 0, 1024, 768}, {-1280, -200, 0, 824}}};
    TScriptedClock Clock_{100000};
    TScriptedRandom Random_;
    TFixedCursor Cursor_;
    TFlySwarm Swarm_{Clock_, Random_, Cursor_, Layout_, TestPictures()};
};

TEST_F(FlyMonitorsTest, ArrivalDrawsAMonitorForEveryCornerAndNeverLandsOffIt) {
    Swarm_.SetFlyCount(1);
    Swarm_.Flies[0].StateTime = Clock_.Time - 5000;
    Swarm_.Flies[0].WaitTime = 5000;
    Random_.Queue(2, 0);     // from the left edge
    Random_.Queue(1024, 0);  // the top row: -200
    Random_.Queue(100, 99);  // 149 x 111
    // The primary, at 903,697: 903 .. 1052 runs past the virtual screen's edge, which is fine,
    // but 697 .. 808 runs below the primary into the dead area.
    Random_.Queue(2097152, 0);
    Random_.Queue(824, 823);
    Random_.Queue(618, 617);
    // The left monitor, at -121,180: -121 .. 28 crosses the seam onto the primary.
    Random_.Queue(2097152, 786432);
    Random_.Queue(1080, 1079);
    Random_.Queue(874, 300);
    // The left monitor, at -1200,753: below it is only the virtual screen's edge.
    Random_.Queue(2097152, 2097151);
    Random_.Queue(1080, 0);
    Random_.Queue(874, 873);
    Swarm_.UpdateFlies();

    EXPECT_EQ(Random_.Left(), 0u);
    const TFlyRec& fly = Swarm_.Flies[0];
    EXPECT_EQ(fly.State, flyArriving);
    EXPECT_EQ(fly.X, -1280);
    EXPECT_EQ(fly.Y, -200);
    EXPECT_EQ(fly.LandX, -1200);
    EXPECT_EQ(fly.LandY, 753);
    EXPECT_EQ(fly.StepX, 1.0f);
    EXPECT_EQ(fly.StepY, 953.0f / 80.0f);
}

TEST_F(FlyMonitorsTest, TakeOffHeadsPastTheVirtualScreensEdgeAndGivesUpTheRectangleBeyondIt) {
    Swarm_.SetFlyCount(1);
    TFly& fly = Swarm_.Flies[0];
    fly.State = flyLanded;
    fly.Image = fiStopR;
    fly.X = fly.LandX = -1000;
    fly.Y = fly.LandY = -100;
    fly.Width = fly.LandWidth = 149;
    fly.Height = fly.LandHeight = 111;
    fly.StateTime = Clock_.Time - 20000;
    fly.StayTime = 20000;
    Random_.Queue(2, 1);        // to the right edge, 1024
    Random_.Queue(1024, 1023);  // the bottom row: 823
    Swarm_.UpdateFlies();

    EXPECT_EQ(Random_.Left(), 0u);
    EXPECT_EQ(fly.State, flyLeaving);
    EXPECT_EQ(fly.StepX, 2024.0f / 80.0f);
    EXPECT_EQ(fly.StepY, 923.0f / 80.0f);
    // Outside every candidate of every monitor, however far up and left they lie.
    EXPECT_EQ(fly.LandX, -1580);
    EXPECT_EQ(fly.LandY, -500);
}

TEST_F(FlyMonitorsTest, LeavingEndsPastTheVirtualScreensOuterEdges) {
    // fiGoR is 210 x 160; the box is -1280,-200 - 1024,824.
    const struct {
        TPoint At;
        bool StillLeaving;
    } cases[] = {
        {{-1489, 300}, true}, {{-1490, 300}, false}, {{1023, 300}, true}, {{1024, 300}, false},
        {{0, -359}, true},    {{0, -360}, false},    {{0, 824}, true},    {{0, 825}, false},
    };
    for (const auto& c : cases) {
        Swarm_.SetFlyCount(1);
        TFlyRec& fly = Swarm_.Flies[0];
        fly.State = flyLeaving;
        fly.Image = fiGoR;
        fly.X = c.At.X;
        fly.Y = c.At.Y;
        fly.Width = 100;
        fly.Height = 75;
        if (!c.StillLeaving) {
            Random_.Queue(20000, 0);
        }
        Swarm_.UpdateFlies();
        EXPECT_EQ(fly.State, c.StillLeaving ? flyLeaving : flyWaiting) << c.At.X << "," << c.At.Y;
        EXPECT_EQ(Random_.Left(), 0u);
    }
}

TEST_F(FlyMonitorsTest, TheChaseFollowsTheCursorLeftOfAndAboveThePrimary) {
    // A landed fiStopR (150 x 112) at -1000,-100: the chase reaches -1050,-150 .. -800,62.
    const struct {
        TPoint Cursor;
        bool Chased;
    } cases[] = {
        {{-1050, -150}, true}, {{-800, 62}, true},          {{-1051, -100}, false},
        {{-900, 63}, false},   {{1000 - 1050, 150}, false},
    };
    for (const auto& c : cases) {
        Swarm_.SetFlyCount(1);
        TFly& fly = Swarm_.Flies[0];
        fly.State = flyLanded;
        fly.Image = fiStopR;
        fly.X = -1000;
        fly.Y = -100;
        fly.StayTime = 30000;
        Cursor_.Position = c.Cursor;
        Swarm_.ChaseFlies();
        EXPECT_EQ(fly.StayTime, c.Chased ? 0u : 30000u) << c.Cursor.X << "," << c.Cursor.Y;
    }
}

}  // namespace
