#pragma once
// LoadBMP and ReadBMPRows, its reading and converting step. Reads a Windows BMP picture from a
// stream and writes it, converted to the surface's format, into a surface already locked.
// LoadBMP only locks level 0 of a texture, calls this and unlocks.
//
// What it takes: 8- to 32-bit pictures (8-bit through the palette; 16-bit as 1-5-5-5 with the
// top bit as alpha; 24-bit opaque; 32-bit with the fourth byte as alpha), stored bottom-up or
// top-down. The picture's top-left pixel lands on the surface's top-left texel; rows and columns
// beyond the surface are passed over, and a P8 surface gets the palette indices unchanged.
//
// How it fails: a type other than BM, a stream that throws or ends inside a header, the palette
// or a row, and a width that is negative or too wide for a 32-bit row size each write one line
// through WriteLog and end the load quietly (rows already written stay; a row cut short is not
// written). A bit depth outside 8 to 32, and a 16- to 32-bit picture for a P8 surface, go
// through CheckResult with code 1. The bytes of a row beyond the surface's columns are passed
// over, not read, so a stream that ends among them shows at the next row only.

#include <cstdint>

#include "d3d9_api.h"
#include "dg_check_result.h"
#include "dg_stream.h"

// The lock result of the surface: what LockRect gives.
struct TDGLockedRows {
    std::int32_t Pitch = 0;  // bytes from the start of one row to the start of the next
    void* Bits = nullptr;    // the first texel of the locked rectangle
};

// The surface's description: what GetLevelDesc gives.
struct TDGSurfaceDesc {
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
};

// Fills the rectangle Rect of the surface from the BMP picture that starts at the stream's
// position. Only the rectangle's width and height count, each cut to the surface's; Locked.Bits
// addresses its top-left texel and must reach that many rows of Locked.Pitch bytes. The stream
// is left wherever the load stopped.
void ReadBMPRows(const TDGLockedRows& Locked, const RECT& Rect, const TDGSurfaceDesc& Desc,
                 TDGStream& Stream);

// LoadBMP: fills level 0 of a texture from the BMP picture at the stream's position, converted
// to the level's format. Lock and unlock failures go through CheckHResult.
void LoadBMP(IDirect3DTexture9* Texture, TDGStream& Stream);
