#pragma once
// What the software device knows about each format it accepts: size of a pixel, where it may
// be used, and how a Clear colour or depth is stored in it.

#include <cstdint>

#include "d3d9.h"

// Bytes per pixel, 0 for a format the device does not store.
UINT SoftBytesPerPixel(D3DFORMAT Format);

// Rows are padded to whole 32-bit words, as display drivers commonly do.
UINT SoftPitch(D3DFORMAT Format, UINT Width);

bool SoftIsTextureFormat(D3DFORMAT Format);
bool SoftIsBackBufferFormat(D3DFORMAT Format);
bool SoftIsDisplayFormat(D3DFORMAT Format);
bool SoftIsDepthFormat(D3DFORMAT Format);
bool SoftHasStencil(D3DFORMAT Format);
bool SoftIsLockableDepthFormat(D3DFORMAT Format);

// A D3DCOLOR as a pixel of a back-buffer format (channels rounded to the format's bits).
std::uint32_t SoftPackColor(D3DCOLOR Color, D3DFORMAT Format);

// A depth of 0..1 as a pixel of a depth format (layout in soft_raster.h), stencil bits zero.
std::uint32_t SoftPackDepth(float Z, D3DFORMAT Format);

// Sets the bits of Mask in every pixel (BytesPerPixel bytes) of the rectangle to Value's.
void SoftFillPixels(std::uint8_t* Bits, std::int32_t Pitch, UINT BytesPerPixel, const RECT& Area,
                    std::uint32_t Value, std::uint32_t Mask);

// Bytes of one vertex of an FVF code (positions XYZ or XYZRHW, two-dimensional texture
// coordinates); 0 for a code with any other position.
UINT SoftFvfVertexSize(DWORD FVF);
