#pragma once
// The areas of a frame that differ from the frame before, when only some pictures move over a
// still background: every place a moving picture was drawn last frame or is drawn now, cut to
// the screen and gathered into few rectangles that do not overlap.

#include <span>
#include <vector>

#include "geometry.h"

// Before and Now are the boxes of the moving pictures in the two frames (any order, empty boxes
// allowed). Overlapping boxes become their common bounding box, again until none overlap, so a
// picture that moved a little is one rectangle, and no pixel is drawn twice.
std::vector<TRect> ChangedAreas(std::span<const TRect> Before, std::span<const TRect> Now,
                                const TRect& Screen);
