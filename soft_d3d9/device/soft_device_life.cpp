// The device's life: its swap chain, loss and reset, and Present.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "soft_device.h"
#include "soft_direct3d.h"
#include "soft_format_info.h"
#include "soft_frame_sink.h"
#include "soft_present_parameters.h"

// Rebuilds the swap chain from Parameters_. It drops the old back buffers and depth surface and
// makes BackBufferCount render-target surfaces of the back buffer's size and format. A depth
// surface is added only when EnableAutoDepthStencil is set. It then returns every stored state to
// its defaults for that size and leaves any scene ended. Reset calls it only after copying the
// completed parameters into Parameters_, so those fields must already be final.
void TSoftDevice::BuildSwapChain() {
    BackBuffers_.clear();
    DepthStencil_.reset();
    for (UINT i = 0; i < Parameters_.BackBufferCount; ++i) {
        TSoftSurfaceInit init;
        init.Width = Parameters_.BackBufferWidth;
        init.Height = Parameters_.BackBufferHeight;
        init.Format = Parameters_.BackBufferFormat;
        init.Usage = D3DUSAGE_RENDERTARGET;
        // Tests read the back buffer through a lock, whatever the flags asked for.
        init.Lockable = true;
        BackBuffers_.push_back(std::make_unique<TSoftSurface>(*this, sowDevice, nullptr, init));
    }
    if (Parameters_.EnableAutoDepthStencil) {
        TSoftSurfaceInit init;
        init.Width = Parameters_.BackBufferWidth;
        init.Height = Parameters_.BackBufferHeight;
        init.Format = Parameters_.AutoDepthStencilFormat;
        init.Usage = D3DUSAGE_DEPTHSTENCIL;
        // Depth surfaces are lockable only in the formats SoftIsLockableDepthFormat accepts,
        // unlike the back buffers, which always are.
        init.Lockable = SoftIsLockableDepthFormat(init.Format);
        DepthStencil_ = std::make_unique<TSoftSurface>(*this, sowDevice, nullptr, init);
    }
    // The stored defaults take the new target size and whether a depth surface exists, so this
    // must run after both are settled.
    SoftResetDeviceState(Stored_, Parameters_.BackBufferWidth, Parameters_.BackBufferHeight,
                         Parameters_.EnableAutoDepthStencil != FALSE);
    InScene_ = false;
}

// While lost, each call counts LostAnswersLeft_ down, and the call that reaches zero moves the
// device to not-reset but still answers lost itself. Example: after Lose(2), the first two calls
// give D3DERR_DEVICELOST and the third gives D3DERR_DEVICENOTRESET. With SoftLostUntilEnded the
// count never moves, so only EndLoss ends that loss.
HRESULT STDMETHODCALLTYPE TSoftDevice::TestCooperativeLevel() {
    switch (Level_) {
        case sclOperational:
            return D3D_OK;
        case sclLost:
            if (LostAnswersLeft_ != SoftLostUntilEnded && --LostAnswersLeft_ == 0) {
                Level_ = sclNotReset;
            }
            return D3DERR_DEVICELOST;
        case sclNotReset:
            return D3DERR_DEVICENOTRESET;
    }
    return D3D_OK;
}

// Starts a loss that lasts for LostAnswers lost replies from TestCooperativeLevel. Zero skips the
// lost phase and goes straight to waiting for Reset.
void TSoftDevice::Lose(UINT LostAnswers) {
    if (LostAnswers == 0) {
        Level_ = sclNotReset;
        return;
    }
    Level_ = sclLost;
    LostAnswersLeft_ = LostAnswers;
}

// Ends an open-ended loss, or a counted one early. A device that is operational or already waiting
// for Reset is left as it is.
void TSoftDevice::EndLoss() {
    if (Level_ == sclLost) {
        Level_ = sclNotReset;
    }
}

