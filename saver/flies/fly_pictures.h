#pragma once
// The sizes of the six fly pictures as we draw them. The saver reads the real sizes from the
// pictures themselves once it loads them; until then, and in the simulator by default, these
// stand for them.

#include "fly.h"

constexpr TSize FlyComeSize{200, 150};  // the near size: larger than the largest landing size
constexpr TSize FlyStopSize{150, 112};
constexpr TSize FlyGoSize{200, 150};

constexpr TFlyPictureSizes MakeFlyPictureSizes(TSize Come, TSize Stop, TSize Go) {
    TFlyPictureSizes sizes{};
    sizes[fiComeR] = sizes[fiComeL] = Come;
    sizes[fiStopR] = sizes[fiStopL] = Stop;
    sizes[fiGoR] = sizes[fiGoL] = Go;
    return sizes;
}

constexpr TFlyPictureSizes DrawnFlyPictureSizes =
    MakeFlyPictureSizes(FlyComeSize, FlyStopSize, FlyGoSize);
