/*
 * Checks a monitor layout built from monitor rectangles or from one screen size: its bounding box
 * and the shift into window coordinates, the reasons it gives for refusing a list, and its random
 * draws of a monitor by area and of a height among covered rows. Most draws run against a scripted
 * source or a fixed top-answering one, so each expected monitor or row can be traced back from the
 * answered value. One test uses a seeded generator and compares how often each monitor comes up
 * with its share of the area. The last tests check when a rectangle counts as lying on a monitor,
 * and how lengths scale between 96 DPI and a monitor's DPI.
 */
#include "monitor_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "random_generator.h"
#include "scripted_environment.h"

namespace {

// Answers the top of every range and keeps the ranges asked for.
class TTopRandom final : public IRandom {
  public:
    // Records the requested range and answers N - 1, the top of a range 0 to N - 1, so a draw
    // lands on the last item; a range of 0 or less answers 0.
    std::int32_t Random(std::int32_t N) override {
        Ranges.push_back(N);
        return N > 0 ? N - 1 : 0;
    }
    // Every N passed to Random, in call order; a test reads its size to count how many draws were
    // made.
    std::vector<std::int32_t> Ranges;
};

// A monitor list and the bounding box expected around it, with edges in the same Left, Top, Right,
// Bottom order; width and height are Right - Left and Bottom - Top.
struct TLayoutCase {
    const char* Name;
    std::vector<TRect> Monitors;
    TRect Bounds;
};

// Built once on the first call and shared by reference; the test expects the first monitor of each
// list to come back as the primary.
const std::vector<TLayoutCase>& Layouts() {
    static const std::vector<TLayoutCase> layouts{
        {"one screen", {{0, 0, 1024, 768}}, {0, 0, 1024, 768}},
        {"side by side", {{0, 0, 1024, 768}, {1024, 0, 1824, 600}}, {0, 0, 1824, 768}},
        {"stacked", {{0, 0, 1920, 1080}, {0, 1080, 1280, 2104}}, {0, 0, 1920, 2104}},
        {"negative origin", {{0, 0, 1920, 1080}, {-1280, -200, 0, 824}}, {-1280, -200, 1920, 1080}},
        {"gap", {{0, 0, 1024, 768}, {1124, 100, 1924, 700}}, {0, 0, 1924, 768}},
    };
    return layouts;
}

TEST(MonitorLayout, BoundingBoxAndWindowCoordinates) {
    for (const TLayoutCase& c : Layouts()) {
        SCOPED_TRACE(c.Name);
        const TMonitorLayout layout(c.Monitors);
        const TRect bounds = layout.Bounds();
        // Comparing the four edges as one vector makes a failure print all of them at once.
        EXPECT_EQ((std::vector<std::int32_t>{bounds.Left, bounds.Top, bounds.Right, bounds.Bottom}),
                  (std::vector<std::int32_t>{c.Bounds.Left, c.Bounds.Top, c.Bounds.Right,
                                             c.Bounds.Bottom}));
        EXPECT_EQ(layout.Size(),
                  (TSize{c.Bounds.Right - c.Bounds.Left, c.Bounds.Bottom - c.Bounds.Top}));
        EXPECT_EQ(layout.Primary().Left, c.Monitors.front().Left);
        EXPECT_EQ(layout.Primary().Top, c.Monitors.front().Top);
        // The box's corner is the window's 0,0; the primary's corner is the virtual 0,0.
        EXPECT_EQ(layout.ToWindow({c.Bounds.Left, c.Bounds.Top}), (TPoint{0, 0}));
        // For the negative origin case, the box starts at -1280,-200, so virtual 0,0 becomes
        // window 1280,200; when the box starts at 0,0, nothing moves.
        EXPECT_EQ(layout.ToWindow({0, 0}), (TPoint{-c.Bounds.Left, -c.Bounds.Top}));
    }
    // A layout made from a size alone holds one monitor at 0,0, so window and virtual coordinates
    // coincide and 10,20 stays 10,20.
    const TMonitorLayout screen(TSize{640, 480});
    EXPECT_EQ(screen.Monitors().size(), 1u);
    EXPECT_EQ(screen.Size(), (TSize{640, 480}));
    EXPECT_EQ(screen.ToWindow({10, 20}), (TPoint{10, 20}));
}

TEST(MonitorLayout, RefusesWhatIsNoLayoutWithAReason) {
    // Zero-width monitors are empty, a monitor reaching 10 pixels into the primary's corner
    // overlaps it, a monitor from MaxLayoutCoordinate on or from the lowest int32 value is beyond,
    // and MaxLayoutMonitors + 1 monitors are more than allowed.
    const struct {
        std::vector<TRect> Monitors;
        const char* Words;
    } cases[] = {
        {{}, "no monitor"},
        {{{0, 0, 1024, 768}, {1024, 0, 1024, 600}}, "empty"},
        {{{0, 0, 0, 768}}, "empty"},
        {{{0, 0, 1024, 768}, {1000, 0, 1800, 600}}, "overlap"},
        {{{0, 0, 1024, 768}, {-100, -100, 10, 10}}, "overlap"},
        {{{0, 0, 1024, 768}, {MaxLayoutCoordinate, 0, MaxLayoutCoordinate + 10, 10}}, "beyond"},
        {{{0, 0, 1024, 768}, {-2147483647 - 1, 0, 100, 10}}, "beyond"},
        {std::vector<TRect>(MaxLayoutMonitors + 1, TRect{0, 0, 1, 1}), "more than"},
    };
    // Each case must be both reported by MonitorLayoutError with its words and rejected by the
    // constructor with std::invalid_argument, so the two keep to the same rules.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Words);
        const std::optional<std::string> error = MonitorLayoutError(c.Monitors);
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(c.Words), std::string::npos) << *error;
        EXPECT_THROW(TMonitorLayout{c.Monitors}, std::invalid_argument);
    }
    // Touching along an edge is no overlap.
    EXPECT_FALSE(MonitorLayoutError({{0, 0, 1024, 768}, {1024, 0, 1824, 600}}).has_value());
}

