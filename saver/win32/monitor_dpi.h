#pragma once
// A monitor's DPI as the saver scales its pictures by: the effective DPI Windows gives the
// monitor (GetDpiForMonitor), else the system's. GetDpiForMonitor lives in shcore.dll, which
// systems before Windows 8.1 lack, so it is looked up when asked for, never imported.

#include <windows.h>

#include <cstdint>

// Monitor's DPI, kept to the scales the saver draws at (96 to 480).
std::int32_t MonitorDpi(HMONITOR Monitor);