// Checks a Reset request in this order: null parameters, a device still lost, live default-pool
// resources, then a pending forced failure from Switches_. Only if all of these pass does it copy
// Wanted into Completed and let SoftCompletePresentParameters fill in and check the rest. A forced
// failure uses up one of FailingResets and returns ResetFailure.
HRESULT TSoftDevice::CheckReset(const D3DPRESENT_PARAMETERS* Wanted,
                                D3DPRESENT_PARAMETERS& Completed) {
    if (Wanted == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // Because the lost check comes before the forced-failure check, FailingResets is not used up
    // while the device is lost.
    if (Level_ == sclLost) {
        return D3DERR_DEVICELOST;
    }
    // Every default-pool resource, the back buffers and depth buffer included, must be released
    // first.
    if (DefaultPoolInUse_ != 0) {
        return D3DERR_INVALIDCALL;
    }
    if (Switches_.FailingResets > 0) {
        --Switches_.FailingResets;
        return Switches_.ResetFailure;
    }
    Completed = *Wanted;
    return SoftCompletePresentParameters(Direct3D_, Completed);
}

// The call is recorded before the level changes. On success the swap chain is rebuilt from the
// completed parameters, those parameters are written back to the caller, and the device becomes
// operational.
HRESULT STDMETHODCALLTYPE TSoftDevice::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
    D3DPRESENT_PARAMETERS parameters = {};
    const HRESULT result = CheckReset(pPresentationParameters, parameters);
    Record(sckReset, result);

    // Both conditions must hold for the device to keep its lost level. Any other failing result
    // drops to not-reset below.
    if (result == D3DERR_DEVICELOST && Level_ == sclLost) {
        return result;
    }
    if (FAILED(result)) {
        // A failed reset leaves the device waiting for another one.
        Level_ = sclNotReset;
        return result;
    }
    // If building the surfaces runs out of memory, Parameters_ already holds the new values, the
    // caller's structure is left unwritten, and the device still needs another Reset.
    try {
        Parameters_ = parameters;
        BuildSwapChain();
    } catch (const std::bad_alloc&) {
        Level_ = sclNotReset;
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *pPresentationParameters = parameters;
    Level_ = sclOperational;
    return D3D_OK;
}

// Validates the call, records it, and only then hands back buffer 0 to the frame sink, if one is
// attached. The call is refused inside a scene, with any rectangle or region on a non-copy swap
// effect, or with a region whose header is not a rectangle list of the expected size. A valid call
// on a device that is not operational gives D3DERR_DEVICELOST.
HRESULT STDMETHODCALLTYPE TSoftDevice::Present(const RECT* pSourceRect, const RECT* pDestRect, HWND,
                                               const RGNDATA* pDirtyRegion) {
    // Only a copying swap chain presents part of its picture.
    const bool part = pSourceRect != nullptr || pDestRect != nullptr || pDirtyRegion != nullptr;
    HRESULT result = D3D_OK;
    if (InScene_ || (part && Parameters_.SwapEffect != D3DSWAPEFFECT_COPY) ||
        (pDirtyRegion != nullptr && (pDirtyRegion->rdh.dwSize != sizeof(RGNDATAHEADER) ||
                                     pDirtyRegion->rdh.iType != RDH_RECTANGLES))) {
        result = D3DERR_INVALIDCALL;
    } else if (Level_ != sclOperational) {
        result = D3DERR_DEVICELOST;
    }
    Record(sckPresent, result);
    // With no sink attached, a valid Present still succeeds but shows nothing.
    if (result != D3D_OK || FrameSink_ == nullptr) {
        return result;
    }
    const TSoftSurfaceView& frame = BackBuffers_.front()->View();
    if (pDirtyRegion == nullptr) {
        FrameSink_->PresentFrame(frame);
        return result;
    }
    // The region's rectangles, each cut to the back buffer; the empty ones left out.
    const RECT whole{0, 0, static_cast<LONG>(frame.Width), static_cast<LONG>(frame.Height)};
    std::vector<RECT> changed;
    changed.reserve(pDirtyRegion->rdh.nCount);
    for (DWORD i = 0; i < pDirtyRegion->rdh.nCount; ++i) {
        RECT r;
        // The rectangles follow the header in Buffer. memcpy reads rectangle i at Buffer plus i *
        // sizeof(RECT), so the rectangles need no particular alignment.
        std::memcpy(&r,
                    reinterpret_cast<const char*>(pDirtyRegion) + offsetof(RGNDATA, Buffer) +
                        std::size_t{i} * sizeof(RECT),
                    sizeof r);
        // Clipping example on a 640 by 480 buffer: {-10, 20, 700, 30} becomes {0, 20, 640, 30}.
        // {650, 0, 700, 10} becomes {650, 0, 640, 10}, which is empty and is dropped.
        r = RECT{std::max(r.left, whole.left), std::max(r.top, whole.top),
                 std::min(r.right, whole.right), std::min(r.bottom, whole.bottom)};
        if (r.left < r.right && r.top < r.bottom) {
            changed.push_back(r);
        }
    }
    // A region whose rectangles all fall outside the buffer still reaches PresentChanges, with an
    // empty list.
    FrameSink_->PresentChanges(frame, changed);
    return result;
}

// Only swap chain 0 exists, and indices past the last back buffer are refused. The out pointer is
// cleared first, so every failure leaves null. On success the caller receives an added reference
// to the stored surface.
HRESULT STDMETHODCALLTYPE TSoftDevice::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer,
                                                     D3DBACKBUFFER_TYPE,
                                                     IDirect3DSurface9** ppBackBuffer) {
    if (ppBackBuffer == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppBackBuffer = nullptr;
    if (iSwapChain != 0 || iBackBuffer >= BackBuffers_.size()) {
        return D3DERR_INVALIDCALL;
    }
    *ppBackBuffer = BackBuffers_[iBackBuffer].get();
    (*ppBackBuffer)->AddRef();
    return D3D_OK;
}
