#pragma once
// The output merger: alpha test, depth test and write, and blending of the source colour with
// the render target.
//
// Blending is per channel: source * source factor (op) destination * destination factor with
// 8-bit factors, each product brought to 8 bits on its own (SoftBlendProduct, see soft_color.h)
// and the result clamped to 0..255. MIN and MAX take the channels themselves, without factors, as
// Direct3D does. The alpha channel uses the alpha of each factor, or the separate alpha factors
// when D3DRS_SEPARATEALPHABLENDENABLE is set.

#include <cstdint>

#include "soft_color.h"
#include "soft_raster.h"

// Func applied as "Value Func Reference" (D3DCMP_LESS: Value < Reference).
bool SoftCompare(DWORD Func, std::uint32_t Value, std::uint32_t Reference);

struct TSoftBlendState {
    bool Enabled = false;
    DWORD Src = D3DBLEND_ONE;
    DWORD Dest = D3DBLEND_ZERO;
    DWORD Op = D3DBLENDOP_ADD;
    DWORD SrcAlpha = D3DBLEND_ONE;
    DWORD DestAlpha = D3DBLEND_ZERO;
    DWORD OpAlpha = D3DBLENDOP_ADD;
    TSoftColor Factor;  // D3DRS_BLENDFACTOR
};

TSoftBlendState SoftBlendStateOf(const TSoftPipelineState& State);

TSoftColor SoftBlend(const TSoftBlendState& Blend, const TSoftColor& Source,
                     const TSoftColor& Dest);

// The depth buffer as the states use it. Z is clamped to 0..1 and scaled to the format's
// largest value, rounding to the nearest.
class TSoftDepthTest {
  public:
    TSoftDepthTest(const TSoftPipelineState& State, const TSoftSurfaceView* Depth);

    // False when the states and the buffer make depth neither tested nor written, or the
    // buffer's format is one the rasterizer does not know.
    bool Active() const { return Active_; }
    // True when the test always passes and nothing is written: depth can be left out.
    bool Inert() const { return !Active_ || (Func_ == D3DCMP_ALWAYS && !Write_); }

    std::uint8_t* Row(int Y) const {
        return Depth_.Bits + static_cast<std::ptrdiff_t>(Y) * Depth_.Pitch;
    }
    std::uint32_t Quantize(double Z) const;
    bool Passes(const std::uint8_t* Row, int X, std::uint32_t Z) const;
    // Writes Z when depth writes are on.
    void Store(std::uint8_t* Row, int X, std::uint32_t Z) const;

  private:
    std::uint32_t Stored(const std::uint8_t* Row, int X) const;

    TSoftSurfaceView Depth_;
    bool Active_ = false;
    bool Write_ = false;
    DWORD Func_ = D3DCMP_ALWAYS;
    int Bytes_ = 0;       // 2 or 4
    int Shift_ = 0;       // z's place in the word (8 for the 24-bit formats)
    double Largest_ = 0;  // the largest z value
};
