// The areas a frame redraws when only some pictures move: every pixel a moving picture covered
// last frame or covers now, no pixel twice, nothing off the screen, and nothing for a picture that
// stayed as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "changed_areas.h"

namespace {

const TRect Screen{0, 0, 100, 80};

// Two pictures to tell apart; most cases draw the first.
const char Fly = 'f';
const char Banner = 'b';

TPlacedPicture At(const TRect& Box, const char* Picture = &Fly) {
    return {Box, Picture};
}

bool Covers(const std::vector<TRect>& Areas, int X, int Y) {
    return std::any_of(Areas.begin(), Areas.end(), [&](const TRect& R) {
        return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
    });
}

TEST(ChangedAreasTest, GathersTheBoxesIntoRectanglesThatDoNotOverlap) {
    const struct {
        const char* Name;
        std::vector<TPlacedPicture> Before;
        std::vector<TPlacedPicture> Now;
        std::vector<TRect> Expected;
    } cases[] = {
        {"nothing is drawn", {}, {}, {}},
        {"a picture moved a little",
         {At({10, 10, 20, 20})},
         {At({13, 11, 23, 21})},
         {{10, 10, 23, 21}}},
        {"two apart", {At({0, 0, 5, 5})}, {At({50, 50, 60, 60})}, {{0, 0, 5, 5}, {50, 50, 60, 60}}},
        {"only touching stays two",
         {At({0, 0, 5, 5})},
         {At({5, 0, 9, 5})},
         {{0, 0, 5, 5}, {5, 0, 9, 5}}},
        // The first two merge into a box that then reaches the third.
        {"merged until none overlap",
         {At({0, 0, 10, 10}), At({30, 30, 40, 40})},
         {At({8, 8, 20, 12}), At({15, 0, 35, 32})},
         {{0, 0, 40, 40}}},
        {"cut to the screen, the wholly outside left out",
         {At({-10, -5, 10, 5}), At({200, 10, 210, 20})},
         {At({95, 70, 120, 90}), At({30, 30, 30, 40})},
         {{0, 0, 10, 5}, {95, 70, 100, 80}}},
        // A landed fly: what passes over it is redrawn in its own areas.
        {"a picture that stayed as it was", {At({10, 10, 20, 20})}, {At({10, 10, 20, 20})}, {}},
        {"a still picture under a moving one",
         {At({10, 10, 20, 20}), At({0, 12, 30, 16}, &Banner)},
         {At({10, 10, 20, 20}), At({0, 13, 30, 17}, &Banner)},
         {{0, 12, 30, 17}}},
        {"another picture in the same place",
         {At({10, 10, 20, 20})},
         {At({10, 10, 20, 20}, &Banner)},
         {{10, 10, 20, 20}}},
        // Drawn twice over itself it showed more than once now does.
        {"a picture drawn twice, then once",
         {At({10, 10, 20, 20}), At({10, 10, 20, 20})},
         {At({10, 10, 20, 20})},
         {{10, 10, 20, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TRect> areas = ChangedAreas(c.Before, c.Now, Screen);
        EXPECT_EQ(areas, c.Expected);
        // Every pixel on the screen of a picture drawn more often in one frame than in the other
        // is covered; no two areas overlap.
        for (const auto& [pictures, other] :
             {std::pair{&c.Before, &c.Now}, std::pair{&c.Now, &c.Before}}) {
            for (const TPlacedPicture& picture : *pictures) {
                if (std::count(pictures->begin(), pictures->end(), picture) <=
                    std::count(other->begin(), other->end(), picture)) {
                    continue;
                }
                const TRect& box = picture.Box;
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
