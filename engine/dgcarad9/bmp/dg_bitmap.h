#pragma once
// A picture the platform holds (a GDI bitmap on Windows, a picture in memory natively) that
// can write itself out as a BMP file, which is how a texture takes it in; and the native build's
// platform bitmap, a 32-bit picture in memory.

#include <cstdint>
#include <memory>
#include <vector>

#include "d3d9_api.h"
#include "dg_stream.h"
#include "memory_stream.h"

class IDGBitmap {
  public:
    virtual ~IDGBitmap() = default;

    // Writes the whole BMP file (headers and pixels) at the stream's position. Throws when the
    // picture cannot be read.
    virtual void SaveToStream(TMemoryStream& S) const = 0;
    // The same file as a stream to read from, positioned at its start. By default it is written
    // out whole into memory first; a picture that can make its rows as they are read may hand
    // them over without that copy. Throws when the picture cannot be read.
    virtual std::unique_ptr<TDGStream> OpenBMP() const;

  protected:
    IDGBitmap() = default;
    IDGBitmap(const IDGBitmap&) = default;
    IDGBitmap& operator=(const IDGBitmap&) = default;
};

// A 32-bit picture held in memory, top row first, one D3DCOLOR (alpha, red, green, blue) per
// pixel: what the headless host captures and what tests hand to a texture.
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
