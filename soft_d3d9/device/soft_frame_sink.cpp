/*
 * Implements the in-memory frame sink. PresentFrame copies the whole back buffer into a tightly
 * packed buffer and records its size and format, and PresentChanges updates only the changed
 * rectangles of that copy. A partial update needs an earlier frame of the same width, height and
 * format, so the first present, or any change in these, falls back to a whole copy. FrameCount_
 * and PixelsCopied_ record each present for tests, and Pixel reads back from the copy.
 */
#include "soft_frame_sink.h"

#include <cstring>

#include "soft_format_info.h"

void TSoftMemoryFrameSink::PresentFrame(const TSoftSurfaceView& BackBuffer) {
    const UINT rowBytes = SoftBytesPerPixel(BackBuffer.Format) * BackBuffer.Width;
    Width_ = BackBuffer.Width;
    Height_ = BackBuffer.Height;
    Format_ = BackBuffer.Format;
    // The copy's pitch is the unpadded row rather than the back buffer's, so rows are copied one
    // at a time.
    Pitch_ = static_cast<std::int32_t>(rowBytes);
    Bytes_.resize(static_cast<std::size_t>(rowBytes) * BackBuffer.Height);
    for (UINT y = 0; y < BackBuffer.Height; ++y) {
        std::memcpy(Bytes_.data() + static_cast<std::size_t>(y) * rowBytes,
                    BackBuffer.Bits + static_cast<std::ptrdiff_t>(y) * BackBuffer.Pitch, rowBytes);
    }
    PixelsCopied_ = std::uint64_t{BackBuffer.Width} * BackBuffer.Height;
    ++FrameCount_;
}

void TSoftMemoryFrameSink::PresentChanges(const TSoftSurfaceView& BackBuffer,
                                          std::span<const RECT> Changed) {
    if (FrameCount_ == 0 || Width_ != BackBuffer.Width || Height_ != BackBuffer.Height ||
        Format_ != BackBuffer.Format) {
        PresentFrame(BackBuffer);
        return;
    }
    const UINT bytes = SoftBytesPerPixel(BackBuffer.Format);
    PixelsCopied_ = 0;
    for (const RECT& area : Changed) {
        const std::size_t width = static_cast<std::size_t>(area.right - area.left);
        for (LONG y = area.top; y < area.bottom; ++y) {
            std::memcpy(Bytes_.data() + static_cast<std::size_t>(y) * Pitch_ +
                            static_cast<std::size_t>(area.left) * bytes,
                        BackBuffer.Bits + static_cast<std::ptrdiff_t>(y) * BackBuffer.Pitch +
                            static_cast<std::ptrdiff_t>(area.left) * bytes,
                        width * bytes);
        }
        // Each rectangle adds its own area, so pixels in overlapping rectangles are copied and
        // counted more than once.
        PixelsCopied_ += width * static_cast<std::uint64_t>(area.bottom - area.top);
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
