#include "soft_frame_sink.h"

#include <cstring>

#include "soft_format_info.h"

void TSoftMemoryFrameSink::PresentFrame(const TSoftSurfaceView& BackBuffer) {
    const UINT rowBytes = SoftBytesPerPixel(BackBuffer.Format) * BackBuffer.Width;
    Width_ = BackBuffer.Width;
    Height_ = BackBuffer.Height;
    Format_ = BackBuffer.Format;
    Pitch_ = static_cast<std::int32_t>(rowBytes);
    Bytes_.resize(static_cast<std::size_t>(rowBytes) * BackBuffer.Height);
    for (UINT y = 0; y < BackBuffer.Height; ++y) {
        std::memcpy(Bytes_.data() + static_cast<std::size_t>(y) * rowBytes,
                    BackBuffer.Bits + static_cast<std::ptrdiff_t>(y) * BackBuffer.Pitch, rowBytes);
    }
    ++FrameCount_;
}

std::uint32_t TSoftMemoryFrameSink::Pixel(UINT X, UINT Y) const {
    const UINT bytes = SoftBytesPerPixel(Format_);
    std::uint32_t value = 0;
    std::memcpy(
        &value,
        Bytes_.data() + static_cast<std::size_t>(Y) * Pitch_ + static_cast<std::size_t>(X) * bytes,
        bytes);
    return value;
}
