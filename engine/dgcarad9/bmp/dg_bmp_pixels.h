#pragma once
// Turning the pixels of one BMP row into pixels of a surface format.
//
// One source pixel of SrcBytes bytes stands for a colour:
//   1: the palette entry it indexes (opaque);
//   2: 1-5-5-5, each channel widened by ExpandBits, the top bit the alpha (255 or 0);
//   3: blue, green, red (opaque);
//   4: blue, green, red, alpha.
// The surface pixel is PackColor of that colour, stored in FormatBits / 8 bytes, least
// significant first. TBMPRowConverter applies that rule to whole rows; for the common pairs of
// depth and format it takes shorter roads (a copy, a mask, a palette already packed) that give
// the same bytes.

#include <array>
#include <cstddef>
#include <cstdint>

#include "d3d9_api.h"

// 256 palette entries as colours (alpha 255), in the order of the BMP's palette.
using TBMPPalette = std::array<D3DCOLOR, 256>;

// The palette entry of 4 bytes (blue, green, red, reserved) as an opaque colour.
D3DCOLOR BMPPaletteColor(const std::uint8_t* Entry);

class TBMPRowConverter {
  public:
    // SrcBytes is 1 to 4. The palette is used for 1-byte pixels only and is read here, so it
    // need not outlive the converter.
    TBMPRowConverter(unsigned SrcBytes, D3DFORMAT Format, const TBMPPalette& Palette);

    // Converts Count pixels from Src (Count * SrcBytes bytes) into Dst (Count * DstBytes bytes).
    void Convert(const std::uint8_t* Src, std::uint8_t* Dst, std::size_t Count) const;

  private:
    enum TRoad : std::uint8_t {
        rdPerPixel,      // the rule, pixel by pixel
        rdPalette,       // 1 byte: the palette packed once, then looked up
        rdCopy,          // the source bytes are already the surface pixels
        rdOpaque24To32,  // 3 bytes into A8R8G8B8: the bytes plus alpha 255
        rdZero24To32,    // 3 bytes into X8R8G8B8: the bytes plus a zero top byte
        rdClear32Top,    // 4 bytes into X8R8G8B8: the alpha byte cleared
        rdPack24To565,   // 3 bytes into R5G6B5
        rdClear16Top,    // 1-5-5-5 into X1R5G5B5: the alpha bit cleared
    };

    unsigned SrcBytes_;
    unsigned DstBytes_;
    D3DFORMAT Format_;
    TRoad Road_ = rdPerPixel;
    // The palette packed into Format_, for the palette road.
    std::array<std::uint32_t, 256> Palette_{};
};
