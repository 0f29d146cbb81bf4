/*
 * Gathers the monitors through EnumDisplayMonitors, whose callback fills the TEnumeration passed
 * as LPARAM, then builds a TMonitorLayout with each monitor's DPI, falling back to the primary
 * screen alone when MonitorLayoutError rejects the rectangles.
 */
#include "win32_monitors.h"

#include <algorithm>

#include "monitor_dpi.h"

namespace {

struct TEnumeration {
    std::vector<TWin32Monitor> Monitors;  // the primary first, once it is found
    bool PrimaryFound = false;
    bool Failed = false;
};

BOOL CALLBACK AddMonitor(HMONITOR Monitor, HDC, LPRECT, LPARAM Data) {
    auto& enumeration = *reinterpret_cast<TEnumeration*>(Data);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(Monitor, &info)) {
        // One monitor the system cannot describe stops the enumeration and marks it failed, so a
        // partial list is never returned.
        enumeration.Failed = true;
        return FALSE;
    }
    const RECT& r = info.rcMonitor;
    const TWin32Monitor monitor{Monitor, TRect{r.left, r.top, r.right, r.bottom}};
    // Only the first monitor flagged primary goes to the front; any later one with the flag is
    // appended like the rest.
    if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0 && !enumeration.PrimaryFound) {
        enumeration.Monitors.insert(enumeration.Monitors.begin(), monitor);
        enumeration.PrimaryFound = true;
    } else {
        enumeration.Monitors.push_back(monitor);
    }
    return TRUE;
}

}  // namespace

std::vector<TWin32Monitor> EnumerateMonitors() {
    TEnumeration enumeration;
    // Without a device context each monitor's rectangle is in virtual-screen coordinates.
    if (!EnumDisplayMonitors(nullptr, nullptr, AddMonitor,
                             reinterpret_cast<LPARAM>(&enumeration)) ||
        enumeration.Failed || !enumeration.PrimaryFound) {
        // A list with no primary could not keep the primary-first order, so it is treated as a
        // failure.
        return {};
    }
    return std::move(enumeration.Monitors);
}

TMonitorLayout MonitorLayoutOf(const std::vector<TWin32Monitor>& Monitors, TSize PrimarySize) {
    std::vector<TRect> rects(Monitors.size());
    std::transform(Monitors.begin(), Monitors.end(), rects.begin(),
                   [](const TWin32Monitor& m) { return m.Bounds; });
    // The fallback's DPI comes from the monitor holding point 0,0, which is the primary's corner.
    if (MonitorLayoutError(rects)) {
        return TMonitorLayout(PrimarySize,
                              MonitorDpi(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY)));
    }
    std::vector<std::int32_t> dpis(Monitors.size());
    std::transform(Monitors.begin(), Monitors.end(), dpis.begin(),
                   [](const TWin32Monitor& m) { return MonitorDpi(m.Handle); });
    return TMonitorLayout(std::move(rects), std::move(dpis));
}
