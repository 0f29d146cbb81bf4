#pragma once
// The monitors of an X screen as the saver lays them out. X places monitors in the root
// window's coordinates, from its top-left corner; the saver's virtual screen has the primary
// monitor's top-left corner at 0,0. Mirrored outputs (the same rectangle twice) count once.

#include <vector>

#include "geometry.h"
#include "monitor_layout.h"

struct TRootMonitors {
    TMonitorLayout Layout;
    TPoint Origin;  // where the virtual screen's 0,0 lies in root coordinates
};

// Monitors in root coordinates and the index of the primary among them (-1: none is marked;
// the one at the root's corner, else the first, is taken). When they make no layout (none, or
// two that overlap without being the same), the whole root is the one monitor.
TRootMonitors MonitorsInRoot(const std::vector<TRect>& Monitors, int Primary, TSize Root);
