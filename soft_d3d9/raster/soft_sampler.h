#pragma once
// Sampler 0 as Direct3D 9 defines it, on the texture's top level: texel (i, j) covers
// [i, i + 1) x [j, j + 1) in texel units (u times the width), so point sampling takes texel
// floor(u * width) and linear sampling weighs the four texels around u * width - 0.5 with
// 8-bit fractions. Addresses outside the texture follow D3DSAMP_ADDRESSU/V: wrap, mirror,
// clamp, border (D3DSAMP_BORDERCOLOR) and mirror once.

#include <cstdint>

#include "soft_pixel_io.h"
#include "soft_raster.h"
#include "soft_triangle.h"

class TSoftSampler {
  public:
    // Stage 0's texture with sampler 0's states. Without a texture, or with one whose format
    // cannot be sampled, every sample is opaque white, as Direct3D reads a missing texture.
    explicit TSoftSampler(const TSoftPipelineState& State);

    bool HasTexture() const { return Reader_ != nullptr; }
    const TSoftSurfaceView& Level() const { return Level_; }
    std::uint32_t Width() const { return HasTexture() ? Level_.Width : 1; }
    std::uint32_t Height() const { return HasTexture() ? Level_.Height : 1; }

    // Whether the filter for a triangle is linear: the minification filter when a pixel step
    // covers more than one texel, else the magnification filter. Mip levels are not used.
    bool Linear(bool Minified) const { return Minified ? MinLinear_ : MagLinear_; }

    TSoftColor Point(TSoftTexelCoord S, TSoftTexelCoord T) const;
    TSoftColor Bilinear(TSoftTexelCoord S, TSoftTexelCoord T) const;

  private:
    // The texel at integer coordinates after addressing; the border colour when outside.
    TSoftColor Texel(std::int64_t X, std::int64_t Y) const;

    TSoftSurfaceView Level_;
    TSoftTexelReader Reader_ = nullptr;
    DWORD AddressU_ = 1;
    DWORD AddressV_ = 1;
    TSoftColor Border_;
    bool MagLinear_ = false;
    bool MinLinear_ = false;
};
