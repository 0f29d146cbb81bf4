// The monitors of an X screen laid out for the saver: the primary first at 0,0, the others
// where they lie from it, mirrored outputs once, and the whole root when they make no layout;
// every monitor at the scale the desktop's resources ask for.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "root_monitors.h"

namespace {

struct TRootCase {
    const char* Name;
    std::vector<TRect> Monitors;
    int Primary;
    std::vector<TRect> Laid;  // the layout's monitors, primary first
    TPoint Origin;
};

class TRootMonitorsTest : public testing::TestWithParam<TRootCase> {};

TEST_P(TRootMonitorsTest, LaysOutThePrimaryAtZero) {
    const TRootCase& c = GetParam();
    const TRootMonitors laid = MonitorsInRoot(c.Monitors, c.Primary, TSize{1824, 768});
    ASSERT_EQ(laid.Layout.Monitors().size(), c.Laid.size());
    for (std::size_t i = 0; i < c.Laid.size(); ++i) {
        const TRect& got = laid.Layout.Monitors()[i];
        const TRect& want = c.Laid[i];
        EXPECT_TRUE(got == want) << "monitor " << i << ": " << got.Left << "," << got.Top << ","
                                 << got.Right << "," << got.Bottom;
    }
    EXPECT_EQ(laid.Origin.X, c.Origin.X);
    EXPECT_EQ(laid.Origin.Y, c.Origin.Y);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TRootMonitorsTest,
    testing::Values(
        TRootCase{"OneAtTheCorner", {{0, 0, 1024, 768}}, 0, {{0, 0, 1024, 768}}, {0, 0}},
        TRootCase{"PrimaryLeft",
                  {{0, 0, 1024, 768}, {1024, 0, 1824, 600}},
                  0,
                  {{0, 0, 1024, 768}, {1024, 0, 1824, 600}},
                  {0, 0}},
        TRootCase{"PrimaryRight",
                  {{0, 0, 800, 600}, {800, 0, 1824, 768}},
                  1,
                  {{0, 0, 1024, 768}, {-800, 0, 0, 600}},
                  {800, 0}},
        TRootCase{"NoneMarkedTakesTheCorner",
                  {{1024, 0, 1824, 600}, {0, 0, 1024, 768}},
                  -1,
                  {{0, 0, 1024, 768}, {1024, 0, 1824, 600}},
                  {0, 0}},
        TRootCase{"MirroredOnce",
                  {{0, 0, 1024, 768}, {0, 0, 1024, 768}, {1024, 0, 1824, 600}},
                  1,
                  {{0, 0, 1024, 768}, {1024, 0, 1824, 600}},
                  {0, 0}},
        TRootCase{"OverlappingTakeTheRoot",
                  {{0, 0, 1024, 768}, {512, 0, 1536, 768}},
                  0,
                  {{0, 0, 1824, 768}},
                  {0, 0}},
        TRootCase{"NoneTakeTheRoot", {}, -1, {{0, 0, 1824, 768}}, {0, 0}},
        TRootCase{"EmptyTakesTheRoot", {{0, 0, 0, 0}}, 0, {{0, 0, 1824, 768}}, {0, 0}}),
    [](const testing::TestParamInfo<TRootCase>& Info) { return Info.param.Name; });

TEST(RootMonitorsDpi, EveryMonitorAndTheRootTakeTheDesktopsDpi) {
    for (const std::vector<TRect>& monitors :
         {std::vector<TRect>{{0, 0, 1024, 768}, {1024, 0, 1824, 600}}, std::vector<TRect>{}}) {
        const TRootMonitors laid = MonitorsInRoot(monitors, 0, TSize{1824, 768}, 192);
        ASSERT_FALSE(laid.Layout.Dpis().empty());
        for (const std::int32_t dpi : laid.Layout.Dpis()) {
            EXPECT_EQ(dpi, 192) << monitors.size() << " monitors";
        }
    }
}

struct TResourcesCase {
    const char* Resources;
    std::int32_t Dpi;
};

TEST(RootMonitorsDpi, ReadsTheScaleFromTheResources) {
    const TResourcesCase cases[] = {
        {"", DefaultDpi},
        {"Xft.antialias:\t1\nXcursor.size:\t48\n", DefaultDpi},
        {"Xft.dpi:\t192\n", 192},
        {"Xcursor.theme:\tAdwaita\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        {"  Xft.dpi :  120  ", 120},       // spaces around the name and value, no last newline
        {"Xft*dpi:\t168\n", 168},          // a loose binding names it too
        {"Xft.dpi:\t110.6\n", 111},        // a fractional scale, to the nearest
        {"Xft.dpi:\t72\n", MinLayoutDpi},  // never drawn below 100 %
        {"Xft.dpi:\t5000\n", MaxLayoutDpi},
        {"Xft.dpi:\t192\nXft.dpi:\t96\n", 96},  // the later line wins
        {"Xft.dpi:\tlarge\n", DefaultDpi},
        {"Xft.dpi:\t192px\n", DefaultDpi},
        {"Xft.dpi:\tnan\n", DefaultDpi},
        {"Xft.dpi:\n", DefaultDpi},
        {"Xft.dpiScale:\t2\nMyXft.dpi:\t192\n", DefaultDpi},  // other names
        {"Xft.dpi\t192\n", DefaultDpi},                       // no colon
    };
    for (const TResourcesCase& c : cases) {
        EXPECT_EQ(DpiFromResources(c.Resources), c.Dpi) << '"' << c.Resources << '"';
    }
}

}  // namespace
