#pragma once
// A 32-bit picture held in memory, top row first, one D3DCOLOR (alpha, red, green, blue) per
// pixel. The native build's platform bitmap: what the headless host captures and what tests
// hand to a texture.

#include <cstdint>
#include <vector>

#include "d3d9_api.h"
#include "dg_bitmap.h"

class TDGMemoryBitmap final : public IDGBitmap {
  public:
    TDGMemoryBitmap(std::uint32_t Width, std::uint32_t Height, D3DCOLOR Colour = 0);

    std::uint32_t Width() const { return Width_; }
    std::uint32_t Height() const { return Height_; }
    D3DCOLOR Pixel(std::uint32_t X, std::uint32_t Y) const { return Pixels_[Index(X, Y)]; }
    void SetPixel(std::uint32_t X, std::uint32_t Y, D3DCOLOR Colour) {
        Pixels_[Index(X, Y)] = Colour;
    }

    // A 32-bit BMP, bottom row first; the fourth byte of each pixel is its alpha.
    void SaveToStream(TMemoryStream& S) const override;

  private:
    std::size_t Index(std::uint32_t X, std::uint32_t Y) const {
        return static_cast<std::size_t>(Y) * Width_ + X;
    }

    std::uint32_t Width_;
    std::uint32_t Height_;
    std::vector<D3DCOLOR> Pixels_;
};
