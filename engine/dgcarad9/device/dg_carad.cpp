#include "dg_carad.h"

#include <string>

#include "dg_carad_messages.h"
#include "dg_check_result.h"
#include "dg_debug_log.h"
#include "dg_fpu_mask.h"
#include "dg_names.h"

namespace {

// The SDK version number Direct3DCreate9 is asked for.
constexpr UINT DGSdkVersion = 31;

// TRUE with every bit set, as the present parameters get it.
constexpr BOOL AllBitsTrue = static_cast<BOOL>(-1);

}  // namespace

TDGCarad::TDGCarad(IDGOwnerWindow& Owner) : OwnerControl_(Owner) {
    if (Owner.DeviceComponent_ != nullptr) {
        throw EDGCaradError(DGDuplicateComponentText.Cp932);
    }
    Owner.DeviceComponent_ = this;
}

TDGCarad::~TDGCarad() {
    OpenLogBlock(DGFarewellOpenText.Cp932);
    Resources_.DestroyRegisteredOwners();
    WriteDetailLog(DGReleaseAllOnDestroyText.Cp932);
    ReleaseDevice();
    WriteDetailLog(DGReleaseDirect3DText.Cp932);
    if (Direct3D_ != nullptr) {
        CheckReleased(Direct3D_->Release(), DGReleaseDirect3DFailedText.Cp932);
        Direct3D_ = nullptr;
    }
    CloseLogBlock(DGFarewellCloseText.Cp932);
    OwnerControl_.DeviceComponent_ = nullptr;
}

void TDGCarad::SetDebugOption(TDGDebugOption Value) {
    DebugOption_ = Value;
    ::SetDebugOption(Value);
}

void TDGCarad::Loaded() {
    Device_ = nullptr;
    BackBuffers_.clear();
    DepthStencilSurface_ = nullptr;
    BackBufferCount_ = 0;
    SetDebugOption(DebugOption_);
    MaskFloatingPointExceptions();

    OpenLogBlock(DGStartupOpenText.Cp932);
    WriteDetailLog(DGCreateDirect3DText.Cp932);
    Direct3D_ = Direct3DCreate9(DGSdkVersion);
    if (Direct3D_ == nullptr) {
        ReportFailure(DGDirect3DCreateFailedText.Cp932);
        AbandonLogBlock();
        return;
    }
    ApplySoftwareDisplay(Direct3D_, SoftwareDisplay);
    WriteDetailLog(DGInitClientSizeText.Cp932);
    SetWindowMode(OwnerControl_.ClientWidth(), OwnerControl_.ClientHeight(), {},
                  D3DPRESENT_INTERVAL_DEFAULT, D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE,
                  D3DADAPTER_DEFAULT);
    CloseLogBlock(DGStartupCloseText.Cp932);
}

void TDGCarad::SetWindowMode(std::int32_t Width, std::int32_t Height,
                             const std::vector<D3DFORMAT>& DepthStencilFormats,
                             UINT PresentationInterval, D3DSWAPEFFECT SwapEffect,
                             D3DMULTISAMPLE_TYPE MultiSampleType, UINT Adapter) {
    OpenLogBlock(DGWindowModeOpenText.Cp932);
    ReleaseDevice();
    D3DDISPLAYMODE mode = GetDisplayMode(Adapter);
    mode.Width = static_cast<UINT>(Width);
    mode.Height = static_cast<UINT>(Height);
    InitScreenMode(Adapter, true, mode, MultiSampleType, DepthStencilFormats, SwapEffect,
                   PresentationInterval);

    IDGOwnerWindow& owner = OwnerControl_;
    const std::int32_t frameWidth = owner.OuterWidth() - owner.ClientWidth();
    const std::int32_t frameHeight = owner.OuterHeight() - owner.ClientHeight();
    owner.PlaceNotTopMostAndShow(owner.Left(), owner.Top(), Width + frameWidth,
                                 Height + frameHeight);
    CloseLogBlock(DGWindowModeCloseText.Cp932);
}

