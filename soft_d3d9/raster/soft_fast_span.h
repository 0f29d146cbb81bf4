#pragma once
// The sprite case drawn a span at a time: point sampling of an A8R8G8B8 or X8R8G8B8 texture,
// MODULATE with one diffuse colour for the whole triangle, then either SRCALPHA / INVSRCALPHA
// blending or a plain write into an A8R8G8B8 or X8R8G8B8 target. Coverage and texel choice
// come from the shared set-up and span steps, and the arithmetic is the general path's, so
// the result is the same pixel for pixel; only the work per pixel is less.

#include <cstddef>
#include <cstdint>

#include "soft_triangle.h"

struct TSoftFastSpan {
    const std::uint8_t* TexBits = nullptr;
    std::ptrdiff_t TexPitch = 0;
    std::uint32_t TexWidth = 0;
    std::uint32_t TexHeight = 0;
    std::uint32_t TexAlphaOr = 0;      // 0xFF000000 for a texture without alpha
    std::uint32_t Color = 0xFFFFFFFF;  // the diffuse colour, 0xAARRGGBB
    bool Blend = true;                 // SRCALPHA / INVSRCALPHA; else the source is written
    std::uint32_t TargetAlphaOr = 0;   // 0xFF000000 for a target without alpha
    bool Wide = true;                  // eight pixels at a time where the processor has AVX2
};

// Whether Count pixels from (S, T), stepping (DSDX, DTDX), all read texels inside the texture,
// so no address mode applies.
bool SoftFastSpanInside(const TSoftFastSpan& Span, int Count, TSoftTexelCoord S, TSoftTexelCoord T,
                        TSoftTexelCoord DSDX, TSoftTexelCoord DTDX);

// Draws Count pixels into Target (the span's first pixel, 4 bytes each).
void SoftDrawFastSpan(const TSoftFastSpan& Span, std::uint8_t* Target, int Count, TSoftTexelCoord S,
                      TSoftTexelCoord T, TSoftTexelCoord DSDX, TSoftTexelCoord DTDX);
