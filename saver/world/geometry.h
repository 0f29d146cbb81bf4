#pragma once
// Screen geometry in pixels: origin at the primary screen's top-left corner, y downwards.

#include <algorithm>
#include <cstdint>

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

// Right and bottom are exclusive.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

// True when the intersection of A and B has a positive width and height: rectangles that only
// touch along an edge do not overlap, and an empty rectangle overlaps nothing.
inline bool RectsOverlap(const TRect& A, const TRect& B) {
    return std::min(A.Right, B.Right) > std::max(A.Left, B.Left) &&
           std::min(A.Bottom, B.Bottom) > std::max(A.Top, B.Top);
}
