#pragma once
// The monitors the saver covers, in virtual-screen coordinates (the primary monitor's top-left
// corner is 0,0; other monitors may lie left of or above it, and need not touch). The saver's
// one window covers their bounding box, so a window pixel is a virtual-screen pixel less the
// box's top-left corner; ToWindow is the one place that says so.
//
// With one monitor every rule here comes down to the one-screen rule and draws exactly the
// random numbers it drew, so a one-monitor run is the run it always was.
//
// Each monitor has a DPI, its scale times 96. The saver's lengths are drawn for 96 DPI and
// scaled to the monitor's DPI with ScaleToDpi, which is the identity at 96: a layout of 96-DPI
// monitors is the layout it always was.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geometry.h"
#include "saver_environment.h"

// Farthest a monitor edge may lie from the primary's corner: keeps every sum the fly rules make
// (corners, margins, the taken-off corner beyond the box) far inside 32 bits.
constexpr std::int32_t MaxLayoutCoordinate = 1 << 24;
constexpr std::size_t MaxLayoutMonitors = 64;
// 100 % to 500 %, the scales Windows offers.
constexpr std::int32_t DefaultDpi = 96;
constexpr std::int32_t MinLayoutDpi = 96;
constexpr std::int32_t MaxLayoutDpi = 480;

// Length, drawn for 96 DPI, at Dpi: rounded to the nearest pixel, halves away from zero (as
// MulDiv rounds). Exactly Length at 96.
constexpr std::int32_t ScaleToDpi(std::int32_t Length, std::int32_t Dpi) {
    const std::int64_t product = std::int64_t{Length} * Dpi;
    const std::int64_t half = product < 0 ? -DefaultDpi / 2 : DefaultDpi / 2;
    return static_cast<std::int32_t>((product + half) / DefaultDpi);
}

// Pixels at Dpi back to whole 96-DPI units, rounded down (a length that fits at 96 DPI, scaled
// again, fits in Pixels).
constexpr std::int32_t UnscaleFromDpi(std::int32_t Pixels, std::int32_t Dpi) {
    return static_cast<std::int32_t>(std::int64_t{Pixels} * DefaultDpi / Dpi);
}

// Why Monitors are no layout (none, too many, one empty or too far out, two overlapping), or
// nothing when they are one.
std::optional<std::string> MonitorLayoutError(const std::vector<TRect>& Monitors);
// The same, and why Dpis are not one DPI from MinLayoutDpi to MaxLayoutDpi for each monitor.
std::optional<std::string> MonitorLayoutError(const std::vector<TRect>& Monitors,
                                              const std::vector<std::int32_t>& Dpis);

class TMonitorLayout {
  public:
    // One monitor of Screen's size at 0,0: the one-screen saver.
    explicit TMonitorLayout(TSize Screen, std::int32_t Dpi = DefaultDpi);
    // The primary first, every one at 96 DPI. Throws std::invalid_argument with
    // MonitorLayoutError's words.
    explicit TMonitorLayout(std::vector<TRect> Monitors);
    // The same with each monitor's DPI, in the same order.
    TMonitorLayout(std::vector<TRect> Monitors, std::vector<std::int32_t> Dpis);

    const std::vector<TRect>& Monitors() const { return Monitors_; }
    const TRect& Primary() const { return Monitors_.front(); }
    const std::vector<std::int32_t>& Dpis() const { return Dpis_; }
    std::int32_t PrimaryDpi() const { return Dpis_.front(); }
    std::int32_t MaxDpi() const { return MaxDpi_; }
    // The virtual screen: the smallest rectangle holding every monitor.
    const TRect& Bounds() const { return Bounds_; }
    TSize Size() const { return {Bounds_.Right - Bounds_.Left, Bounds_.Bottom - Bounds_.Top}; }
    TPoint ToWindow(TPoint Virtual) const {
        return {Virtual.X - Bounds_.Left, Virtual.Y - Bounds_.Top};
    }

    // A monitor drawn at random with a chance in proportion to its area; with one monitor that
    // monitor, drawing nothing.
    const TRect& DrawMonitor(IRandom& Random) const { return Monitors_[DrawMonitorIndex(Random)]; }
    std::size_t DrawMonitorIndex(IRandom& Random) const;
    // A height drawn uniformly from the rows some monitor covers: Random(height) on one monitor.
    std::int32_t DrawHeight(IRandom& Random) const;
    // True when what Rect covers of the virtual screen lies on Monitor alone: no seam, no dead
    // area between monitors. A part beyond the virtual screen's outer edges is out of sight and
    // does not count, as on one screen.
    bool LiesOnMonitor(const TRect& Rect, const TRect& Monitor) const;

  private:
    struct TRows {
        std::int32_t Top;
        std::int32_t Bottom;
    };

    std::vector<TRect> Monitors_;
    std::vector<std::int32_t> Dpis_;
    std::int32_t MaxDpi_ = DefaultDpi;
    TRect Bounds_{};
    std::vector<std::int32_t> Weights_;  // of each monitor, scaled so that their sum fits a draw
    std::int32_t WeightSum_ = 0;
    std::vector<TRows> Rows_;  // the monitors' rows, merged, top to bottom
    std::int32_t RowCount_ = 0;
};
