/*
 * SoftVertexLayoutOf walks the format's bits in their memory order, adding each present element's
 * size to a running offset and noting where diffuse, specular and the wanted texture set begin.
 * SoftFetchVertex then reads one vertex at those offsets. A layout is worked out once for a format
 * and coordinate index, then used for every fetch. An unknown position type gives a layout with
 * Valid false, Size 0 and every offset -1.
 */
#include "soft_vertex_fetch.h"

#include <cstring>

namespace {

// Bytes of each position type, by the position bits of the format (D3DFVF_POSITION_MASK).
UINT PositionBytes(DWORD Position) {
    switch (Position) {
        case D3DFVF_XYZ:
            return 12;
        case D3DFVF_XYZRHW:
        case D3DFVF_XYZW:  // the W is ignored: only vertex shaders read it
            return 16;
        case D3DFVF_XYZB1:
        case 0x008:  // XYZB2
        case 0x00A:  // XYZB3
        case 0x00C:  // XYZB4
        case 0x00E:  // XYZB5
            // XYZB1 is 0x006 and each further weight adds 2 to the position bits, so (Position -
            // XYZB1) / 2 + 1 counts the weights. For example, XYZB3 (0x00A) gives 2 + 1 = 3
            // weights and 12 + 12 = 24 bytes.
            return 12 + 4 * ((Position - D3DFVF_XYZB1) / 2 + 1);
        default:
            return 0;
    }
}

// Floats in texture coordinate set Index: the two format bits per set after bit 16.
int TexFloats(DWORD FVF, DWORD Index) {
    // Code 0 is two floats, so a set whose size bits are clear reads as an ordinary (u, v) pair.
    static constexpr int Floats[4] = {2, 3, 4, 1};
    return Floats[(FVF >> (16 + 2 * Index)) & 3];
}

float LoadFloat(const std::uint8_t* At) {
    float value;
    // Copying bytes, rather than casting the pointer, reads the float at any byte offset.
    std::memcpy(&value, At, 4);
    return value;
}

void LoadColor(const std::uint8_t* At, float (&Channels)[4]) {
    for (int k = 0; k < 4; ++k) {
        Channels[k] = At[k];  // B, G, R, A in memory
    }
}

}  // namespace

TSoftVertexLayout SoftVertexLayoutOf(DWORD FVF, DWORD TexCoordIndex) {
    TSoftVertexLayout layout;
    const DWORD position = FVF & D3DFVF_POSITION_MASK;
    UINT offset = PositionBytes(position);
    if (offset == 0) {
        return layout;
    }
    layout.Valid = true;
    layout.Transformed = position == D3DFVF_XYZRHW;
    if ((FVF & D3DFVF_NORMAL) != 0) {
        offset += 12;
    }
    if ((FVF & D3DFVF_PSIZE) != 0) {
        offset += 4;
    }
    if ((FVF & D3DFVF_DIFFUSE) != 0) {
        layout.DiffuseOffset = static_cast<int>(offset);
        offset += 4;
    }
    if ((FVF & D3DFVF_SPECULAR) != 0) {
        layout.SpecularOffset = static_cast<int>(offset);
        offset += 4;
    }
    const DWORD sets = (FVF & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    const DWORD wanted = TexCoordIndex & 0xFFFF;  // the high bits ask for generated coordinates
    // The count field can hold up to 15; only the first eight sets are walked.
    for (DWORD set = 0; set < sets && set < 8; ++set) {
        // A wanted index past the last set leaves TexOffset at -1, so the fetch keeps (0, 0).
        if (set == wanted) {
            layout.TexOffset = static_cast<int>(offset);
            layout.TexFloats = TexFloats(FVF, set);
        }
        offset += 4 * static_cast<UINT>(TexFloats(FVF, set));
    }
    layout.Size = offset;
    return layout;
}

TSoftVertex SoftFetchVertex(const TSoftVertexLayout& Layout, const std::uint8_t* Data) {
    TSoftVertex vertex;
    vertex.X = LoadFloat(Data);
    vertex.Y = LoadFloat(Data + 4);
    vertex.Z = LoadFloat(Data + 8);
    // Only XYZRHW loads the fourth float; an XYZW vertex's W is skipped and Rhw stays 1.
    vertex.Rhw = Layout.Transformed ? LoadFloat(Data + 12) : 1.0f;
    if (Layout.DiffuseOffset >= 0) {
        LoadColor(Data + Layout.DiffuseOffset, vertex.Diffuse);
    }
    if (Layout.SpecularOffset >= 0) {
        LoadColor(Data + Layout.SpecularOffset, vertex.Specular);
    }
    if (Layout.TexOffset >= 0) {
        vertex.U = LoadFloat(Data + Layout.TexOffset);
        // A one-float set has no second coordinate, so V reads as 0.
        vertex.V = Layout.TexFloats >= 2 ? LoadFloat(Data + Layout.TexOffset + 4) : 0.0f;
    }
    return vertex;
}
