/*
 * Makes a bitmap readable as a BMP file: OpenBMP has the picture write itself whole into memory
 * through SaveToStream, then returns a reader over those bytes.
 */
#include "dg_bitmap.h"

#include <vector>

#include "byte_order.h"
#include "dg_bmp_header.h"

namespace {

// The file written out whole, read from memory.
class TWrittenBMP final : public TDGStream {
  public:
    explicit TWrittenBMP(const IDGBitmap& Picture) { Picture.SaveToStream(Bytes_); }
    std::size_t Read(void* Buffer, std::size_t Count) override { return In_.Read(Buffer, Count); }
    std::uint64_t Position() const override { return In_.Position(); }
    void SetPosition(std::uint64_t Position) override { In_.SetPosition(Position); }

  private:
    TMemoryStream Bytes_;
    // Declared after Bytes_, so it refers to a buffer that is already built.
    TDGStreamRef<TMemoryStream> In_{Bytes_};
};

}  // namespace

std::unique_ptr<TDGStream> IDGBitmap::OpenBMP() const {
    auto stream = std::make_unique<TWrittenBMP>(*this);
    stream->SetPosition(0);
    return stream;
}

TDGMemoryBitmap::TDGMemoryBitmap(std::uint32_t Width, std::uint32_t Height, D3DCOLOR Colour)
    : Width_(Width), Height_(Height), Pixels_(static_cast<std::size_t>(Width) * Height, Colour) {}

void TDGMemoryBitmap::SaveToStream(TMemoryStream& S) const {
    WriteBMP32Header(S, Width_, Height_);
    // Four bytes a pixel keep every row a multiple of four, so the rows need no padding.
    const std::size_t rowBytes = std::size_t{Width_} * 4;
    ReserveAhead(S, rowBytes * Height_);
    std::vector<std::uint8_t> bytes(rowBytes);
    // Last row first: a height of 3 writes rows 2, 1, 0.
    for (std::uint32_t row = Height_; row-- > 0;) {
        for (std::uint32_t x = 0; x < Width_; ++x) {
            // A D3DCOLOR of 0xAARRGGBB lands in the file as B, G, R, A.
            WriteLittle32(bytes.data() + std::size_t{x} * 4, Pixel(x, row));
        }
        S.Write(bytes.data(), rowBytes);
    }
}
