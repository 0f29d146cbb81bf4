#pragma once
// The software Direct3D 9 as the host and the tests see it: Direct3DCreate9 and the
// interfaces come from d3d9.h; this adds the settings new objects start from, the switches
// and controls of objects that exist, the call record, and the memory behind surfaces.

#include "d3d9.h"
#include "soft_call_record.h"
#include "soft_frame_sink.h"
#include "soft_live_objects.h"
#include "soft_raster.h"
#include "soft_switches.h"

// TestCooperativeLevel answers D3DERR_DEVICELOST until SoftEndDeviceLoss.
inline constexpr UINT SoftLostUntilEnded = 0xFFFFFFFFu;

// The settings and switches of a Direct3D object that exists; null for an object of
// another implementation. Adapter switches act at once; Device switches go to devices
// created afterwards.
TSoftHostSettings* SoftSettingsOf(IDirect3D9* Direct3D);

// The switches of a device that exists; null for a device of another implementation.
TSoftDeviceSwitches* SoftDeviceSwitchesOf(IDirect3DDevice9* Device);

// A device's call record; null for a device of another implementation.
TSoftCallRecord* SoftCallRecordOf(IDirect3DDevice9* Device);

// Where the device's Present puts frames from now on (null: nowhere).
void SoftSetFrameSink(IDirect3DDevice9* Device, ISoftFrameSink* Sink);

// The device is lost: TestCooperativeLevel answers D3DERR_DEVICELOST LostAnswers times (0:
// not at all), then D3DERR_DEVICENOTRESET until a Reset succeeds. While it is lost or not
// reset, Present answers D3DERR_DEVICELOST and Clear and the draws draw nothing.
void SoftLoseDevice(IDirect3DDevice9* Device, UINT LostAnswers = SoftLostUntilEnded);

// The loss is over: D3DERR_DEVICENOTRESET from now until a Reset succeeds.
void SoftEndDeviceLoss(IDirect3DDevice9* Device);

// The memory of a surface (back buffer, depth buffer, texture level, off-screen surface),
// whether or not it can be locked; false for a surface of another implementation.
bool SoftSurfaceViewOf(IDirect3DSurface9* Surface, TSoftSurfaceView* View);
