#pragma once
// Reading texels and reading and writing render-target pixels, one function per format, chosen
// once per draw so the per-pixel work does not switch on the format.

#include <cstdint>

#include "d3d9types.h"
#include "soft_color.h"

// The colour of texel X of a row. Formats without colour (A8) read black; formats without
// alpha read 255. P8 has no palette here and reads its index as a grey level.
using TSoftTexelReader = TSoftColor (*)(const std::uint8_t* Row, std::uint32_t X);

// The reader for Format, or null for a format the rasterizer cannot sample.
TSoftTexelReader SoftTexelReader(D3DFORMAT Format);

// A render-target pixel. Reading a format without alpha gives 255 (the blend factors see an
// opaque destination); writing one fills the unused bits with ones.
using TSoftPixelReader = TSoftColor (*)(const std::uint8_t* Row, std::uint32_t X);
using TSoftPixelWriter = void (*)(std::uint8_t* Row, std::uint32_t X, const TSoftColor& Color);

struct TSoftTargetAccess {
    TSoftPixelReader Read = nullptr;
    TSoftPixelWriter Write = nullptr;
};

// The access for a render-target Format; both null for a format the rasterizer cannot draw to
// (X8R8G8B8, A8R8G8B8, R5G6B5, X1R5G5B5 and A1R5G5B5 are drawn to).
TSoftTargetAccess SoftTargetAccess(D3DFORMAT Format);
