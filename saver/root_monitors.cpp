#include "root_monitors.h"

#include <algorithm>

TRootMonitors MonitorsInRoot(const std::vector<TRect>& Monitors, int Primary, TSize Root) {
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
        return {TMonitorLayout(Root), TPoint{0, 0}};
    }
    const TPoint origin{distinct.front().Left, distinct.front().Top};
    for (TRect& monitor : distinct) {
        monitor = {monitor.Left - origin.X, monitor.Top - origin.Y, monitor.Right - origin.X,
                   monitor.Bottom - origin.Y};
    }
    if (MonitorLayoutError(distinct)) {
        return {TMonitorLayout(Root), TPoint{0, 0}};
    }
    return {TMonitorLayout(std::move(distinct)), origin};
}
