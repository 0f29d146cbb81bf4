#pragma once
// Fly picture sizes for the tests of the fly rules: every picture has a size of its own, so a
// rule that reads the wrong picture shows. The near size is the size of fiComeR: 200 x 150.

#include "fly.h"

inline TFlyPictureSizes TestPictures() {
    TFlyPictureSizes sizes{};
    sizes[fiComeR] = {200, 150};
    sizes[fiComeL] = {190, 140};
    sizes[fiStopR] = {150, 112};
    sizes[fiStopL] = {140, 100};
    sizes[fiGoR] = {210, 160};
    sizes[fiGoL] = {220, 170};
    return sizes;
}
