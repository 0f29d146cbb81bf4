#include "dg_bitmap.h"

#include "dg_bmp_header.h"

TDGMemoryBitmap::TDGMemoryBitmap(std::uint32_t Width, std::uint32_t Height, D3DCOLOR Colour)
    : Width_(Width), Height_(Height), Pixels_(static_cast<std::size_t>(Width) * Height, Colour) {}

void TDGMemoryBitmap::SaveToStream(TMemoryStream& S) const {
    WriteBMP32Header(S, Width_, Height_);
    for (std::uint32_t row = Height_; row-- > 0;) {
        for (std::uint32_t x = 0; x < Width_; ++x) {
            WriteLittleEndian(S, Pixel(x, row), 4);
        }
    }
}
