/*
 * Implements sampler 0. The constructor reads stage 0's top texture level and sampler 0's address,
 * border and filter states once. Point and Bilinear then turn fixed-point texel coordinates into
 * colours through Texel. Texel applies the address mode on each axis and reads the texel with the
 * reader chosen for the level's format. Without a usable texture, both sample functions return
 * opaque white before reaching Texel.
 */
#include "soft_sampler.h"

namespace {

// D3DTEXF_LINEAR and the filters above it (anisotropic, pyramidal, gaussian) sample linearly
// here; none and point take the nearest texel.
bool IsLinear(DWORD Filter) {
    return Filter >= D3DTEXF_LINEAR;
}

std::int64_t Modulo(std::int64_t Value, std::int64_t Size) {
    // C++ % keeps the sign of Value, so a negative remainder is shifted up by Size: Modulo(-1, 4)
    // gives -1 + 4 = 3.
    const std::int64_t rest = Value % Size;
    return rest < 0 ? rest + Size : rest;
}

// Index after the address mode, or -1 for the border.
std::int64_t Address(std::int64_t Index, std::uint32_t Size, DWORD Mode) {
    const std::int64_t size = Size;
    // Indices inside the texture skip the address mode, so every mode reads the same texel there.
    if (Index >= 0 && Index < size) {
        return Index;
    }
    switch (Mode) {
        case D3DTADDRESS_MIRROR: {
            // Mirror repeats with period 2 * size, and the second half is read backwards. With
            // size 4, index 5 gives m 5 and then 8 - 1 - 5 = 2, and index -1 gives m 7 and then 0.
            const std::int64_t m = Modulo(Index, 2 * size);
            return m < size ? m : 2 * size - 1 - m;
        }
        case D3DTADDRESS_CLAMP:
            return Index < 0 ? 0 : size - 1;
        case D3DTADDRESS_BORDER:
            return -1;
        case D3DTADDRESS_MIRRORONCE: {
            // Mirror once reflects once about zero and then clamps. With size 4, index -2 gives 1,
            // index -6 gives 5 and clamps to 3, and index 9 clamps to 3.
            const std::int64_t m = Index < 0 ? -Index - 1 : Index;
            return m < size ? m : size - 1;
        }
        case D3DTADDRESS_WRAP:
        default:
            // Wrap, and any mode value not listed, repeats the texture: with size 4, index -1
            // reads texel 3.
            return Modulo(Index, size);
    }
}

}  // namespace

TSoftSampler::TSoftSampler(const TSoftPipelineState& State) {
    const TSoftTextureView* texture = State.Texture0;
    if (texture != nullptr && texture->Levels != nullptr && texture->LevelCount > 0) {
        const TSoftSurfaceView& level = texture->Levels[0];
        // A level without memory or with zero size leaves Reader_ null, so HasTexture is false and
        // sampling reads white; this also keeps Address from taking a modulo by a zero size.
        if (level.Bits != nullptr && level.Width > 0 && level.Height > 0) {
            Level_ = level;
            // Reader_ can still be null here for a format SoftTexelReader cannot sample, with the
            // same white result.
            Reader_ = SoftTexelReader(level.Format);
        }
    }
    AddressU_ = State.SamplerStates[D3DSAMP_ADDRESSU];
    AddressV_ = State.SamplerStates[D3DSAMP_ADDRESSV];
    Border_ = SoftColorFromARGB(State.SamplerStates[D3DSAMP_BORDERCOLOR]);
    MagLinear_ = IsLinear(State.SamplerStates[D3DSAMP_MAGFILTER]);
    MinLinear_ = IsLinear(State.SamplerStates[D3DSAMP_MINFILTER]);
}

TSoftColor TSoftSampler::Texel(std::int64_t X, std::int64_t Y) const {
    const std::int64_t x = Address(X, Level_.Width, AddressU_);
    const std::int64_t y = Address(Y, Level_.Height, AddressV_);
    if (x < 0 || y < 0) {
        return Border_;
    }
    // Here y is at least zero and below Height; the signed Pitch is widened to 64 bits with y, so
    // the row offset is computed without 32-bit overflow.
    return Reader_(Level_.Bits + y * Level_.Pitch, static_cast<std::uint32_t>(x));
}

TSoftColor TSoftSampler::Point(TSoftTexelCoord S, TSoftTexelCoord T) const {
    if (!HasTexture()) {
        return TSoftColor{255, 255, 255, 255};
    }
    // The arithmetic shift floors, so a coordinate a quarter texel left of zero addresses texel -1
    // before the address mode applies.
    return Texel(S >> SoftTexelFractionBits, T >> SoftTexelFractionBits);
}

TSoftColor TSoftSampler::Bilinear(TSoftTexelCoord S, TSoftTexelCoord T) const {
    if (!HasTexture()) {
        return TSoftColor{255, 255, 255, 255};
    }
    // Texel centres sit at half-texel positions: weigh from half a texel back.
    constexpr TSoftTexelCoord Half = TSoftTexelCoord{1} << (SoftTexelFractionBits - 1);
    const TSoftTexelCoord s = S - Half;
    const TSoftTexelCoord t = T - Half;
    const std::int64_t x = s >> SoftTexelFractionBits;
    const std::int64_t y = t >> SoftTexelFractionBits;
    // fx and fy are the top 8 bits of the fraction, from 0 to 255, measured from the centre of
    // texel x or y.
    const int fx = static_cast<int>((s >> (SoftTexelFractionBits - 8)) & 0xFF);
    const int fy = static_cast<int>((t >> (SoftTexelFractionBits - 8)) & 0xFF);
    const TSoftColor c00 = Texel(x, y);
    const TSoftColor c10 = Texel(x + 1, y);
    const TSoftColor c01 = Texel(x, y + 1);
    const TSoftColor c11 = Texel(x + 1, y + 1);
    // The four weights always sum to 65536, so adding 32768 and shifting by 16 rounds to nearest;
    // fx = fy = 128 gives each texel 16384, a plain average.
    const int w00 = (256 - fx) * (256 - fy);
    const int w10 = fx * (256 - fy);
    const int w01 = (256 - fx) * fy;
    const int w11 = fx * fy;
    // Channel is a pointer to an int member, so one lambda mixes B, G, R and A in turn.
    auto mix = [&](int TSoftColor::*Channel) {
        return (c00.*Channel * w00 + c10.*Channel * w10 + c01.*Channel * w01 + c11.*Channel * w11 +
                32768) >>
               16;
    };
    return TSoftColor{mix(&TSoftColor::B), mix(&TSoftColor::G), mix(&TSoftColor::R),
                      mix(&TSoftColor::A)};
}
