#pragma once
// Where Present puts a frame: the host chooses (memory for tests, picture files for the
// simulator).

#include <cstdint>
#include <vector>

#include "soft_raster.h"

class ISoftFrameSink {
  public:
    // The back buffer as Present found it; the view is valid only during the call.
    virtual void PresentFrame(const TSoftSurfaceView& BackBuffer) = 0;

  protected:
    ~ISoftFrameSink() = default;
};

// Keeps a copy of the last frame presented, and counts frames.
class TSoftMemoryFrameSink final : public ISoftFrameSink {
  public:
    void PresentFrame(const TSoftSurfaceView& BackBuffer) override;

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
};
