#pragma once
// The 54 bytes that open a 32-bit, uncompressed, bottom-up BMP file: the file header and the
// 40-byte information header. Every BMP this program writes (a texture's copy, a platform
// bitmap) starts with them; Width x Height x 4 bytes of pixels follow.

#include <cstdint>

#include "memory_stream.h"

inline constexpr std::uint32_t DGBMP32HeaderSize = 54;

void WriteBMP32Header(TMemoryStream& S, std::uint32_t Width, std::uint32_t Height);

// Writes Value as Bytes bytes, least significant first.
void WriteLittleEndian(TMemoryStream& S, std::uint32_t Value, int Bytes);
