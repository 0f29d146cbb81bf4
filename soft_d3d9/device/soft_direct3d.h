#pragma once
// The adapter: one display of the host's size, a HAL and a REF device type, and the switches
// that make it look like other hardware.

#include "d3d9.h"
#include "soft_com_object.h"
#include "soft_live_objects.h"
#include "soft_switches.h"

class TSoftDirect3D final : public TSoftComObject<IDirect3D9> {
  public:
    explicit TSoftDirect3D(const TSoftHostSettings& Settings);
    ~TSoftDirect3D() override = default;

    UINT STDMETHODCALLTYPE GetAdapterCount() override;
    HRESULT STDMETHODCALLTYPE GetAdapterIdentifier(UINT Adapter, DWORD Flags,
                                                   D3DADAPTER_IDENTIFIER9* pIdentifier) override;
    HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) override;
    HRESULT STDMETHODCALLTYPE CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType,
                                              D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat,
                                              BOOL bWindowed) override;
    HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType,
                                                D3DFORMAT AdapterFormat, DWORD Usage,
                                                D3DRESOURCETYPE RType,
                                                D3DFORMAT CheckFormat) override;
    HRESULT STDMETHODCALLTYPE CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType,
                                                     D3DFORMAT AdapterFormat,
                                                     D3DFORMAT RenderTargetFormat,
                                                     D3DFORMAT DepthStencilFormat) override;
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType,
                                            D3DCAPS9* pCaps) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow,
                                           DWORD BehaviorFlags,
                                           D3DPRESENT_PARAMETERS* pPresentationParameters,
                                           IDirect3DDevice9** ppReturnedDeviceInterface) override;

    TSoftHostSettings& Settings() { return Settings_; }
    const TSoftAdapterSwitches& Switches() const { return Settings_.Adapter; }
    D3DDISPLAYMODE DisplayMode() const;
    // Whether the adapter offers Format at all (the refused lists taken into account).
    bool Offers(D3DFORMAT Format) const;
    bool OffersDepth(D3DFORMAT Format) const;
    // D3D_OK when Adapter and DeviceType name a device type that is there.
    HRESULT CheckDevice(UINT Adapter, D3DDEVTYPE DeviceType) const;

  private:
    TSoftHostSettings Settings_;
    TSoftLiveObject Live_{sokDirect3D};
};

TSoftDirect3D* SoftDirect3DOf(IDirect3D9* Direct3D);
