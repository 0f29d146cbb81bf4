#pragma once
// Switches a test (or the host) sets to make the software adapter and device behave like
// other hardware: missing caps, failures, refused formats, little memory.

#include <vector>

#include "d3d9.h"

struct TSoftAdapterSwitches {
    // The host's screen, as GetAdapterDisplayMode reports it.
    UINT DisplayWidth = 1024;
    UINT DisplayHeight = 768;

    // Capabilities GetDeviceCaps reports (for HAL and REF alike).
    bool TexturePow2 = false;               // D3DPTEXTURECAPS_POW2
    bool TextureSquareOnly = false;         // D3DPTEXTURECAPS_SQUAREONLY
    bool HardwareTransformAndLight = true;  // D3DDEVCAPS_HWTRANSFORMANDLIGHT
    bool BlendOp = true;                    // D3DPMISCCAPS_BLENDOP
    DWORD MaxTextureWidth = 4096;
    DWORD MaxTextureHeight = 4096;

    // A HAL that is not there: GetDeviceCaps, the format checks and CreateDevice for
    // D3DDEVTYPE_HAL answer D3DERR_NOTAVAILABLE; REF still works.
    bool HalMissing = false;

    // What CreateDevice answers for a device it would otherwise create (D3D_OK: create it).
    HRESULT CreateDeviceResult = D3D_OK;

    // Formats the adapter does not offer: CheckDeviceFormat answers D3DERR_NOTAVAILABLE and
    // resources of them cannot be created.
    std::vector<D3DFORMAT> RefusedFormats;
    // Depth formats CheckDepthStencilMatch (and CheckDeviceFormat) refuse; a device cannot
    // be created with them.
    std::vector<D3DFORMAT> RefusedDepthStencilFormats;
};

struct TSoftDeviceSwitches {
    // Memory for D3DPOOL_DEFAULT resources; GetAvailableTextureMem reports what is left.
    UINT TextureMemory = 256u * 1024u * 1024u;

    // The next this many Reset calls fail with ResetFailure, leaving the device not reset.
    UINT FailingResets = 0;
    HRESULT ResetFailure = D3DERR_DEVICELOST;

    // The next this many CreateTexture calls fail with D3DERR_OUTOFVIDEOMEMORY.
    UINT FailingTextureCreations = 0;
};

class ISoftFrameSink;

// What a new Direct3D object starts from; each object keeps its own copy, and each device
// takes the device part of its Direct3D object's copy when it is created.
struct TSoftHostSettings {
    TSoftAdapterSwitches Adapter;
    TSoftDeviceSwitches Device;
    ISoftFrameSink* FrameSink = nullptr;  // where Present puts frames; null: nowhere
    bool RecordCalls = false;             // new devices start with their call record on
    bool Direct3DCreateFails = false;     // Direct3DCreate9 answers null, as without a driver
};

// Process-wide, as the host's screen is: the host (or a test) sets it before the engine
// creates its Direct3D object.
TSoftHostSettings& SoftHost();
