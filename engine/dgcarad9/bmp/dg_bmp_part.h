#pragma once
// A rectangle of a BMP picture as a BMP picture of its own: the same headers, palette and
// colour masks, the same bit depth and row order, only the rows and columns inside the
// rectangle. A picture too large for one texture is loaded as such parts, each texel as it was.

#include <cstdint>
#include <optional>

#include "d3d9_api.h"
#include "memory_stream.h"

// The part of the BMP file in Picture (from its first byte) inside Part, a rectangle of the
// picture's pixels with the top row first. Nothing when the picture is not one whose rows can be
// cut by whole bytes (a depth of 8, 16, 24 or 32 bits, uncut headers and rows), or when Part is
// empty or reaches outside it.
// Picture's position is left where it was.
std::optional<TMemoryStream> BMPPart(TMemoryStream& Picture, const RECT& Part);
