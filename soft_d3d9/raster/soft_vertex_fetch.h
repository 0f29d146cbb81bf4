#pragma once
// Reading vertices laid out as a flexible vertex format says: position (pre-transformed
// XYZRHW, or XYZ with optional blend weights, which are skipped), normal, point size, diffuse,
// specular and texture coordinate sets, in that order. Stage 0 reads the set that
// D3DTSS_TEXCOORDINDEX names. A missing diffuse colour reads as opaque white and a missing
// specular colour as black; a missing texture coordinate as (0, 0).

#include <cstdint>

#include "d3d9types.h"
#include "soft_vertex.h"

struct TSoftVertexLayout {
    bool Valid = false;        // a position type the rasterizer knows
    bool Transformed = false;  // XYZRHW: already in screen space
    UINT Size = 0;             // bytes one vertex takes
    int DiffuseOffset = -1;
    int SpecularOffset = -1;
    int TexOffset = -1;  // stage 0's coordinate set
    int TexFloats = 0;   // 1 to 4 floats in that set
};

TSoftVertexLayout SoftVertexLayoutOf(DWORD FVF, DWORD TexCoordIndex);

// The vertex at Data. For an untransformed layout X, Y and Z are the object-space position
// and Rhw is 1.
TSoftVertex SoftFetchVertex(const TSoftVertexLayout& Layout, const std::uint8_t* Data);