void TDGCarad::InitScreenMode(UINT Adapter, bool Windowed, const D3DDISPLAYMODE& Mode,
                              D3DMULTISAMPLE_TYPE MultiSampleType,
                              const std::vector<D3DFORMAT>& DepthStencilFormats,
                              D3DSWAPEFFECT SwapEffect, UINT PresentationInterval) {
    OpenLogBlock(DGScreenModeOpenText.Cp932);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = Mode.Width;
    parameters.BackBufferHeight = Mode.Height;
    parameters.BackBufferFormat = Mode.Format;
    parameters.BackBufferCount = 0;
    parameters.MultiSampleType = MultiSampleType;
    parameters.MultiSampleQuality = 0;
    parameters.SwapEffect = SwapEffect;
    parameters.hDeviceWindow = OwnerControl_.Handle();
    parameters.Windowed = Windowed ? AllBitsTrue : FALSE;
    parameters.EnableAutoDepthStencil = DepthStencilFormats.empty() ? FALSE : AllBitsTrue;
    parameters.Flags = 0;
    parameters.FullScreen_RefreshRateInHz = 0;
    parameters.PresentationInterval = PresentationInterval;

    // Without Direct3D (its creation failed and halting is off) there is nothing to ask:
    // the device stays missing and that is reported as a failed creation.
    if (Direct3D_ == nullptr) {
        CheckHResult(D3DERR_INVALIDCALL, DGCreateDeviceFailedText.Cp932);
        CloseLogBlock(DGScreenModeCloseText.Cp932);
        return;
    }

    D3DADAPTER_IDENTIFIER9 identifier{};
    Direct3D_->GetAdapterIdentifier(Adapter, 0, &identifier);
    WriteDetailLog(DGFormat(DGDriverFormat.Cp932, identifier.Driver));
    WriteDetailLog(DGFormat(DGDescriptionFormat.Cp932, identifier.Description));
    WriteDetailLog(DGFormat(DGAdapterIdsFormat.Cp932, static_cast<unsigned>(identifier.VendorId),
                            static_cast<unsigned>(identifier.DeviceId),
                            static_cast<unsigned>(identifier.SubSysId),
                            static_cast<unsigned>(identifier.Revision)));
    if (Windowed) {
        WriteDetailLog(DGFormat(DGWindowedModeFormat.Cp932, static_cast<int>(Mode.Width),
                                static_cast<int>(Mode.Height)));
    } else {
        WriteDetailLog(DGFormat(DGFullScreenModeFormat.Cp932, static_cast<int>(Mode.Width),
                                static_cast<int>(Mode.Height), static_cast<int>(Mode.RefreshRate),
                                D3DFormatName(Mode.Format).c_str()));
        parameters.FullScreen_RefreshRateInHz = Mode.RefreshRate;
    }

    D3DCAPS9 caps{};
    const bool halUsable =
        !FAILED(Direct3D_->GetDeviceCaps(Adapter, D3DDEVTYPE_HAL, &caps)) && !UseREFDevice;
    const D3DDEVTYPE type = halUsable ? D3DDEVTYPE_HAL : D3DDEVTYPE_REF;
    WriteDetailLog(halUsable ? DGUseHardwareText.Cp932 : DGUseEmulationText.Cp932);
    parameters.AutoDepthStencilFormat =
        ChooseDepthStencilFormat(type, Adapter, parameters, DepthStencilFormats);
    WriteDetailLog(std::string(DGDepthStencilFormatText.Cp932) +
                   D3DFormatName(parameters.AutoDepthStencilFormat));
    DWORD behavior = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    if (halUsable) {
        if ((caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0 && !UseSoftwareVertexProcessing) {
            WriteDetailLog(DGUseHardwareTnLText.Cp932);
            behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING;
        } else {
            WriteDetailLog(DGUseSoftwareTnLText.Cp932);
        }
    }
    CreateDeviceObjects(Adapter, type, OwnerControl_.Handle(), behavior, parameters);
    CloseLogBlock(DGScreenModeCloseText.Cp932);
}

D3DFORMAT TDGCarad::ChooseDepthStencilFormat(D3DDEVTYPE DeviceType, UINT Adapter,
                                             const D3DPRESENT_PARAMETERS& Parameters,
                                             const std::vector<D3DFORMAT>& Candidates) {
    if (Parameters.EnableAutoDepthStencil != FALSE && Direct3D_ != nullptr) {
        for (D3DFORMAT candidate : Candidates) {
            if (Direct3D_->CheckDepthStencilMatch(Adapter, DeviceType, Parameters.BackBufferFormat,
                                                  Parameters.BackBufferFormat,
                                                  candidate) == D3D_OK) {
                return candidate;
            }
        }
    }
    WriteDetailLog(DGDepthStencilNotFoundText.Cp932);
    return D3DFMT_UNKNOWN;
}

void TDGCarad::CreateDeviceObjects(UINT Adapter, D3DDEVTYPE DeviceType, HWND FocusWindow,
                                   DWORD BehaviorFlags, D3DPRESENT_PARAMETERS& Parameters) {
    if (Device_ != nullptr) {
        WriteDetailLog(DGReleaseBeforeCreateText.Cp932);
        ReleaseDevice();
    }
    WriteDetailLog(DGCreateDeviceText.Cp932);
    HRESULT result = D3DERR_INVALIDCALL;
    if (Direct3D_ != nullptr) {
        result = Direct3D_->CreateDevice(Adapter, DeviceType, FocusWindow, BehaviorFlags,
                                         &Parameters, &Device_);
    }
    if (FAILED(result)) {
        Device_ = nullptr;
    }
    CheckHResult(result, DGCreateDeviceFailedText.Cp932);

    BackBufferCount_ = static_cast<std::int32_t>(Parameters.BackBufferCount);
    FetchSurfaces();

    PresentParameters_ = Parameters;
    DeviceType_ = DeviceType;
    Adapter_ = Adapter;
    Windowed_ = Parameters.Windowed != FALSE;
    BackBufferWidth_ = Parameters.BackBufferWidth;
    BackBufferHeight_ = Parameters.BackBufferHeight;
    BackBufferFormat_ = Parameters.BackBufferFormat;

    Resources_.RebuildAllResources();
}

// Back buffers and the depth buffer of the device as it is now. Without a device there is
// nothing to fetch and BackBuffers stays empty.
void TDGCarad::FetchSurfaces() {
    BackBuffers_.clear();
    DepthStencilSurface_ = nullptr;
    if (Device_ == nullptr) {
        return;
    }
    BackBuffers_.assign(static_cast<std::size_t>(BackBufferCount_), nullptr);
    for (std::int32_t i = 0; i < BackBufferCount_; ++i) {
        Device_->GetBackBuffer(0, static_cast<UINT>(i), D3DBACKBUFFER_TYPE_MONO, &BackBuffers_[i]);
    }
    if (FAILED(Device_->GetDepthStencilSurface(&DepthStencilSurface_))) {
        DepthStencilSurface_ = nullptr;
    }
}

void TDGCarad::ReleaseDevice() {
    OpenLogBlock(DGReleaseDeviceOpenText.Cp932);
    Resources_.ReleaseAllResources();
    if (DepthStencilSurface_ != nullptr) {
        WriteDetailLog(DGReleaseDepthStencilText.Cp932);
        CheckReleased(DepthStencilSurface_->Release(), DGReleaseDepthStencilFailedText.Cp932);
        DepthStencilSurface_ = nullptr;
    }
    if (!BackBuffers_.empty()) {
        WriteDetailLog(DGReleaseBackBuffersText.Cp932);
        for (std::size_t i = 0; i < BackBuffers_.size(); ++i) {
            // An entry a failed reset could not fetch again holds nothing to release.
            if (BackBuffers_[i] != nullptr) {
                CheckReleased(BackBuffers_[i]->Release(), DGBackBufferFailedPrefix.Cp932 +
                                                              std::to_string(i) +
                                                              DGBackBufferFailedSuffix.Cp932);
            }
        }
        BackBuffers_.clear();
    }
    if (Device_ != nullptr) {
        WriteDetailLog(DGReleaseDeviceObjectText.Cp932);
        CheckReleased(Device_->Release(), DGReleaseDeviceFailedText.Cp932);
        Device_ = nullptr;
    }
    CloseLogBlock(DGReleaseDeviceCloseText.Cp932);
}

void TDGCarad::ResetDevice() {
    OpenLogBlock(DGResetOpenText.Cp932);
    Resources_.BeforeResetAllResources();
    for (IDirect3DSurface9*& backBuffer : BackBuffers_) {
        if (backBuffer != nullptr) {
            backBuffer->Release();
            backBuffer = nullptr;
        }
    }
    if (DepthStencilSurface_ != nullptr) {
        DepthStencilSurface_->Release();
        DepthStencilSurface_ = nullptr;
    }
    // Reset may rewrite what it is given; the stored parameters stay as creation left them.
    D3DPRESENT_PARAMETERS parameters = PresentParameters_;
    const HRESULT result = Device_ != nullptr ? Device_->Reset(&parameters) : D3DERR_INVALIDCALL;
    CheckHResult(result, DGResetFailedText.Cp932);
    FetchSurfaces();
    Resources_.AfterResetAllResources();
    CloseLogBlock(DGResetCloseText.Cp932);
}

D3DDISPLAYMODE TDGCarad::GetDisplayMode(UINT Adapter) const {
    D3DDISPLAYMODE mode{};
    if (Direct3D_ != nullptr) {
        Direct3D_->GetAdapterDisplayMode(Adapter, &mode);
    }
    return mode;
}
