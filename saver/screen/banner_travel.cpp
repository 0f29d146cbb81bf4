/*
 * Keeps the banner's place: Move adds BannerStep times the primary's DPI to Travel_ and divides by
 * DefaultDpi only to get Left_, so fractions of a pixel carry over from frame to frame.
 */
#include "banner_travel.h"

#include <limits>

TBannerTravel::TBannerTravel(const TMonitorLayout& Monitors)
    : Primary_(Monitors.Primary()),
      Bounds_(Monitors.Bounds()),
      Dpi_(Monitors.PrimaryDpi()),
      Left_(Primary_.Right) {}

void TBannerTravel::Move(std::int32_t Width) {
    Travel_ += std::int64_t{BannerStep} * Dpi_;
    // At 144 DPI each frame adds 432, so after two frames 864 / 96 = 9 pixels left of the right
    // edge.
    Left_ = Primary_.Right - static_cast<std::int32_t>(Travel_ / DefaultDpi);
    // The whole line's right edge: at most one copy is ever on the screen.
    if (Left_ + Width < Primary_.Left) {
        Left_ = Primary_.Right;
        Travel_ = 0;
    }
}

std::int32_t TBannerTravel::Top() const {
    return Primary_.Top + (Primary_.Bottom - Primary_.Top) / 2;
}

TRect TBannerTravel::Clip() const {
    constexpr std::int32_t Far = std::numeric_limits<std::int32_t>::max() / 2;
    return {Bounds_.Left < Primary_.Left ? Primary_.Left : -Far,
            Bounds_.Top < Primary_.Top ? Primary_.Top : -Far,
            Bounds_.Right > Primary_.Right ? Primary_.Right : Far,
            Bounds_.Bottom > Primary_.Bottom ? Primary_.Bottom : Far};
}
