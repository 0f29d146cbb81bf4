#pragma once
// The areas of a frame that differ from the frame before, when only some pictures move over a
// still background: every place a picture that moved or changed was drawn last frame or is drawn
// now, cut to the screen and gathered into few rectangles that do not overlap.

#include <span>
#include <vector>

#include "geometry.h"

// A picture as a frame draws it: its box, and which picture it is (any value that tells the
// pictures apart, such as the texture drawn).
struct TPlacedPicture {
    TRect Box;
    const void* Picture = nullptr;
    friend bool operator==(const TPlacedPicture&, const TPlacedPicture&) = default;
};

// Before and Now are the pictures that may move, as the two frames draw them (any order, empty
// boxes allowed). A picture drawn in both in the same box changes nothing there: whatever moves
// over it has areas of its own. The other boxes that overlap become their common bounding box,
// again until none overlap, so a picture that moved a little is one rectangle, and no pixel is
// drawn twice.
std::vector<TRect> ChangedAreas(std::span<const TPlacedPicture> Before,
                                std::span<const TPlacedPicture> Now, const TRect& Screen);
