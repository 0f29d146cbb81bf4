#pragma once
// The two vertex records of the drawing path: the sprite corner that callers fill, and the
// transformed, lit vertex that the rendering queue hands to the device. Their layouts are what
// the device reads, so they are checked here.

#include <cstddef>

#include "d3d9_api.h"

// One corner of a sprite quad. X and Y are pixels relative to the sprite's position (down is
// positive); the texture's colour and alpha are multiplied by Color.
struct TSXSpriteVertex {
    float X;
    float Y;
    D3DCOLOR Color;
    float U;
    float V;
};

// Screen pixels, depth 0 to 1, the reciprocal of the homogeneous W, colours, one texture
// coordinate pair; always drawn with a stride of sizeof(TSXTLVertex).
struct TSXTLVertex {
    float X;
    float Y;
    float Z;
    float RHW;
    D3DCOLOR Diffuse;
    D3DCOLOR Specular;  // always 0
    float U;
    float V;
};

inline constexpr DWORD SXTLVertexFVF =
    D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

static_assert(sizeof(TSXSpriteVertex) == 20);
static_assert(offsetof(TSXSpriteVertex, X) == 0 && offsetof(TSXSpriteVertex, Y) == 4 &&
              offsetof(TSXSpriteVertex, Color) == 8 && offsetof(TSXSpriteVertex, U) == 12 &&
              offsetof(TSXSpriteVertex, V) == 16);
static_assert(sizeof(TSXTLVertex) == 32);
static_assert(offsetof(TSXTLVertex, X) == 0 && offsetof(TSXTLVertex, Y) == 4 &&
              offsetof(TSXTLVertex, Z) == 8 && offsetof(TSXTLVertex, RHW) == 12 &&
              offsetof(TSXTLVertex, Diffuse) == 16 && offsetof(TSXTLVertex, Specular) == 20 &&
              offsetof(TSXTLVertex, U) == 24 && offsetof(TSXTLVertex, V) == 28);
static_assert(SXTLVertexFVF == 0x1C4);

// Color comes first, then the position, then the texture coordinates: not the record's order.
constexpr TSXSpriteVertex MakeSpriteVertex(D3DCOLOR Color, float X, float Y, float U, float V) {
    return TSXSpriteVertex{X, Y, Color, U, V};
}
