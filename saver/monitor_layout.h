#pragma once
// The monitors the saver covers, in virtual-screen coordinates (the primary monitor's top-left
// corner is 0,0; other monitors may lie left of or above it, and need not touch). The saver's
// one window covers their bounding box, so a window pixel is a virtual-screen pixel less the
// box's top-left corner; ToWindow is the one place that says so.
//
// With one monitor every rule here comes down to the one-screen rule and draws exactly the
// random numbers it drew, so a one-monitor run is the run it always was.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geometry.h"
#include "saver_environment.h"

// Farthest a monitor edge may lie from the primary's corner: keeps every sum the fly rules make
// (corners, margins, the taken-off corner beyond the box) far inside 32 bits.
constexpr int32_t MaxLayoutCoordinate = 1 << 24;
constexpr size_t MaxLayoutMonitors = 64;

// Why Monitors are no layout (none, too many, one empty or too far out, two overlapping), or
// nothing when they are one.
std::optional<std::string> MonitorLayoutError(const std::vector<TRect>& Monitors);

class TMonitorLayout {
  public:
    // One monitor of Screen's size at 0,0: the one-screen saver.
    explicit TMonitorLayout(TSize Screen);
    // The primary first. Throws std::invalid_argument with MonitorLayoutError's words.
    explicit TMonitorLayout(std::vector<TRect> Monitors);

    const std::vector<TRect>& Monitors() const { return Monitors_; }
    const TRect& Primary() const { return Monitors_.front(); }
    // The virtual screen: the smallest rectangle holding every monitor.
    const TRect& Bounds() const { return Bounds_; }
    TSize Size() const { return {Bounds_.Right - Bounds_.Left, Bounds_.Bottom - Bounds_.Top}; }
    TPoint ToWindow(TPoint Virtual) const {
        return {Virtual.X - Bounds_.Left, Virtual.Y - Bounds_.Top};
    }

    // A monitor drawn at random with a chance in proportion to its area; with one monitor that
    // monitor, drawing nothing.
    const TRect& DrawMonitor(IRandom& Random) const;
    // A height drawn uniformly from the rows some monitor covers: Random(height) on one monitor.
    int32_t DrawHeight(IRandom& Random) const;
    // True when what Rect covers of the virtual screen lies on Monitor alone: no seam, no dead
    // area between monitors. A part beyond the virtual screen's outer edges is out of sight and
    // does not count, as on one screen.
    bool LiesOnMonitor(const TRect& Rect, const TRect& Monitor) const;

  private:
    struct TRows {
        int32_t Top;
        int32_t Bottom;
    };

    std::vector<TRect> Monitors_;
    TRect Bounds_{};
    std::vector<int32_t> Weights_;  // of each monitor, scaled so that their sum fits a draw
    int32_t WeightSum_ = 0;
    std::vector<TRows> Rows_;  // the monitors' rows, merged, top to bottom
    int32_t RowCount_ = 0;
};
