#include "dg_bitmap.h"

#include <vector>

#include "byte_order.h"
#include "dg_bmp_header.h"

TDGMemoryBitmap::TDGMemoryBitmap(std::uint32_t Width, std::uint32_t Height, D3DCOLOR Colour)
    : Width_(Width), Height_(Height), Pixels_(static_cast<std::size_t>(Width) * Height, Colour) {}

void TDGMemoryBitmap::SaveToStream(TMemoryStream& S) const {
    WriteBMP32Header(S, Width_, Height_);
    const std::size_t rowBytes = std::size_t{Width_} * 4;
    ReserveAhead(S, rowBytes * Height_);
    std::vector<std::uint8_t> bytes(rowBytes);
    for (std::uint32_t row = Height_; row-- > 0;) {
        for (std::uint32_t x = 0; x < Width_; ++x) {
            WriteLittle32(bytes.data() + std::size_t{x} * 4, Pixel(x, row));
        }
        S.Write(bytes.data(), rowBytes);
    }
}
