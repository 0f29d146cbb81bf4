/*
 * Implements the output merger's arithmetic. SoftBlendStateOf reads the blend render states once
 * into a TSoftBlendState. It resolves the BOTH* shortcuts, and it copies the colour factors and op
 * into the alpha ones unless separate alpha blending is on. SoftBlend then applies that state to
 * one source and one destination pixel. SoftCompare serves both the alpha test and the depth test.
 * TSoftDepthTest's constructor decides whether depth is used at all and how a depth word is laid
 * out; the draw code then calls Row once per row and Quantize, Passes and Store for each pixel.
 */
#include "soft_blend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Each channel's complement, keeping the B, G, R, A order: a channel of 200 becomes 55. The INV*
// factors are built this way.
TSoftColor Inverse(const TSoftColor& C) {
    return TSoftColor{255 - C.B, 255 - C.G, 255 - C.R, 255 - C.A};
}

TSoftColor All(int Value) {
    return TSoftColor{Value, Value, Value, Value};
}

// The factor's four channels; the alpha channel of a colour factor is the matching alpha.
TSoftColor Factor(DWORD Kind, const TSoftColor& Src, const TSoftColor& Dst,
                  const TSoftColor& Constant) {
    // An unknown Kind falls to the default and gives a zero factor, so that term drops out of the
    // sum.
    switch (Kind) {
        case D3DBLEND_ZERO:
            return All(0);
        case D3DBLEND_ONE:
            return All(255);
        case D3DBLEND_SRCCOLOR:
            return Src;
        case D3DBLEND_INVSRCCOLOR:
            return Inverse(Src);
        case D3DBLEND_SRCALPHA:
            return All(Src.A);
        case D3DBLEND_INVSRCALPHA:
            return All(255 - Src.A);
        case D3DBLEND_DESTALPHA:
            return All(Dst.A);
        case D3DBLEND_INVDESTALPHA:
            return All(255 - Dst.A);
        case D3DBLEND_DESTCOLOR:
            return Dst;
        case D3DBLEND_INVDESTCOLOR:
            return Inverse(Dst);
        // The colour factor is min(As, 255 - Ad) and the alpha factor is one: Src.A 200 and Dst.A
        // 100 give 155 for R, G and B and 255 for A.
        case D3DBLEND_SRCALPHASAT: {
            const int f = std::min(Src.A, 255 - Dst.A);
            return TSoftColor{f, f, f, 255};
        }
        case D3DBLEND_BLENDFACTOR:
            return Constant;
        case D3DBLEND_INVBLENDFACTOR:
            return Inverse(Constant);
        default:
            return All(0);
    }
}

// S and D are channels, FS and FD their factors. Example with ADD: S 200, FS 128 gives 100; D 100,
// FD 127 gives 50; the sum is 150. MIN and MAX compare the bare channels. An unknown Op is treated
// as ADD.
int Combine(DWORD Op, int S, int FS, int D, int FD) {
    switch (Op) {
        case D3DBLENDOP_SUBTRACT:
            return std::max(0, SoftBlendProduct(S, FS) - SoftBlendProduct(D, FD));
        case D3DBLENDOP_REVSUBTRACT:
            return std::max(0, SoftBlendProduct(D, FD) - SoftBlendProduct(S, FS));
        case D3DBLENDOP_MIN:
            return std::min(S, D);
        case D3DBLENDOP_MAX:
            return std::max(S, D);
        case D3DBLENDOP_ADD:
        default:
            return std::min(255, SoftBlendProduct(S, FS) + SoftBlendProduct(D, FD));
    }
}

// BOTHSRCALPHA and BOTHINVSRCALPHA as source factor set both factors.
void ResolveBoth(DWORD& Src, DWORD& Dest) {
    // Only the source state is checked. Whatever Dest held is overwritten when Src is a BOTH*
    // value and left alone otherwise.
    if (Src == D3DBLEND_BOTHSRCALPHA) {
        Src = D3DBLEND_SRCALPHA;
        Dest = D3DBLEND_INVSRCALPHA;
    } else if (Src == D3DBLEND_BOTHINVSRCALPHA) {
        Src = D3DBLEND_INVSRCALPHA;
        Dest = D3DBLEND_SRCALPHA;
    }
}

}  // namespace

// An unknown Func falls to the default and passes, the same as ALWAYS.
bool SoftCompare(DWORD Func, std::uint32_t Value, std::uint32_t Reference) {
    switch (Func) {
        case D3DCMP_NEVER:
            return false;
        case D3DCMP_LESS:
            return Value < Reference;
        case D3DCMP_EQUAL:
            return Value == Reference;
        case D3DCMP_LESSEQUAL:
            return Value <= Reference;
        case D3DCMP_GREATER:
            return Value > Reference;
        case D3DCMP_NOTEQUAL:
            return Value != Reference;
        case D3DCMP_GREATEREQUAL:
            return Value >= Reference;
        case D3DCMP_ALWAYS:
        default:
            return true;
    }
}

// ResolveBoth runs on the colour pair before the copy in the else branch, so with separate alpha
// off, a BOTHSRCALPHA source also gives SRCALPHA and INVSRCALPHA for alpha.
TSoftBlendState SoftBlendStateOf(const TSoftPipelineState& State) {
    const DWORD* rs = State.RenderStates;
    TSoftBlendState blend;
    blend.Enabled = rs[D3DRS_ALPHABLENDENABLE] != FALSE;
    blend.Src = rs[D3DRS_SRCBLEND];
    blend.Dest = rs[D3DRS_DESTBLEND];
    blend.Op = rs[D3DRS_BLENDOP];
    ResolveBoth(blend.Src, blend.Dest);
    if (rs[D3DRS_SEPARATEALPHABLENDENABLE] != FALSE) {
        blend.SrcAlpha = rs[D3DRS_SRCBLENDALPHA];
        blend.DestAlpha = rs[D3DRS_DESTBLENDALPHA];
        blend.OpAlpha = rs[D3DRS_BLENDOPALPHA];
        ResolveBoth(blend.SrcAlpha, blend.DestAlpha);
    } else {
        blend.SrcAlpha = blend.Src;
        blend.DestAlpha = blend.Dest;
        blend.OpAlpha = blend.Op;
    }
    // BLENDFACTOR is stored as 0xAARRGGBB, so it is split into channels here, once per state read
    // rather than once per pixel.
    blend.Factor = SoftColorFromARGB(rs[D3DRS_BLENDFACTOR]);
    return blend;
}

