#include "root_monitors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

TRootMonitors MonitorsInRoot(const std::vector<TRect>& Monitors, int Primary, TSize Root,
                             std::int32_t Dpi) {
    std::vector<TRect> distinct;
    int primary = -1;
    for (std::size_t i = 0; i < Monitors.size(); ++i) {
        const TRect& monitor = Monitors[i];
        const auto found = std::find(distinct.begin(), distinct.end(), monitor);
        const auto at = static_cast<int>(found - distinct.begin());
        if (found == distinct.end()) {
            distinct.push_back(monitor);
        }
        if (static_cast<int>(i) == Primary) {
            primary = at;
        }
    }
    if (primary < 0) {
        const auto corner = std::find_if(distinct.begin(), distinct.end(), [](const TRect& R) {
            return R.Left <= 0 && R.Top <= 0 && R.Right > 0 && R.Bottom > 0;
        });
        primary = corner != distinct.end() ? static_cast<int>(corner - distinct.begin()) : 0;
    }
    if (!distinct.empty()) {
        std::rotate(distinct.begin(), distinct.begin() + primary, distinct.begin() + primary + 1);
    }
    if (distinct.empty()) {
        return {TMonitorLayout(Root, Dpi), TPoint{0, 0}};
    }
    const TPoint origin{distinct.front().Left, distinct.front().Top};
    for (TRect& monitor : distinct) {
        monitor = {monitor.Left - origin.X, monitor.Top - origin.Y, monitor.Right - origin.X,
                   monitor.Bottom - origin.Y};
    }
    if (MonitorLayoutError(distinct)) {
        return {TMonitorLayout(Root, Dpi), TPoint{0, 0}};
    }
    std::vector<std::int32_t> dpis(distinct.size(), Dpi);
    return {TMonitorLayout(std::move(distinct), std::move(dpis)), origin};
}

namespace {

std::string_view Trimmed(std::string_view Text) {
    const std::size_t first = Text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return Text.substr(first, Text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::int32_t DpiFromResources(std::string_view Resources) {
    std::int32_t dpi = DefaultDpi;
    // One "name: value" a line; a later line for the same name wins, as in the resource database.
    while (!Resources.empty()) {
        const std::size_t end = Resources.find('\n');
        const std::string_view line = Resources.substr(0, end);
        Resources = end == std::string_view::npos ? std::string_view{} : Resources.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view name = Trimmed(line.substr(0, colon));
        if (name != "Xft.dpi" && name != "Xft*dpi") {
            continue;
        }
        const std::string_view value = Trimmed(line.substr(colon + 1));
        double number = 0;
        const auto [rest, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        if (error != std::errc() || rest != value.data() + value.size() || !std::isfinite(number)) {
            dpi = DefaultDpi;
            continue;
        }
        // Below 100 % the saver still draws at 100 %, as Windows offers nothing smaller.
        const double kept = std::clamp(number, double{MinLayoutDpi}, double{MaxLayoutDpi});
        dpi = static_cast<std::int32_t>(std::lround(kept));
    }
    return dpi;
}
