#include "monitor_dpi.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "monitor_layout.h"

namespace {

// shcore.dll's GetDpiForMonitor; the effective DPI is its type 0 (MDT_EFFECTIVE_DPI).
using TGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int EffectiveDpi = 0;

struct TModuleFree {
    void operator()(HMODULE Module) const { FreeLibrary(Module); }
};
using TUniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, TModuleFree>;

// 0 when the system has no GetDpiForMonitor or it fails for Monitor.
UINT EffectiveMonitorDpi(HMONITOR Monitor) {
    const TUniqueModule shcore(
        LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!shcore) {
        return 0;
    }
    const auto getDpi = reinterpret_cast<TGetDpiForMonitor>(
        reinterpret_cast<void*>(GetProcAddress(shcore.get(), "GetDpiForMonitor")));
    UINT x = 0;
    UINT y = 0;
    if (getDpi == nullptr || FAILED(getDpi(Monitor, EffectiveDpi, &x, &y))) {
        return 0;
    }
    return x;
}

// The system's DPI, as every program that is not per-monitor aware sees every monitor.
UINT SystemDpi() {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return 0;
    }
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 0;
}

}  // namespace

std::int32_t MonitorDpi(HMONITOR Monitor) {
    UINT dpi = EffectiveMonitorDpi(Monitor);
    if (dpi == 0) {
        dpi = SystemDpi();
    }
    if (dpi == 0) {
        return DefaultDpi;
    }
    return std::clamp(static_cast<std::int32_t>(dpi), MinLayoutDpi, MaxLayoutDpi);
}
