#pragma once
// How a sprite is combined with what is already drawn: one record of device states, chosen by
// its index in the scene's table.

#include <cstdint>

#include "d3d9_api.h"

struct TSXBlendMode {
    bool Sorted;             // non-overlay sprites go to the blended queue, drawn far to near
    std::uint8_t AlphaTest;  // the value of D3DRS_ALPHATESTENABLE
    DWORD AlphaFunc;         // a D3DCMPFUNC
    bool BlendEnable;
    DWORD SrcBlend;   // a D3DBLEND
    DWORD DestBlend;  // a D3DBLEND
    DWORD BlendOp;    // a D3DBLENDOP, written only where the device has it
};
static_assert(sizeof(TSXBlendMode) == 24);

constexpr TSXBlendMode MakeBlendMode(bool Sorted, std::uint8_t AlphaTest, DWORD AlphaFunc,
                                     bool BlendEnable, DWORD SrcBlend, DWORD DestBlend,
                                     DWORD BlendOp) {
    return TSXBlendMode{Sorted, AlphaTest, AlphaFunc, BlendEnable, SrcBlend, DestBlend, BlendOp};
}

// The six modes every scene starts with, index 0 first.
inline constexpr TSXBlendMode SXDefaultBlendModes[] = {
    // 0: opaque
    MakeBlendMode(false, 0, D3DCMP_ALWAYS, false, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
                  D3DBLENDOP_ADD),
    // 1: additive, weighted by alpha
    MakeBlendMode(true, 0, D3DCMP_ALWAYS, true, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD),
    // 2: ordinary alpha blending
    MakeBlendMode(true, 0, D3DCMP_ALWAYS, true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
                  D3DBLENDOP_ADD),
    // 3: darkens by the inverse of the source colour
    MakeBlendMode(true, 0, D3DCMP_ALWAYS, true, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR,
                  D3DBLENDOP_ADD),
    // 4: multiplies by the source colour
    MakeBlendMode(true, 0, D3DCMP_ALWAYS, true, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD),
    // 5: opaque with alpha test: pixels of alpha 0 are dropped
    MakeBlendMode(false, 1, D3DCMP_GREATER, false, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
                  D3DBLENDOP_ADD),
};
