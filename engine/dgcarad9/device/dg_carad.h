#pragma once
// TDGCarad: the device component. It owns Direct3D 9 for one window: creates the Direct3D
// object when loaded, a device sized to the window, keeps the back buffers and the depth
// buffer, makes the device again for a new size, resets it after a loss, and releases
// everything when destroyed. Holders of device resources enrol in its registry so that
// they are released and rebuilt with the device. Every step is logged; every failure goes
// through CheckResult.
//
// There is no form designer: the component is always in run mode, and the designer's check
// for a second component on one form is made on every construction.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "d3d9_api.h"
#include "dg_check_result.h"
#include "dg_debug_option.h"
#include "dg_owner_window.h"
#include "dg_resource_registry.h"
#include "dg_software_display.h"

// The texture formats with alpha, best first: what the saver offers its textures.
inline constexpr std::array<D3DFORMAT, 3> DGAlphaFormats{D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4,
                                                         D3DFMT_A1R5G5B5};

// EDGCaradError: a device component cannot be made as asked (a second one on one window).
class EDGCaradError : public std::runtime_error {
  public:
    // Message is code page 932 bytes, as the log's texts.
    explicit EDGCaradError(const std::string& Message) : std::runtime_error(Message) {}
};

class TDGCarad {
  public:
    // Create: binds to Owner with the defaults (all debug options, no REF device, hardware
    // vertex processing allowed). Throws EDGCaradError when Owner has a component already.
    explicit TDGCarad(IDGOwnerWindow& Owner);
    // Destroy: destroys owners still registered, releases the device and Direct3D.
    ~TDGCarad();
    TDGCarad(const TDGCarad&) = delete;
    TDGCarad& operator=(const TDGCarad&) = delete;

    // Called once the owner window is ready: creates Direct3D and a windowed device of the
    // owner's client size.
    void Loaded();

    // Makes the device again with a Width x Height back buffer and sizes the owner's client
    // area to it.
    void SetWindowMode(std::int32_t Width, std::int32_t Height,
                       const std::vector<D3DFORMAT>& DepthStencilFormats, UINT PresentationInterval,
                       D3DSWAPEFFECT SwapEffect, D3DMULTISAMPLE_TYPE MultiSampleType, UINT Adapter);

    void InitScreenMode(UINT Adapter, bool Windowed, const D3DDISPLAYMODE& Mode,
                        D3DMULTISAMPLE_TYPE MultiSampleType,
                        const std::vector<D3DFORMAT>& DepthStencilFormats, D3DSWAPEFFECT SwapEffect,
                        UINT PresentationInterval);

    // The first candidate that matches Parameters' back-buffer format on the device type, or
    // D3DFMT_UNKNOWN (logged) when no depth buffer is asked for or none matches.
    D3DFORMAT ChooseDepthStencilFormat(D3DDEVTYPE DeviceType, UINT Adapter,
                                       const D3DPRESENT_PARAMETERS& Parameters,
                                       const std::vector<D3DFORMAT>& Candidates);

    // Parameters comes back as creation left it.
    void CreateDeviceObjects(UINT Adapter, D3DDEVTYPE DeviceType, HWND FocusWindow,
                             DWORD BehaviorFlags, D3DPRESENT_PARAMETERS& Parameters);

    void ReleaseDevice();
    // For D3DERR_DEVICENOTRESET: resets with the stored present parameters.
    void ResetDevice();

    // The adapter's current mode; all zero without a Direct3D object.
    D3DDISPLAYMODE GetDisplayMode(UINT Adapter) const;

    // Index 0 to BackBufferCount() - 1, unchecked.
    IDirect3DSurface9* BackBuffers(std::int32_t Index) const { return BackBuffers_[Index]; }
    std::int32_t BackBufferCount() const { return BackBufferCount_; }
    IDirect3DSurface9* DepthStencilSurface() const { return DepthStencilSurface_; }

    IDirect3D9* Direct3D() const { return Direct3D_; }
    IDirect3DDevice9* Device() const { return Device_; }

    TDGDebugOption DebugOption() const { return DebugOption_; }
    void SetDebugOption(TDGDebugOption Value);
    bool UseREFDevice = false;
    bool UseSoftwareVertexProcessing = false;
    // Natively, set before Loaded: the display our software device reports and shows frames on.
    TDGSoftwareDisplay SoftwareDisplay;

    bool Windowed() const { return Windowed_; }
    D3DFORMAT BackBufferFormat() const { return BackBufferFormat_; }
    UINT BackBufferWidth() const { return BackBufferWidth_; }
    UINT BackBufferHeight() const { return BackBufferHeight_; }
    IDGOwnerWindow& OwnerControl() const { return OwnerControl_; }
    const D3DPRESENT_PARAMETERS& PresentParameters() const { return PresentParameters_; }
    UINT Adapter() const { return Adapter_; }
    D3DDEVTYPE DeviceType() const { return DeviceType_; }

    // Where textures and the scene enrol.
    TDGResourceRegistry& Resources() { return Resources_; }

  private:
    void FetchSurfaces();

    IDirect3D9* Direct3D_ = nullptr;
    IDirect3DDevice9* Device_ = nullptr;
    std::vector<IDirect3DSurface9*> BackBuffers_;
    IDirect3DSurface9* DepthStencilSurface_ = nullptr;
    std::int32_t BackBufferCount_ = 0;
    TDGDebugOption DebugOption_ = DefaultDGDebugOption;
    bool Windowed_ = false;
    D3DFORMAT BackBufferFormat_ = D3DFMT_UNKNOWN;
    UINT BackBufferWidth_ = 0;
    UINT BackBufferHeight_ = 0;
    IDGOwnerWindow& OwnerControl_;
    D3DPRESENT_PARAMETERS PresentParameters_{};
    UINT Adapter_ = 0;
    D3DDEVTYPE DeviceType_ = D3DDEVTYPE_HAL;
    TDGResourceRegistry Resources_;
};
