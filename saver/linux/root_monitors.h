#pragma once
// The monitors of an X screen as the saver lays them out. X places monitors in the root
// window's coordinates, from its top-left corner; the saver's virtual screen has the primary
// monitor's top-left corner at 0,0. Mirrored outputs (the same rectangle twice) count once.
// X has one scale for the whole screen, the one its desktop asks programs to draw at.

#include <cstdint>
#include <string_view>
#include <vector>

#include "geometry.h"
#include "monitor_layout.h"

struct TRootMonitors {
    TMonitorLayout Layout;
    TPoint Origin;  // where the virtual screen's 0,0 lies in root coordinates
};

// Monitors in root coordinates and the index of the primary among them (-1: none is marked;
// the one at the root's corner, else the first, is taken). When they make no layout (none, or
// two that overlap without being the same), the whole root is the one monitor. Every monitor is
// at Dpi.
TRootMonitors MonitorsInRoot(const std::vector<TRect>& Monitors, int Primary, TSize Root,
                             std::int32_t Dpi = DefaultDpi);

// The DPI the desktop asks its programs to draw at, from the screen's resources (the text of
// the root window's RESOURCE_MANAGER): its "Xft.dpi", which desktops set to their scale (192 at
// 200 %), rounded and kept within MinLayoutDpi..MaxLayoutDpi. DefaultDpi when the resources
// name none, or a value that is no number.
std::int32_t DpiFromResources(std::string_view Resources);
