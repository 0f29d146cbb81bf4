/*
 * Implements the IDirect3D9 adapter object that Direct3DCreate9 returns, answering every query
 * from a copy of the host settings taken at construction. CheckDevice is the shared gate: it
 * requires the default adapter and a HAL or REF type, and returns NOTAVAILABLE for HAL when the
 * switches mark it missing. The capability and format queries and CreateDevice all call it first.
 * Format answers combine the fixed tables of soft_format_info with the switches' refused lists
 * through Offers and OffersDepth. CreateDevice checks the behaviour flags, lets
 * SoftCompletePresentParameters check and complete the parameters, and only then constructs a
 * TSoftDevice over this adapter.
 */
#include "soft_direct3d.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "soft_device.h"
#include "soft_format_info.h"
#include "soft_present_parameters.h"

namespace {

// Used as the display mode's refresh rate, so it is also the only nonzero full-screen rate
// SoftCompletePresentParameters accepts.
constexpr UINT RefreshRate = 60;

// Linear search of a switch list; an empty list contains nothing, so nothing is refused.
bool Contains(const std::vector<D3DFORMAT>& Formats, D3DFORMAT Format) {
    return std::find(Formats.begin(), Formats.end(), Format) != Formats.end();
}

// Copies at most Size - 1 characters and always writes a terminator, which strncpy alone leaves
// out when Text fills the buffer; Size must be at least 1.
void CopyText(char* Destination, std::size_t Size, const char* Text) {
    std::strncpy(Destination, Text, Size - 1);
    Destination[Size - 1] = '\0';
}

// The SDK versions whose header this interface matches; the high bit asks for debug checks.
bool KnownSdkVersion(UINT SDKVersion) {
    // Masking off the high bit makes a debug request accept the same versions as a plain one, e.g.
    // 0x80000000 | 31 gives 31.
    const UINT version = SDKVersion & 0x7FFFFFFFu;
    return version == 31 || version == D3D_SDK_VERSION;
}

}  // namespace

// Settings_ is a value member, so the adapter keeps its own copy; later changes to the host's
// settings do not reach it, and Settings() exposes the copy.
TSoftDirect3D::TSoftDirect3D(const TSoftHostSettings& Settings) : Settings_(Settings) {}

UINT STDMETHODCALLTYPE TSoftDirect3D::GetAdapterCount() {
    // One adapter only; every per-adapter method rejects any ordinal but D3DADAPTER_DEFAULT.
    return 1;
}

// The size comes from the switches, the refresh rate is fixed, and the format is always X8R8G8B8,
// so a windowed back buffer with an unknown format gets X8R8G8B8.
D3DDISPLAYMODE TSoftDirect3D::DisplayMode() const {
    return D3DDISPLAYMODE{Switches().DisplayWidth, Switches().DisplayHeight, RefreshRate,
                          D3DFMT_X8R8G8B8};
}

// This only consults RefusedFormats and does not check that the device stores the format, so
// callers pair it with a SoftIs... table test.
bool TSoftDirect3D::Offers(D3DFORMAT Format) const {
    return !Contains(Switches().RefusedFormats, Format);
}

// A depth format must pass three tests: the device must store it as depth, it must be absent from
// RefusedFormats, and it must be absent from RefusedDepthStencilFormats.
bool TSoftDirect3D::OffersDepth(D3DFORMAT Format) const {
    return SoftIsDepthFormat(Format) && Offers(Format) &&
           !Contains(Switches().RefusedDepthStencilFormats, Format);
}

