// The areas a frame redraws when only some pictures move: every pixel a moving picture covered
// last frame or covers now, no pixel twice, nothing off the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "changed_areas.h"

namespace {

const TRect Screen{0, 0, 100, 80};

bool Covers(const std::vector<TRect>& Areas, int X, int Y) {
    return std::any_of(Areas.begin(), Areas.end(), [&](const TRect& R) {
        return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
    });
}

TEST(ChangedAreasTest, GathersTheBoxesIntoRectanglesThatDoNotOverlap) {
    const struct {
        const char* Name;
        std::vector<TRect> Before;
        std::vector<TRect> Now;
        std::vector<TRect> Expected;
    } cases[] = {
        {"nothing moves", {}, {}, {}},
        {"a picture moved a little", {{10, 10, 20, 20}}, {{13, 11, 23, 21}}, {{10, 10, 23, 21}}},
        {"two apart", {{0, 0, 5, 5}}, {{50, 50, 60, 60}}, {{0, 0, 5, 5}, {50, 50, 60, 60}}},
        {"only touching stays two", {{0, 0, 5, 5}}, {{5, 0, 9, 5}}, {{0, 0, 5, 5}, {5, 0, 9, 5}}},
        // The first two merge into a box that then reaches the third.
        {"merged until none overlap",
         {{0, 0, 10, 10}, {30, 30, 40, 40}},
         {{8, 8, 20, 12}, {15, 0, 35, 32}},
         {{0, 0, 40, 40}}},
        {"cut to the screen, the wholly outside left out",
         {{-10, -5, 10, 5}, {200, 10, 210, 20}},
         {{95, 70, 120, 90}, {30, 30, 30, 40}},
         {{0, 0, 10, 5}, {95, 70, 100, 80}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TRect> areas = ChangedAreas(c.Before, c.Now, Screen);
        EXPECT_EQ(areas, c.Expected);
        // Every pixel of every box on the screen is covered; no two areas overlap.
        for (const std::vector<TRect>* boxes : {&c.Before, &c.Now}) {
            for (const TRect& box : *boxes) {
                for (int y = std::max(box.Top, 0); y < std::min(box.Bottom, 80); ++y) {
                    for (int x = std::max(box.Left, 0); x < std::min(box.Right, 100); ++x) {
                        ASSERT_TRUE(Covers(areas, x, y)) << x << "," << y;
                    }
                }
            }
        }
        for (std::size_t i = 0; i < areas.size(); ++i) {
            for (std::size_t j = i + 1; j < areas.size(); ++j) {
                EXPECT_FALSE(RectsOverlap(areas[i], areas[j]));
            }
        }
    }
}

}  // namespace
