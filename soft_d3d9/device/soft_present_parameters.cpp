/*
 * Checks the parameters passed to CreateDevice against the adapter and fills in their defaults.
 * The work is done on a copy that is written back only when every check passes, so on failure the
 * caller's struct is unchanged. Windowed chains take a missing size and format from the display
 * mode; full-screen chains must match that mode exactly.
 */
#include "soft_present_parameters.h"

#include "soft_direct3d.h"
#include "soft_format_info.h"

namespace {

// The most back buffers a swap chain may have.
constexpr UINT MaxBackBuffers = 3;

bool ValidInterval(UINT Interval) {
    return Interval == D3DPRESENT_INTERVAL_DEFAULT || Interval == D3DPRESENT_INTERVAL_ONE ||
           Interval == D3DPRESENT_INTERVAL_IMMEDIATE;
}

}  // namespace

HRESULT SoftCompletePresentParameters(const TSoftDirect3D& Adapter,
                                      D3DPRESENT_PARAMETERS& Parameters) {
    D3DPRESENT_PARAMETERS p = Parameters;
    const D3DDISPLAYMODE mode = Adapter.DisplayMode();
    if (p.Windowed) {
        // A window has no size here; the display's stands in for its client area.
        if (p.BackBufferWidth == 0) {
            p.BackBufferWidth = mode.Width;
        }
        if (p.BackBufferHeight == 0) {
            p.BackBufferHeight = mode.Height;
        }
        if (p.BackBufferFormat == D3DFMT_UNKNOWN) {
            p.BackBufferFormat = mode.Format;
        }
        if (p.FullScreen_RefreshRateInHz != 0) {
            return D3DERR_INVALIDCALL;
        }
    } else if (p.BackBufferWidth != mode.Width || p.BackBufferHeight != mode.Height ||
               !SoftIsDisplayFormat(p.BackBufferFormat) ||
               (p.FullScreen_RefreshRateInHz != 0 &&
                p.FullScreen_RefreshRateInHz != mode.RefreshRate)) {
        // Full screen only at the display's own mode.
        return D3DERR_INVALIDCALL;
    }
    // Both branches reach this test: a windowed chain may use any offered back-buffer format, such
    // as A8R8G8B8, while full screen is already limited to display formats.
    if (!SoftIsBackBufferFormat(p.BackBufferFormat) || !Adapter.Offers(p.BackBufferFormat)) {
        return D3DERR_INVALIDCALL;
    }
    if (p.BackBufferCount == 0) {
        p.BackBufferCount = 1;
    }
    // COPY requires exactly one back buffer. The test comes after 0 became 1, so a count of 0 is
    // accepted.
    if (p.BackBufferCount > MaxBackBuffers ||
        (p.SwapEffect == D3DSWAPEFFECT_COPY && p.BackBufferCount != 1)) {
        return D3DERR_INVALIDCALL;
    }
    if (p.SwapEffect != D3DSWAPEFFECT_DISCARD && p.SwapEffect != D3DSWAPEFFECT_FLIP &&
        p.SwapEffect != D3DSWAPEFFECT_COPY) {
        return D3DERR_INVALIDCALL;
    }
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE || p.MultiSampleQuality != 0) {
        return D3DERR_INVALIDCALL;
    }
    if (p.EnableAutoDepthStencil && (!SoftIsDepthFormat(p.AutoDepthStencilFormat) ||
                                     !Adapter.OffersDepth(p.AutoDepthStencilFormat))) {
        return D3DERR_INVALIDCALL;
    }
    // TWO and higher intervals fail, in line with the ONE and IMMEDIATE that GetDeviceCaps
    // reports; DEFAULT is also accepted.
    if (!ValidInterval(p.PresentationInterval)) {
        return D3DERR_INVALIDCALL;
    }
    if ((p.Flags & ~(D3DPRESENTFLAG_LOCKABLE_BACKBUFFER | D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL)) !=
        0) {
        return D3DERR_INVALIDCALL;
    }
    Parameters = p;
    return D3D_OK;
}
