#pragma once
// Pixel values of the Direct3D 9 surface formats: their size, and packing a colour into them and
// unpacking it again. Textures, the glyph cache and the BMP reader all convert through these,
// so a picture reads back the same whichever of them wrote it.
//
// A pixel value is the low bits of a 32-bit word laid out as its format says; in surface memory
// it takes FormatBits / 8 bytes, least significant byte first.

#include <cstdint>

#include "d3d9_api.h"

// Bits per pixel of a format; 0 for every format without a fixed size the layer knows.
unsigned FormatBits(D3DFORMAT Format);

// The pixel value of the colour (A, R, G, B) in Format; 0 for formats the layer cannot pack.
// Channels are cut to the format's widths by dropping low bits; luminance is the red channel.
std::uint32_t PackARGB(std::uint8_t A, std::uint8_t R, std::uint8_t G, std::uint8_t B,
                       D3DFORMAT Format);

// PackARGB of the colour's four channels. R8G8B8 keeps the alpha in the top byte; it is never
// stored, as its pixels take three bytes.
std::uint32_t PackColor(D3DCOLOR Color, D3DFORMAT Format);

// The colour a pixel value of Format stands for; 0 for formats the layer cannot unpack. Narrow
// channels are widened with ExpandBits, so PackColor(UnpackColor(p)) gives p back.
D3DCOLOR UnpackColor(std::uint32_t Pixel, D3DFORMAT Format);

// A channel of Bits bits widened to 0..255: (Value * 255) div (2^Bits - 1), so the largest
// value becomes 255. Channels are 1 to 8 bits wide; a width of 0 (no bits, nothing to divide
// by) or of 32 and more gives 0.
constexpr std::uint32_t ExpandBits(std::uint32_t Value, unsigned Bits) {
    if (Bits == 0 || Bits >= 32) {
        return 0;
    }
    const std::uint64_t largest = (std::uint64_t{1} << Bits) - 1;
    return static_cast<std::uint32_t>(std::uint64_t{Value} * 255 / largest);
}