TEST(MonitorLayout, OneMonitorDrawsNoMonitorAndTheOneScreenHeight) {
    TScriptedRandom random;
    const TMonitorLayout layout(TSize{1024, 768});
    EXPECT_EQ(&layout.DrawMonitor(random), &layout.Primary());
    // With a single monitor, the monitor draw makes no random call at all.
    EXPECT_EQ(random.Calls, 0);
    // Each Queue gives an expected range and the answer to it: both heights are drawn from 768,
    // the one screen's rows, and answer 0 and then 767.
    random.Queue(768, 0);
    random.Queue(768, 767);
    EXPECT_EQ(layout.DrawHeight(random), 0);
    EXPECT_EQ(layout.DrawHeight(random), 767);
    // No queued answer is left unused.
    EXPECT_EQ(random.Left(), 0u);
}

TEST(MonitorLayout, DrawsAMonitorByArea) {
    // 1024 x 768 = 786432 and 800 x 600 = 480000.
    const TMonitorLayout layout({{0, 0, 1024, 768}, {1024, 0, 1824, 600}});
    const struct {
        std::int32_t Drawn;
        std::size_t Monitor;
    } cases[] = {{0, 0}, {786431, 0}, {786432, 1}, {1266431, 1}};
    for (const auto& c : cases) {
        TScriptedRandom random;
        random.Queue(1266432, c.Drawn);
        EXPECT_EQ(&layout.DrawMonitor(random), &layout.Monitors()[c.Monitor]) << c.Drawn;
        EXPECT_EQ(random.Left(), 0u);
    }
}

