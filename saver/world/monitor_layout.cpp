/*
 * Checks monitor rectangles and DPIs and builds a TMonitorLayout from them: the constructor throws
 * on any error MonitorLayoutError finds, then derives the bounds, the highest DPI, area weights
 * for drawing a monitor and merged row bands for drawing a height.
 */
#include "monitor_layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

std::int64_t Area(const TRect& R) {
    // Widened before subtracting and multiplying, so neither the sides nor the product overflow 32
    // bits.
    return (std::int64_t{R.Right} - R.Left) * (std::int64_t{R.Bottom} - R.Top);
}

bool Within(std::int32_t Value) {
    return -MaxLayoutCoordinate <= Value && Value <= MaxLayoutCoordinate;
}

std::string Describe(const TRect& R) {
    // Left and top, then width x height, as in 1920,0,1280x1024.
    return std::to_string(R.Left) + "," + std::to_string(R.Top) + "," +
           std::to_string(std::int64_t{R.Right} - R.Left) + "x" +
           std::to_string(std::int64_t{R.Bottom} - R.Top);
}

}  // namespace

std::optional<std::string> MonitorLayoutError(const std::vector<TRect>& Monitors) {
    if (Monitors.empty()) {
        return "no monitor";
    }
    if (Monitors.size() > MaxLayoutMonitors) {
        return "more than " + std::to_string(MaxLayoutMonitors) + " monitors";
    }
    for (std::size_t i = 0; i < Monitors.size(); ++i) {
        const TRect& m = Monitors[i];
        if (!Within(m.Left) || !Within(m.Top) || !Within(m.Right) || !Within(m.Bottom)) {
            return "monitor " + Describe(m) + " lies beyond " +
                   std::to_string(MaxLayoutCoordinate) + " pixels";
        }
        if (m.Right <= m.Left || m.Bottom <= m.Top) {
            return "monitor " + Describe(m) + " is empty";
        }
        // Each monitor is compared only with those before it, so each pair is checked once.
        for (std::size_t j = 0; j < i; ++j) {
            if (RectsOverlap(m, Monitors[j])) {
                return "monitors " + Describe(Monitors[j]) + " and " + Describe(m) + " overlap";
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> MonitorLayoutError(const std::vector<TRect>& Monitors,
                                              const std::vector<std::int32_t>& Dpis) {
    if (std::optional<std::string> error = MonitorLayoutError(Monitors)) {
        return error;
    }
    if (Dpis.size() != Monitors.size()) {
        return std::to_string(Dpis.size()) + " DPIs for " + std::to_string(Monitors.size()) +
               " monitors";
    }
    for (std::size_t i = 0; i < Monitors.size(); ++i) {
        if (Dpis[i] < MinLayoutDpi || Dpis[i] > MaxLayoutDpi) {
            return "monitor " + Describe(Monitors[i]) + " has " + std::to_string(Dpis[i]) +
                   " DPI, not " + std::to_string(MinLayoutDpi) + " to " +
                   std::to_string(MaxLayoutDpi);
        }
    }
    return std::nullopt;
}

TMonitorLayout::TMonitorLayout(TSize Screen, std::int32_t Dpi)
    : TMonitorLayout(std::vector<TRect>{{0, 0, Screen.Width, Screen.Height}},
                     std::vector<std::int32_t>{Dpi}) {}

TMonitorLayout::TMonitorLayout(std::vector<TRect> Monitors)
    : TMonitorLayout(Monitors, std::vector<std::int32_t>(Monitors.size(), DefaultDpi)) {}

TMonitorLayout::TMonitorLayout(std::vector<TRect> Monitors, std::vector<std::int32_t> Dpis)
    : Monitors_(std::move(Monitors)), Dpis_(std::move(Dpis)) {
    if (const std::optional<std::string> error = MonitorLayoutError(Monitors_, Dpis_)) {
        throw std::invalid_argument(*error);
    }
    // The check above guarantees at least one DPI, so max_element never returns the end.
    MaxDpi_ = *std::max_element(Dpis_.begin(), Dpis_.end());
    Bounds_ = Monitors_.front();
    std::int64_t areaSum = 0;
    for (const TRect& m : Monitors_) {
        Bounds_.Left = std::min(Bounds_.Left, m.Left);
        Bounds_.Top = std::min(Bounds_.Top, m.Top);
        Bounds_.Right = std::max(Bounds_.Right, m.Right);
        Bounds_.Bottom = std::max(Bounds_.Bottom, m.Bottom);
        areaSum += Area(m);
    }

    // A draw covers 0 .. 2^31 - 2; areas beyond that are scaled down alike, and no monitor's
    // chance falls to nothing.
    constexpr std::int64_t MaxWeightSum = std::numeric_limits<std::int32_t>::max() / 2;
    // Areas 2,073,600 and 1,310,720 sum far below MaxWeightSum, so the divisor is 1 and the
    // weights are the areas; only a sum of MaxWeightSum or more raises it.
    const std::int64_t divisor = areaSum / MaxWeightSum + 1;
    for (const TRect& m : Monitors_) {
        // The floor of 1 keeps a tiny monitor's weight from rounding to 0.
        const auto weight = static_cast<std::int32_t>(std::max<std::int64_t>(1, Area(m) / divisor));
        Weights_.push_back(weight);
        WeightSum_ += weight;
    }

    std::vector<TRows> rows;
    for (const TRect& m : Monitors_) {
        rows.push_back({m.Top, m.Bottom});
    }
    std::sort(rows.begin(), rows.end(),
              [](const TRows& A, const TRows& B) { return A.Top < B.Top; });
    for (const TRows& r : rows) {
        // Bands that overlap or touch are merged, so rows shared by side-by-side monitors count
        // once: 0..1080 and 0..1024 become 0..1080, and a monitor at 1080..1848 extends it to
        // 0..1848.
        if (!Rows_.empty() && r.Top <= Rows_.back().Bottom) {
            Rows_.back().Bottom = std::max(Rows_.back().Bottom, r.Bottom);
        } else {
            Rows_.push_back(r);
        }
    }
    for (const TRows& r : Rows_) {
        RowCount_ += r.Bottom - r.Top;
    }
}

std::size_t TMonitorLayout::DrawMonitorIndex(IRandom& Random) const {
    // One monitor needs no draw, so the source is not asked.
    if (Monitors_.size() == 1) {
        return 0;
    }
    std::int32_t drawn = Random.Random(WeightSum_);
    for (std::size_t i = 0; i < Monitors_.size(); ++i) {
        // The draw walks the running sums: with weights 3 and 2, draws 0 to 2 pick monitor 0, and
        // 3 or 4 become 0 or 1 and pick monitor 1.
        if (drawn < Weights_[i]) {
            return i;
        }
        drawn -= Weights_[i];
    }
    // Only a source that answers beyond its range gets here.
    return Monitors_.size() - 1;
}

std::int32_t TMonitorLayout::DrawHeight(IRandom& Random) const {
    std::int32_t drawn = Random.Random(RowCount_);
    for (const TRows& r : Rows_) {
        if (drawn < r.Bottom - r.Top) {
            // Subtracting each band's height skips the gaps between bands: with 0..1080 and
            // 1200..1400, a draw of 1100 becomes 20, giving row 1220.
            return r.Top + drawn;
        }
        drawn -= r.Bottom - r.Top;
    }
    return Rows_.back().Bottom - 1;
}

bool TMonitorLayout::LiesOnMonitor(const TRect& Rect, const TRect& Monitor) const {
    const TRect seen{std::max(Rect.Left, Bounds_.Left), std::max(Rect.Top, Bounds_.Top),
                     std::min(Rect.Right, Bounds_.Right), std::min(Rect.Bottom, Bounds_.Bottom)};
    if (seen.Right <= seen.Left || seen.Bottom <= seen.Top) {
        // No part of the rectangle is seen, so it counts as lying on the monitor.
        return true;
    }
    // Only the part inside the bounds must fit on Monitor, so a rectangle hanging off the layout's
    // outer edge still counts.
    return Monitor.Left <= seen.Left && seen.Right <= Monitor.Right && Monitor.Top <= seen.Top &&
           seen.Bottom <= Monitor.Bottom;
}
