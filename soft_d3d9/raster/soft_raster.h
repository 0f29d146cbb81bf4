#pragma once
// Where the software device hands a draw to its rasterizer: plain views of surface memory and
// a copy of the state a draw reads. No COM here; the device has checked its arguments (formats,
// counts, buffer ranges) before it calls in, and holds no lock while the rasterizer runs.

#include <cstdint>

#include "d3d9types.h"

// A lockable surface's memory: row y starts at Bits + y * Pitch.
// Depth surfaces hold, per pixel: D16 a 16-bit z scaled to 0xFFFF; D24S8 and D24X8 a 32-bit
// word with z scaled to 0xFFFFFF in the upper 24 bits and the stencil (or unused) in the low 8;
// D32 a 32-bit z scaled to 0xFFFFFFFF.
struct TSoftSurfaceView {
    std::uint8_t* Bits = nullptr;
    std::int32_t Pitch = 0;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
};

// A texture's mip levels, largest first (level 0 is the one sampled for now). Textures come
// in A8R8G8B8, X8R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4, A8L8, A8, L8 and P8; targets
// in X8R8G8B8, A8R8G8B8, R5G6B5, X1R5G5B5 and A1R5G5B5.
struct TSoftTextureView {
    const TSoftSurfaceView* Levels = nullptr;
    std::uint32_t LevelCount = 0;
};

// Sizes of the state tables, indexed by Direct3D 9's own enumerators (D3DRS_*, D3DTSS_*,
// D3DSAMP_*); every entry holds the value last set, or Direct3D 9's default.
inline constexpr std::uint32_t SoftRenderStateCount = 256;
inline constexpr std::uint32_t SoftStageStateCount = 33;
inline constexpr std::uint32_t SoftSamplerStateCount = 14;

struct TSoftPipelineState {
    DWORD RenderStates[SoftRenderStateCount] = {};
    DWORD StageStates[SoftStageStateCount] = {};      // texture stage 0
    DWORD SamplerStates[SoftSamplerStateCount] = {};  // sampler 0
    const TSoftTextureView* Texture0 = nullptr;       // null: no texture on stage 0
    D3DVIEWPORT9 Viewport = {};
    RECT Scissor = {};  // in force while D3DRS_SCISSORTESTENABLE is on
    D3DMATRIX World = {};
    D3DMATRIX View = {};
    D3DMATRIX Projection = {};
    D3DMATERIAL9 Material = {};
};

// The vertices and indices of an indexed draw, as the bound buffers hold them. Index i of the
// draw names vertex BaseVertexIndex + Indices[StartIndex + i]; the device has checked that
// StartIndex and the primitive count stay inside the index bytes; an index naming a vertex
// outside VertexBytes must be skipped, not read.
struct TSoftIndexedStreams {
    const std::uint8_t* Vertices = nullptr;
    UINT VertexBytes = 0;
    UINT Stride = 0;
    DWORD FVF = 0;
    const std::uint8_t* Indices = nullptr;
    UINT IndexBytes = 0;
    D3DFORMAT IndexFormat = D3DFMT_INDEX16;  // or D3DFMT_INDEX32
};

// Draws PrimitiveCount primitives from Vertices (Stride bytes apart, laid out as FVF says) into
// Target, testing and writing Depth when it is not null and the states ask for it.
void SoftDrawPrimitiveUP(const TSoftPipelineState& State, const TSoftSurfaceView& Target,
                         const TSoftSurfaceView* Depth, D3DPRIMITIVETYPE PrimitiveType,
                         UINT PrimitiveCount, const void* Vertices, UINT Stride, DWORD FVF);

// The indexed draw with the arguments of IDirect3DDevice9::DrawIndexedPrimitive.
void SoftDrawIndexedPrimitive(const TSoftPipelineState& State, const TSoftSurfaceView& Target,
                              const TSoftSurfaceView* Depth, const TSoftIndexedStreams& Streams,
                              D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex,
                              UINT MinVertexIndex, UINT NumVertices, UINT StartIndex,
                              UINT PrimitiveCount);