TEST(MonitorLayout, ChancesFollowTheAreasOverManyDraws) {
    const TMonitorLayout layout({{0, 0, 1920, 1080}, {1920, 0, 2944, 768}, {-800, 280, 0, 880}});
    const double total = 1920.0 * 1080 + 1024.0 * 768 + 800.0 * 600;
    const double expected[] = {1920.0 * 1080 / total, 1024.0 * 768 / total, 800.0 * 600 / total};
    // A fixed seed makes the counts the same on every run; with 200000 draws, each share must come
    // within 0.005 of its monitor's fraction of the area.
    TRandomGenerator random(5);
    int counts[3] = {};
    constexpr int Draws = 200000;
    for (int i = 0; i < Draws; ++i) {
        const TRect* drawn = &layout.DrawMonitor(random);
        // The index is the returned reference's place in Monitors(), so DrawMonitor must hand back
        // an element of that vector.
        ++counts[drawn - layout.Monitors().data()];
    }
    for (int m = 0; m < 3; ++m) {
        EXPECT_NEAR(counts[m] / double{Draws}, expected[m], 0.005) << "monitor " << m;
    }
}

TEST(MonitorLayout, HugeMonitorsStillDrawWithinOneRangeAndTheSmallestKeepsAChance) {
    const TMonitorLayout layout({{0, 0, MaxLayoutCoordinate, MaxLayoutCoordinate},
                                 {-MaxLayoutCoordinate, 0, 0, MaxLayoutCoordinate},
                                 {-1, -1, 0, 0}});
    TTopRandom random;
    // The top answer of the single range lands on the last monitor, one pixel in size, so it still
    // owns a value beside two monitors of MaxLayoutCoordinate squared each.
    EXPECT_EQ(&layout.DrawMonitor(random), &layout.Monitors()[2]);
    // The whole area is drawn from exactly one Random call, and its range must be positive.
    ASSERT_EQ(random.Ranges.size(), 1u);
    EXPECT_GT(random.Ranges[0], 0);
    // The covered rows run from -1 to MaxLayoutCoordinate - 1, and the top answer maps to the last
    // of them.
    EXPECT_EQ(layout.DrawHeight(random), MaxLayoutCoordinate - 1);
}

