// libFuzzer target for ReadBMPRows. An input is six bytes that choose the surface, then the BMP:
//   0: the surface format (an index into Formats)
//   1, 2: the surface's width and height, 1 to 64 each
//   3: low four bits, bytes of pitch beyond the row; high four bits, when not 0, make the medium
//      fail (throw) after that many times 32 bytes
//   4, 5: the rectangle's width and height (0 to 255; the reader cuts them to the surface)
// The surface is exactly Pitch * Height bytes, so the sanitizers see any write past it. After the
// load, nothing outside the picture's columns may have been written, and a stream too short for
// the file header leaves the surface untouched.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "byte_order.h"
#include "d3d9_api.h"
#include "dg_bmp_rows.h"
#include "dg_debug_log.h"
#include "dg_pixel_format.h"
#include "dg_stream.h"

namespace {

constexpr D3DFORMAT Formats[] = {
    D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8,   D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5,
    D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4, D3DFMT_R3G3B2,   D3DFMT_A8R3G3B2,
    D3DFMT_A8,       D3DFMT_L8,       D3DFMT_A8L8,     D3DFMT_A4L4,     D3DFMT_P8,
    D3DFMT_V8U8,     D3DFMT_L6V5U5,   D3DFMT_V16U16,   D3DFMT_Q8W8V8U8, D3DFMT_UNKNOWN,
};

constexpr std::uint8_t Untouched = 0xA5;

// The BMP bytes as a stream whose medium may fail part way.
class TFuzzStream final : public TDGStream {
  public:
    TFuzzStream(const std::uint8_t* Data, std::size_t Size, std::size_t FailAt)
        : Data_(Data), Size_(Size), FailAt_(FailAt) {}

    std::size_t Read(void* Buffer, std::size_t Count) override {
        if (FailAt_ != 0 && Position_ + Count > FailAt_) {
            throw std::runtime_error("the medium failed");
        }
        const std::size_t given =
            Position_ >= Size_
                ? 0
                : static_cast<std::size_t>(std::min<std::uint64_t>(Count, Size_ - Position_));
        std::copy_n(Data_ + Position_, given, static_cast<std::uint8_t*>(Buffer));
        Position_ += given;
        return given;
    }
    std::uint64_t Position() const override { return Position_; }
    void SetPosition(std::uint64_t Position) override { Position_ = Position; }

  private:
    const std::uint8_t* Data_;
    std::size_t Size_;
    std::size_t FailAt_;
    std::uint64_t Position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 6) {
        return 0;
    }
    // No log file and no halt: every path runs to its end.
    SetDebugOption(TDGDebugOption{});

    const D3DFORMAT format = Formats[Data[0] % std::size(Formats)];
    const std::uint32_t width = Data[1] % 64 + 1;
    const std::uint32_t height = Data[2] % 64 + 1;
    const unsigned bytes = FormatBits(format) / 8;
    const std::uint32_t pitch = ((width * bytes + 3) & ~3u) + (Data[3] & 0x0F);
    const std::size_t failAt = static_cast<std::size_t>(Data[3] >> 4) * 32;
    const RECT rect{0, 0, Data[4], Data[5]};
    const std::uint8_t* bmp = Data + 6;
    const std::size_t bmpSize = Size - 6;

    std::vector<std::uint8_t> surface(std::size_t{pitch} * height, Untouched);
    TFuzzStream stream(bmp, bmpSize, failAt);
    ReadBMPRows(TDGLockedRows{static_cast<std::int32_t>(pitch), surface.data()}, rect,
                TDGSurfaceDesc{format, width, height}, stream);

    // Which bytes of each row the picture may reach: its columns on the surface, cut to the rect.
    std::size_t reach = 0;
    if (bmpSize >= 54) {
        const std::int32_t imageWidth = ReadLittleInt32(bmp + 18);
        const std::uint32_t columns =
            std::min({width, static_cast<std::uint32_t>(std::max(imageWidth, 0)),
                      static_cast<std::uint32_t>(Data[4])});
        reach = std::size_t{columns} * bytes;
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = surface.data() + std::size_t{y} * pitch;
        const bool rowReachable = y < Data[5];
        const std::size_t from = rowReachable ? reach : 0;
        if (!std::all_of(row + from, row + pitch, [](std::uint8_t B) { return B == Untouched; })) {
            std::abort();
        }
    }
    return 0;
}
