#pragma once
// Where Present puts a frame: the host chooses (memory for tests, picture files for the
// simulator).

#include <cstdint>
#include <span>
#include <vector>

#include "soft_raster.h"

class ISoftFrameSink {
  public:
    // The back buffer as Present found it; the view is valid only during the call.
    virtual void PresentFrame(const TSoftSurfaceView& BackBuffer) = 0;
    // A copying swap chain presented with a dirty region: only the pixels inside Changed (each
    // inside the back buffer) differ from the frame before. A sink that keeps no picture of its
    // own takes the whole frame.
    virtual void PresentChanges(const TSoftSurfaceView& BackBuffer, std::span<const RECT> Changed) {
        static_cast<void>(Changed);
        PresentFrame(BackBuffer);
    }

  protected:
    ~ISoftFrameSink() = default;
};

// Keeps a copy of the last frame presented, and counts frames. Presented with a dirty region,
// it copies only the region over its copy, as a window that keeps its picture shows it.
class TSoftMemoryFrameSink final : public ISoftFrameSink {
  public:
    void PresentFrame(const TSoftSurfaceView& BackBuffer) override;
    void PresentChanges(const TSoftSurfaceView& BackBuffer, std::span<const RECT> Changed) override;

    // The pixels the last present copied: all of a whole frame's, or its region's.
    std::uint64_t PixelsCopied() const { return PixelsCopied_; }

    UINT FrameCount() const { return FrameCount_; }
    UINT Width() const { return Width_; }
    UINT Height() const { return Height_; }
    D3DFORMAT Format() const { return Format_; }
    std::int32_t Pitch() const { return Pitch_; }
    const std::vector<std::uint8_t>& Bytes() const { return Bytes_; }

    // The pixel at (X, Y) of the last frame, as its bytes read little-endian (a D3DCOLOR for
    // the 32-bit formats).
    std::uint32_t Pixel(UINT X, UINT Y) const;

  private:
    UINT FrameCount_ = 0;
    UINT Width_ = 0;
    UINT Height_ = 0;
    D3DFORMAT Format_ = D3DFMT_UNKNOWN;
    std::int32_t Pitch_ = 0;
    std::vector<std::uint8_t> Bytes_;
    std::uint64_t PixelsCopied_ = 0;
};