TEST(MonitorLayout, HeightsAreRowsSomeMonitorCovers) {
    // Range is the count of rows some monitor covers, and each pair maps a drawn value to a
    // height; in stacked with a gap, rows 768 to 867 belong to no monitor, so 768 skips to 868 and
    // 1367 gives 1467.
    const struct {
        const char* Name;
        std::vector<TRect> Monitors;
        std::int32_t Range;
        std::vector<std::pair<std::int32_t, std::int32_t>> DrawnToHeight;
    } cases[] = {
        {"side by side, one inside the other's rows",
         {{0, 0, 1024, 768}, {1024, 100, 1824, 700}},
         768,
         {{0, 0}, {767, 767}}},
        {"negative origin",
         {{0, 0, 1920, 1080}, {-1280, -200, 0, 824}},
         1280,
         {{0, -200}, {1279, 1079}}},
        {"stacked with a gap",
         {{0, 0, 1024, 768}, {0, 868, 800, 1468}},
         1368,
         {{0, 0}, {767, 767}, {768, 868}, {1367, 1467}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TMonitorLayout layout(c.Monitors);
        for (const auto& [drawn, height] : c.DrawnToHeight) {
            TScriptedRandom random;
            random.Queue(c.Range, drawn);
            EXPECT_EQ(layout.DrawHeight(random), height) << drawn;
        }
    }
}

TEST(MonitorLayout, ARectangleLiesOnItsMonitorWhereverTheVirtualScreenShowsIt) {
    // Left: 0,0 1024 x 768 (primary); right: 1124,100 800 x 600 after a gap; box 0,0 - 1924,768.
    const TMonitorLayout layout({{0, 0, 1024, 768}, {1124, 100, 1924, 700}});
    const TRect& left = layout.Monitors()[0];
    const TRect& right = layout.Monitors()[1];
    // Parts beyond the virtual box are ignored, so a rectangle may run past the box's right or
    // bottom edge and still lie on its monitor. Every part inside the box must be on the given
    // monitor: reaching into the gap, the dead area or the other monitor makes it false.
    const struct {
        const char* Name;
        TRect Rect;
        const TRect& Monitor;
        bool Lies;
    } cases[] = {
        {"inside", {100, 100, 249, 211}, left, true},
        {"up to the edge", {875, 657, 1024, 768}, left, true},
        {"into the gap", {900, 100, 1049, 211}, left, false},
        {"on the other monitor", {1200, 200, 1300, 300}, left, false},
        {"over the dead area below the right one", {1700, 650, 1849, 761}, right, false},
        {"above the right one", {1200, 50, 1300, 150}, right, false},
        {"past the virtual screen's right edge", {1850, 200, 1999, 311}, right, true},
        {"past the virtual screen's bottom", {100, 700, 249, 811}, left, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layout.LiesOnMonitor(c.Rect, c.Monitor), c.Lies) << c.Name;
    }
}

// Each monitor has a DPI of 96 to 480, 96 unless given; lengths scale to it exactly at 96, and
// a length in 96-DPI units taken from a monitor's pixels fits in them again once scaled.
TEST(MonitorLayout, DpisOfTheMonitorsAndLengthsAtThem) {
    // The second monitor is 2048 x 1536, as its error text below shows.
    const std::vector<TRect> two{{0, 0, 1024, 768}, {1024, 0, 3072, 1536}};
    EXPECT_EQ(TMonitorLayout(two).Dpis(), (std::vector<std::int32_t>{96, 96}));
    EXPECT_EQ(TMonitorLayout(TSize{640, 480}).MaxDpi(), 96);
    // DPIs are given per monitor in the monitors' order; the primary's DPI is the first entry.
    const TMonitorLayout mixed(two, {96, 192});
    EXPECT_EQ(mixed.PrimaryDpi(), 96);
    EXPECT_EQ(mixed.MaxDpi(), 192);
    // A DPI list must have one entry per monitor, each from 96 to 480; the error names the
    // offending monitor by its corner and size.
    const struct {
        std::vector<std::int32_t> Dpis;
        const char* Named;
    } refused[] = {
        {{96}, "1 DPIs for 2 monitors"},
        {{96, 95}, "monitor 1024,0,2048x1536 has 95 DPI, not 96 to 480"},
        {{481, 96}, "has 481 DPI"},
    };
    for (const auto& c : refused) {
        const std::optional<std::string> error = MonitorLayoutError(two, c.Dpis);
        ASSERT_TRUE(error.has_value()) << c.Named;
        EXPECT_NE(error->find(c.Named), std::string::npos) << *error;
        EXPECT_THROW(TMonitorLayout(two, c.Dpis), std::invalid_argument) << c.Named;
    }

    // For every length from -400 to 3000, scaling at 96 changes nothing. A length unscaled to a
    // DPI and scaled back never comes out larger than it was, and for negative lengths never above
    // 0.
    for (std::int32_t length = -400; length <= 3000; ++length) {
        ASSERT_EQ(ScaleToDpi(length, 96), length);
        for (const std::int32_t dpi : {120, 144, 168, 192, 240, 480}) {
            ASSERT_LE(ScaleToDpi(UnscaleFromDpi(length, dpi), dpi), std::max(length, 0))
                << length << " at " << dpi;
        }
    }
    // Halves away from zero, as Windows' MulDiv: 150 % of 3 and -3, of 149.
    EXPECT_EQ(ScaleToDpi(3, 144), 5);
    EXPECT_EQ(ScaleToDpi(-3, 144), -5);
    // 149 at 150 % is 223.5, which rounds up to 224.
    EXPECT_EQ(ScaleToDpi(149, 144), 224);
    // -24 at 200 % is exactly -48, so there is nothing to round.
    EXPECT_EQ(ScaleToDpi(-24, 192), -48);
}

}  // namespace
