#pragma once
// TBannerTravel: where the message banner is. It crosses the middle of the primary monitor from
// its right edge leftwards, BannerStep pixels a frame at the primary's scale with the fractions
// kept (150 % moves 4.5 pixels a frame), and starts again at the right edge once its whole line
// has gone past the left. Only the primary shows it.

#include <cstdint>

#include "geometry.h"
#include "monitor_layout.h"

constexpr std::int32_t BannerStep = 3;  // pixels a frame at 96 DPI, leftwards

class TBannerTravel {
  public:
    // At the primary monitor's right edge.
    explicit TBannerTravel(const TMonitorLayout& Monitors);

    // A step further on, for a line Width pixels wide.
    void Move(std::int32_t Width);

    // The banner's left edge and top row, in virtual-screen coordinates.
    std::int32_t Left() const { return Left_; }
    std::int32_t Top() const;
    // Where the banner may show: the primary monitor, cut only on the sides where the window
    // reaches past it, so that on one screen nothing is ever cut.
    TRect Clip() const;

  private:
    TRect Primary_;
    TRect Bounds_;
    std::int32_t Dpi_;
    std::int32_t Left_;
    // How far the banner has come from the primary's right edge, in pixels times 96.
    std::int64_t Travel_ = 0;
};
