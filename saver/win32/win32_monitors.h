#pragma once
// The monitors Windows reports, for the saver to cover every one of them: each monitor's
// rectangle in virtual-screen coordinates (the primary's top-left corner is 0,0; others may lie
// left of or above it), with its handle for asking the system more about it.

#include <windows.h>

#include <vector>

#include "geometry.h"
#include "monitor_layout.h"

struct TWin32Monitor {
    HMONITOR Handle = nullptr;
    TRect Bounds{};  // the whole monitor (rcMonitor), not only its work area
};

// Every monitor of the desktop, the primary first, the others in the order the system gives
// them. Empty when the enumeration fails or names no primary.
std::vector<TWin32Monitor> EnumerateMonitors();

// The layout of Monitors, each at its DPI; the primary screen alone (PrimarySize at 0,0) when there
// are none or they are no layout TMonitorLayout takes: a saver over one screen is better than none.
TMonitorLayout MonitorLayoutOf(const std::vector<TWin32Monitor>& Monitors, TSize PrimarySize);
