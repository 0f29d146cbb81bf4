#pragma once
// The state a device stores for the calls that set it, with Direct3D 9's defaults.

#include "d3d9.h"
#include "soft_buffers.h"
#include "soft_device_child.h"
#include "soft_raster.h"
#include "soft_texture.h"

inline constexpr DWORD SoftTextureStages = 8;
inline constexpr DWORD SoftSamplers = 16;
// D3DTS_VIEW up to the last world matrix, D3DTS_WORLDMATRIX(255).
inline constexpr DWORD SoftTransformStates = 512;

struct TSoftDeviceState {
    DWORD RenderStates[SoftRenderStateCount] = {};
    DWORD StageStates[SoftTextureStages][SoftStageStateCount] = {};
    DWORD SamplerStates[SoftSamplers][SoftSamplerStateCount] = {};
    D3DMATRIX Transforms[SoftTransformStates] = {};
    D3DVIEWPORT9 Viewport = {};
    RECT Scissor = {};
    D3DMATERIAL9 Material = {};
    DWORD FVF = 0;
    TSoftBinding<TSoftTexture> Textures[SoftSamplers];
    TSoftBinding<TSoftVertexBuffer> Stream0;
    UINT Stream0Offset = 0;
    UINT Stream0Stride = 0;
    TSoftBinding<TSoftIndexBuffer> Indices;
};

// Everything back to how a new (or reset) device starts: defaults for every state, identity
// transforms, the viewport over the whole target, nothing bound.
void SoftResetDeviceState(TSoftDeviceState& State, UINT TargetWidth, UINT TargetHeight,
                          bool AutoDepthStencil);

// What the rasterizer reads of State: stage 0, sampler 0, the transforms, viewport and material.
TSoftPipelineState SoftPipelineStateOf(const TSoftDeviceState& State);

// Whether State names a transform Direct3D 9 stores.
bool SoftIsTransformState(D3DTRANSFORMSTATETYPE State);