// Enabled is not checked here; the caller decides whether to blend. Colour channels use each
// factor's matching channel. Alpha uses only the .A of the factors chosen by SrcAlpha and
// DestAlpha, so SRCCOLOR as an alpha factor means the source alpha.
TSoftColor SoftBlend(const TSoftBlendState& Blend, const TSoftColor& Source,
                     const TSoftColor& Dest) {
    const TSoftColor fs = Factor(Blend.Src, Source, Dest, Blend.Factor);
    const TSoftColor fd = Factor(Blend.Dest, Source, Dest, Blend.Factor);
    TSoftColor out;
    out.B = Combine(Blend.Op, Source.B, fs.B, Dest.B, fd.B);
    out.G = Combine(Blend.Op, Source.G, fs.G, Dest.G, fd.G);
    out.R = Combine(Blend.Op, Source.R, fs.R, Dest.R, fd.R);
    const int fsa = Factor(Blend.SrcAlpha, Source, Dest, Blend.Factor).A;
    const int fda = Factor(Blend.DestAlpha, Source, Dest, Blend.Factor).A;
    out.A = Combine(Blend.OpAlpha, Source.A, fsa, Dest.A, fda);
    return out;
}

// Active_ stays false, which makes the test inert, when there is no buffer, the buffer has no
// bits, ZENABLE is D3DZB_FALSE, or the format is not one listed here.
TSoftDepthTest::TSoftDepthTest(const TSoftPipelineState& State, const TSoftSurfaceView* Depth) {
    const DWORD enable = State.RenderStates[D3DRS_ZENABLE];
    if (Depth == nullptr || Depth->Bits == nullptr || enable == D3DZB_FALSE) {
        return;
    }
    switch (Depth->Format) {
        case D3DFMT_D16:
        case D3DFMT_D16_LOCKABLE:
            Bytes_ = 2;
            Largest_ = 65535.0;
            break;
        // In these formats depth fills the upper 24 bits of a 32-bit word and the low 8 bits hold
        // stencil or nothing, hence Shift_ 8.
        case D3DFMT_D24S8:
        case D3DFMT_D24X8:
        case D3DFMT_D24X4S4:
            Bytes_ = 4;
            Shift_ = 8;
            Largest_ = 16777215.0;
            break;
        case D3DFMT_D32:
            Bytes_ = 4;
            Largest_ = 4294967295.0;
            break;
        default:
            return;
    }
    // The view is copied, so Row keeps using the bits and pitch it had at construction.
    Depth_ = *Depth;
    Active_ = true;
    Write_ = State.RenderStates[D3DRS_ZWRITEENABLE] != FALSE;
    Func_ = State.RenderStates[D3DRS_ZFUNC];
}

// Example for D16: z 0.5 gives llround(32767.5) = 32768, and z 1.2 is clamped to 1 and gives
// 65535. D32 values up to 4294967295 still fit a uint32 after llround.
std::uint32_t TSoftDepthTest::Quantize(double Z) const {
    const double z = std::clamp(Z, 0.0, 1.0);  // also maps NaN to 0 below
    return z > 0.0 ? static_cast<std::uint32_t>(std::llround(z * Largest_)) : 0;
}

// memcpy reads 2 or 4 bytes without assuming the row is aligned. For the 24-bit formats the shift
// drops the stencil byte, so the value is on the same scale as Quantize's result.
std::uint32_t TSoftDepthTest::Stored(const std::uint8_t* Row, int X) const {
    if (Bytes_ == 2) {
        std::uint16_t value;
        std::memcpy(&value, Row + static_cast<std::ptrdiff_t>(X) * 2, 2);
        return value;
    }
    std::uint32_t value;
    std::memcpy(&value, Row + static_cast<std::ptrdiff_t>(X) * 4, 4);
    return value >> Shift_;
}

// The new Z is the left operand: with D3DCMP_LESSEQUAL the pixel passes when the new Z is at most
// the stored one.
bool TSoftDepthTest::Passes(const std::uint8_t* Row, int X, std::uint32_t Z) const {
    return SoftCompare(Func_, Z, Stored(Row, X));
}

void TSoftDepthTest::Store(std::uint8_t* Row, int X, std::uint32_t Z) const {
    if (!Write_) {
        return;
    }
    std::uint8_t* at = Row + static_cast<std::ptrdiff_t>(X) * Bytes_;
    if (Bytes_ == 2) {
        const auto value = static_cast<std::uint16_t>(Z);
        std::memcpy(at, &value, 2);
        return;
    }
    std::uint32_t word;
    std::memcpy(&word, at, 4);
    const std::uint32_t keep = Shift_ == 0 ? 0 : (word & 0xFFu);  // the stencil bits stay
    // For 24-bit depth, Z fits in 24 bits, so the shift loses nothing. Stored 0x12345678 and Z
    // 0x000100 give 0x00010078. With D32 the whole word is replaced.
    word = (Shift_ == 0 ? Z : (Z << Shift_)) | keep;
    std::memcpy(at, &word, 4);
}
