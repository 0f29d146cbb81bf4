#pragma once
// Direct3D 9's defaults for the states the pipeline reads, as a new or reset device has them.
// The device's state tables start from these, and the rasterizer's tests and benchmark draw on
// top of them, so both see the same defaults without the device.

#include "soft_raster.h"

// Every render state at its default; the depth test starts on only with an automatic depth
// buffer.
void SoftRenderStateDefaults(DWORD (&States)[SoftRenderStateCount], bool AutoDepthStencil);

// Texture stage Stage at its defaults: stage 0 modulates the texture with the diffuse colour,
// the others start disabled.
void SoftStageStateDefaults(DWORD (&States)[SoftStageStateCount], DWORD Stage);

void SoftSamplerStateDefaults(DWORD (&States)[SoftSamplerStateCount]);

D3DMATRIX SoftIdentityMatrix();

// What the pipeline reads of a new device with a TargetWidth x TargetHeight render target:
// the defaults above for stage 0 and sampler 0, identity transforms, the viewport over the
// whole target, an empty material and no texture.
TSoftPipelineState SoftDefaultPipelineState(UINT TargetWidth, UINT TargetHeight,
                                            bool AutoDepthStencil);
