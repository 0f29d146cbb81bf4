// The blend's product of a channel and its factor, M(x, y) = (x*y + ((x*y) >> 8) + 128) >> 8,
// against products worked out by hand, and against round(x*y / 255) over every pair.

#include <gtest/gtest.h>

#include "soft_color.h"

namespace {

TEST(BlendProduct, MatchesProductsWorkedByHand) {
    struct TCase {
        int X, Y, Expected;
    };
    const TCase cases[] = {
        {0, 200, 0},
        {255, 255, 255},  // 65025 + 254 + 128 = 65407, 255 and a half
        {255, 1, 1},      // 255 + 0 + 128 = 383
        {1, 127, 0},      // 127 + 0 + 128 = 255, just short of 256
        {1, 128, 1},      // 128 + 0 + 128 = 256
        {64, 2, 1},       // 128 + 0 + 128 = 256
        {63, 253, 63},    // 15939 + 62 + 128 = 16129 = 63 * 256 + 1
        {230, 170, 153},  // 39100 + 152 + 128 = 39380 = 153 * 256 + 212
        // 34808 = 255 * 136 + 128 is 136.502 units, which rounds to 137; but
        // 34808 + 135 + 128 = 35071 = 136 * 256 + 255, so M is one below.
        {152, 229, 136},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(SoftBlendProduct(c.X, c.Y), c.Expected) << c.X << " x " << c.Y;
        EXPECT_EQ(SoftBlendProduct(c.Y, c.X), c.Expected) << c.Y << " x " << c.X;
    }
}

// M is round(x*y / 255) except where x*y = 255k + 128 with k >= 129: there (x*y) >> 8 is k - 1
// rather than k, and the sum x*y + k - 1 + 128 = 256k + 255 falls just short of 256(k + 1).
TEST(BlendProduct, IsTheRoundedProductButOneBelowAtTheKnownProducts) {
    int below = 0;
    for (int x = 0; x <= 255; ++x) {
        for (int y = 0; y <= 255; ++y) {
            const int product = x * y;
            const int rounded = (2 * product + 255) / 510;
            const bool known = product % 255 == 128 && product / 255 >= 129;
            ASSERT_EQ(SoftBlendProduct(x, y), rounded - (known ? 1 : 0)) << x << " x " << y;
            below += known ? 1 : 0;
        }
    }
    EXPECT_GT(below, 0);
}

}  // namespace
