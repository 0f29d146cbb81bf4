#pragma once
// The draw entry points with the rasterizer's own options, for tests that compare the span
// fast paths with the general one.

#include "soft_raster.h"

struct TSoftRasterOptions {
    bool FastSpans = true;  // false: every span goes through the general per-pixel path
    bool WideSpans = true;  // fast spans eight pixels at a time where the processor has AVX2
};

void SoftDrawPrimitiveUP(const TSoftPipelineState& State, const TSoftSurfaceView& Target,
                         const TSoftSurfaceView* Depth, D3DPRIMITIVETYPE PrimitiveType,
                         UINT PrimitiveCount, const void* Vertices, UINT Stride, DWORD FVF,
                         const TSoftRasterOptions& Options);

void SoftDrawIndexedPrimitive(const TSoftPipelineState& State, const TSoftSurfaceView& Target,
                              const TSoftSurfaceView* Depth, const TSoftIndexedStreams& Streams,
                              D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex,
                              UINT MinVertexIndex, UINT NumVertices, UINT StartIndex,
                              UINT PrimitiveCount, const TSoftRasterOptions& Options);