// A bad adapter or device type is INVALIDCALL, while a HAL switched off is NOTAVAILABLE; REF is
// never refused here.
HRESULT TSoftDirect3D::CheckDevice(UINT Adapter, D3DDEVTYPE DeviceType) const {
    if (Adapter != D3DADAPTER_DEFAULT ||
        (DeviceType != D3DDEVTYPE_HAL && DeviceType != D3DDEVTYPE_REF)) {
        return D3DERR_INVALIDCALL;
    }
    if (DeviceType == D3DDEVTYPE_HAL && Switches().HalMissing) {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

// Flags is ignored. The struct is zeroed first, so every field not set below, such as the ids and
// the GUID, reads as zero.
HRESULT STDMETHODCALLTYPE TSoftDirect3D::GetAdapterIdentifier(UINT Adapter, DWORD,
                                                              D3DADAPTER_IDENTIFIER9* pIdentifier) {
    if (Adapter != D3DADAPTER_DEFAULT || pIdentifier == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *pIdentifier = D3DADAPTER_IDENTIFIER9{};
    CopyText(pIdentifier->Driver, sizeof pIdentifier->Driver, "soft_d3d9");
    CopyText(pIdentifier->Description, sizeof pIdentifier->Description,
             "Software Direct3D 9 device");
    CopyText(pIdentifier->DeviceName, sizeof pIdentifier->DeviceName, "\\\\.\\DISPLAY1");
    pIdentifier->DriverVersion.QuadPart = 0x0001000000000000LL;
    pIdentifier->Revision = 1;
    return D3D_OK;
}

HRESULT STDMETHODCALLTYPE TSoftDirect3D::GetAdapterDisplayMode(UINT Adapter,
                                                               D3DDISPLAYMODE* pMode) {
    if (Adapter != D3DADAPTER_DEFAULT || pMode == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *pMode = DisplayMode();
    return D3D_OK;
}

// bWindowed is ignored, so the same checks hold windowed and full screen. For example, an X8R8G8B8
// adapter with an A8R8G8B8 back buffer passes, while a D16 back buffer gives NOTAVAILABLE.
HRESULT STDMETHODCALLTYPE TSoftDirect3D::CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType,
                                                         D3DFORMAT AdapterFormat,
                                                         D3DFORMAT BackBufferFormat, BOOL) {
    if (const HRESULT result = CheckDevice(Adapter, DevType); result != D3D_OK) {
        return result;
    }
    if (!SoftIsDisplayFormat(AdapterFormat) || !SoftIsBackBufferFormat(BackBufferFormat) ||
        !Offers(BackBufferFormat)) {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

// Usage chooses the test. Depth-stencil takes precedence over render-target. With neither bit set,
// only textures and surfaces can succeed, and any other resource type gives NOTAVAILABLE. Other
// usage bits are not examined.
HRESULT STDMETHODCALLTYPE TSoftDirect3D::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType,
                                                           D3DFORMAT AdapterFormat, DWORD Usage,
                                                           D3DRESOURCETYPE RType,
                                                           D3DFORMAT CheckFormat) {
    if (const HRESULT result = CheckDevice(Adapter, DeviceType); result != D3D_OK) {
        return result;
    }
    // A wrong adapter format is a caller error (INVALIDCALL), unlike an unsupported CheckFormat,
    // which is NOTAVAILABLE.
    if (!SoftIsDisplayFormat(AdapterFormat)) {
        return D3DERR_INVALIDCALL;
    }
    bool offered = false;
    if ((Usage & D3DUSAGE_DEPTHSTENCIL) != 0) {
        offered = (RType == D3DRTYPE_SURFACE) && OffersDepth(CheckFormat);
    } else if ((Usage & D3DUSAGE_RENDERTARGET) != 0) {
        offered = RType == D3DRTYPE_SURFACE && SoftIsBackBufferFormat(CheckFormat);
    } else if (RType == D3DRTYPE_TEXTURE || RType == D3DRTYPE_SURFACE) {
        offered = SoftIsTextureFormat(CheckFormat);
    }
    // Offers applies to all branches, so a refused format fails even where its table accepts it;
    // for depth formats OffersDepth has already applied it.
    return offered && Offers(CheckFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// The render-target and depth formats are each checked alone and never against each other, so e.g.
// R5G6B5 with D32 matches.
HRESULT STDMETHODCALLTYPE TSoftDirect3D::CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType,
                                                                D3DFORMAT AdapterFormat,
                                                                D3DFORMAT RenderTargetFormat,
                                                                D3DFORMAT DepthStencilFormat) {
    if (const HRESULT result = CheckDevice(Adapter, DeviceType); result != D3D_OK) {
        return result;
    }
    if (!SoftIsDisplayFormat(AdapterFormat) || !SoftIsBackBufferFormat(RenderTargetFormat)) {
        return D3DERR_INVALIDCALL;
    }
    return OffersDepth(DepthStencilFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// pCaps is checked before the device, so a null pointer is INVALIDCALL even when the HAL is
// switched off. Capabilities are fixed except where a switch adds a bit or sets a texture limit.
HRESULT STDMETHODCALLTYPE TSoftDirect3D::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType,
                                                       D3DCAPS9* pCaps) {
    if (pCaps == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (const HRESULT result = CheckDevice(Adapter, DeviceType); result != D3D_OK) {
        return result;
    }
    const TSoftAdapterSwitches& s = Switches();
    D3DCAPS9 caps = {};
    caps.DeviceType = DeviceType;
    caps.AdapterOrdinal = Adapter;
    caps.Caps2 = D3DCAPS2_DYNAMICTEXTURES;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps.DevCaps = D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_HWRASTERIZATION |
                   (s.HardwareTransformAndLight ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0u);
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW |
                             D3DPMISCCAPS_CULLCCW | (s.BlendOp ? D3DPMISCCAPS_BLENDOP : 0u);
    caps.RasterCaps = D3DPRASTERCAPS_SCISSORTEST;
    const DWORD compares = D3DPCMPCAPS_NEVER | D3DPCMPCAPS_LESS | D3DPCMPCAPS_EQUAL |
                           D3DPCMPCAPS_LESSEQUAL | D3DPCMPCAPS_GREATER | D3DPCMPCAPS_NOTEQUAL |
                           D3DPCMPCAPS_GREATEREQUAL | D3DPCMPCAPS_ALWAYS;
    caps.ZCmpCaps = compares;
    caps.AlphaCmpCaps = compares;
    const DWORD blends = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR |
                         D3DPBLENDCAPS_INVSRCCOLOR | D3DPBLENDCAPS_SRCALPHA |
                         D3DPBLENDCAPS_INVSRCALPHA | D3DPBLENDCAPS_DESTALPHA |
                         D3DPBLENDCAPS_INVDESTALPHA | D3DPBLENDCAPS_DESTCOLOR |
                         D3DPBLENDCAPS_INVDESTCOLOR;
    caps.SrcBlendCaps = blends;
    caps.DestBlendCaps = blends;
    caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA |
                       D3DPTEXTURECAPS_MIPMAP | (s.TexturePow2 ? D3DPTEXTURECAPS_POW2 : 0u) |
                       (s.TextureSquareOnly ? D3DPTEXTURECAPS_SQUAREONLY : 0u);
    caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                             D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    caps.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_CLAMP;
    caps.MaxTextureWidth = s.MaxTextureWidth;
    caps.MaxTextureHeight = s.MaxTextureHeight;
    caps.MaxTextureRepeat = 8192;
    // The larger maximum dimension, so any texture within both limits also meets the ratio limit;
    // e.g. limits of 2048 and 1024 give 2048.
    caps.MaxTextureAspectRatio = std::max(s.MaxTextureWidth, s.MaxTextureHeight);
    caps.MaxAnisotropy = 1;
    caps.MaxVertexW = 1.0e10f;
    caps.GuardBandLeft = -32768.0f;
    caps.GuardBandTop = -32768.0f;
    caps.GuardBandRight = 32767.0f;
    caps.GuardBandBottom = 32767.0f;
    caps.FVFCaps = 1;  // one set of texture coordinates
    caps.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                         D3DTEXOPCAPS_MODULATE;
    // One stage, one texture and one stream, in line with FVFCaps' single coordinate set.
    caps.MaxTextureBlendStages = 1;
    caps.MaxSimultaneousTextures = 1;
    caps.MaxPointSize = 1.0f;
    caps.MaxPrimitiveCount = 0x000FFFFF;
    caps.MaxVertexIndex = 0x00FFFFFF;
    caps.MaxStreams = 1;
    caps.MaxStreamStride = 1024;
    // Version 0.0 of each shader model: no shaders.
    caps.VertexShaderVersion = 0xFFFE0000u;
    caps.PixelShaderVersion = 0xFFFF0000u;
    caps.NumberOfAdaptersInGroup = 1;
    caps.NumSimultaneousRTs = 1;
    *pCaps = caps;
    return D3D_OK;
}

// The out pointer is nulled once it is known to be writable, so every later failure leaves it
// null.
HRESULT STDMETHODCALLTYPE TSoftDirect3D::CreateDevice(
    UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
    D3DPRESENT_PARAMETERS* pPresentationParameters, IDirect3DDevice9** ppReturnedDeviceInterface) {
    if (ppReturnedDeviceInterface == nullptr || pPresentationParameters == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppReturnedDeviceInterface = nullptr;
    if (const HRESULT result = CheckDevice(Adapter, DeviceType); result != D3D_OK) {
        return result;
    }
    // Exactly one kind of vertex processing, and hardware only where the caps offer it.
    const DWORD processing =
        BehaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                         D3DCREATE_MIXED_VERTEXPROCESSING);
    // processing keeps only the three vertex-processing bits, and exactly one must be set: none,
    // or two such as SOFTWARE|HARDWARE, fail.
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_MIXED_VERTEXPROCESSING) {
        return D3DERR_INVALIDCALL;
    }
    // Hardware and mixed processing both need the HardwareTransformAndLight switch, the same
    // switch that decides whether GetDeviceCaps reports HWTRANSFORMANDLIGHT.
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
        !Switches().HardwareTransformAndLight) {
        return D3DERR_INVALIDCALL;
    }
    // A pure device requires plain hardware processing, so MIXED together with PUREDEVICE fails.
    if ((BehaviorFlags & D3DCREATE_PUREDEVICE) != 0 &&
        processing != D3DCREATE_HARDWARE_VERTEXPROCESSING) {
        return D3DERR_INVALIDCALL;
    }
    // The caller's parameters are rewritten only when every check in SoftCompletePresentParameters
    // passes. On success, defaults such as a BackBufferCount of 0 becoming 1 are visible to the
    // caller.
    if (const HRESULT result = SoftCompletePresentParameters(*this, *pPresentationParameters);
        result != D3D_OK) {
        return result;
    }
    // The CreateDeviceResult switch is applied only after all validation, so an invalid call still
    // reports its own error.
    if (FAILED(Switches().CreateDeviceResult)) {
        return Switches().CreateDeviceResult;
    }
    // Only std::bad_alloc is translated, to out of video memory; any other exception from the
    // device constructor leaves this method.
    try {
        *ppReturnedDeviceInterface = new TSoftDevice(*this, Adapter, DeviceType, hFocusWindow,
                                                     BehaviorFlags, *pPresentationParameters);
    } catch (const std::bad_alloc&) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    return D3D_OK;
}

// dynamic_cast gives null for an IDirect3D9 that is not a TSoftDirect3D, and for a null pointer.
TSoftDirect3D* SoftDirect3DOf(IDirect3D9* Direct3D) {
    return dynamic_cast<TSoftDirect3D*>(Direct3D);
}

IDirect3D9* WINAPI Direct3DCreate9(UINT SDKVersion) {
    // A null return is the only failure this entry point can report; an unknown SDK version or the
    // Direct3DCreateFails switch produces it.
    if (!KnownSdkVersion(SDKVersion) || SoftHost().Direct3DCreateFails) {
        return nullptr;
    }
    // nothrow new makes an allocation failure a null return rather than an exception leaving the
    // exported function. The adapter copies SoftHost() as it is at this call.
    return new (std::nothrow) TSoftDirect3D(SoftHost());
}
