#pragma once
// Clipping a triangle to a polygon: in clip space to the depth range (0 <= z <= w) with w kept
// positive, and on the screen to the guard band that keeps set-up inside 64-bit integers.
// Pixels outside the viewport are not drawn anyway; x and y are cut only where they must be.

#include "soft_transform.h"
#include "soft_triangle.h"

inline constexpr int SoftClipMaxVertices = 12;

// The polygon of the triangle inside 0 <= z <= w, w > 0; returns its vertex count, below 3
// when nothing is left.
int SoftClipToDepthRange(const TSoftClipVertex (&In)[3],
                         TSoftClipVertex (&Out)[SoftClipMaxVertices]);

bool SoftInsideGuardBand(const TSoftVertex& Vertex);

// The polygon of a screen triangle inside +-SoftGuardBand; attributes are interpolated with
// perspective correction when the reciprocal Ws allow it.
int SoftClipToGuardBand(const TSoftVertex (&In)[3], TSoftVertex (&Out)[SoftClipMaxVertices]);
