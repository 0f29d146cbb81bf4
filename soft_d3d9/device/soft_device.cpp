/*
 * Builds and tears down the software device and answers its simple queries. The constructor copies
 * the creation arguments and takes the device switches and frame sink from the Direct3D object's
 * settings as they are at that moment, so later changes to those settings do not reach this
 * device. It also holds a reference on the Direct3D object until the destructor runs. ChildInUse
 * is how children report the application holding or dropping them, and it counts only
 * D3DPOOL_DEFAULT children.
 */
#include "soft_device.h"

#include "soft_direct3d.h"
#include "soft_frame_sink.h"

TSoftDevice::TSoftDevice(TSoftDirect3D& Direct3D, UINT Adapter, D3DDEVTYPE DeviceType,
                         HWND FocusWindow, DWORD BehaviorFlags,
                         const D3DPRESENT_PARAMETERS& Parameters)
    : Direct3D_(Direct3D),
      Adapter_(Adapter),
      DeviceType_(DeviceType),
      FocusWindow_(FocusWindow),
      Behavior_(BehaviorFlags),
      Parameters_(Parameters),
      Switches_(Direct3D.Settings().Device),
      FrameSink_(Direct3D.Settings().FrameSink) {
    if (Direct3D.Settings().RecordCalls) {
        CallRecord_.Start();
    }
    BuildSwapChain();
    // Last: nothing after it can fail and leave the reference behind.
    Direct3D_.AddRef();
}

TSoftDevice::~TSoftDevice() {
    // Whatever is still bound goes first, while the swap chain and the counters still exist.
    SoftResetDeviceState(Stored_, 0, 0, false);
    // Device-owned surfaces go before the Direct3D reference, and Direct3D_ is not touched after
    // its Release.
    BackBuffers_.clear();
    DepthStencil_.reset();
    Direct3D_.Release();
}

UINT STDMETHODCALLTYPE TSoftDevice::GetAvailableTextureMem() {
    const UINT left = FreeMemory();
    // Reported to the nearest Megabyte, as Direct3D 9 does.
    constexpr UINT Megabyte = 1024u * 1024u;
    // Rounds to the nearest multiple: 3.5 MiB left (3,670,016 bytes) plus half a megabyte gives
    // 4,194,304, which divides to 4 and reports 4 MiB, while 3.4 MiB reports 3 MiB.
    return static_cast<UINT>((static_cast<unsigned long long>(left) + Megabyte / 2) / Megabyte *
                             Megabyte);
}

HRESULT STDMETHODCALLTYPE TSoftDevice::GetDirect3D(IDirect3D9** ppD3D9) {
    if (ppD3D9 == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    Direct3D_.AddRef();
    *ppD3D9 = &Direct3D_;
    return D3D_OK;
}

HRESULT STDMETHODCALLTYPE TSoftDevice::GetDeviceCaps(D3DCAPS9* pCaps) {
    return Direct3D_.GetDeviceCaps(Adapter_, DeviceType_, pCaps);
}

HRESULT STDMETHODCALLTYPE TSoftDevice::GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) {
    // Only swap chain 0 exists.
    if (iSwapChain != 0 || pMode == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *pMode = Direct3D_.DisplayMode();
    return D3D_OK;
}

HRESULT STDMETHODCALLTYPE
TSoftDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) {
    if (pParameters == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *pParameters = D3DDEVICE_CREATION_PARAMETERS{Adapter_, DeviceType_, FocusWindow_, Behavior_};
    return D3D_OK;
}

void TSoftDevice::ChildInUse(const TSoftDeviceChild& Child, bool InUse) {
    if (Child.Pool() != D3DPOOL_DEFAULT) {
        return;
    }
    if (InUse) {
        ++DefaultPoolInUse_;
    } else {
        --DefaultPoolInUse_;
    }
}

TSoftDevice* SoftDeviceOf(IDirect3DDevice9* Device) {
    return dynamic_cast<TSoftDevice*>(Device);
}

IDirect3DDevice9* SoftDeviceInterface(TSoftDevice& Device) {
    return &Device;
}
