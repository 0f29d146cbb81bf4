/*
 * Lets the host and tests reach the software objects behind public interfaces. Each function looks
 * the object up with SoftDirect3DOf, SoftDeviceOf or SoftSurfaceOf and then reads or drives it;
 * when the lookup finds no software object, it answers null or false, or does nothing.
 */
#include "soft_d3d9.h"

#include "soft_device.h"
#include "soft_direct3d.h"
#include "soft_surface.h"

TSoftHostSettings* SoftSettingsOf(IDirect3D9* Direct3D) {
    TSoftDirect3D* direct3D = SoftDirect3DOf(Direct3D);
    return direct3D != nullptr ? &direct3D->Settings() : nullptr;
}

TSoftDeviceSwitches* SoftDeviceSwitchesOf(IDirect3DDevice9* Device) {
    TSoftDevice* device = SoftDeviceOf(Device);
    return device != nullptr ? &device->Switches() : nullptr;
}

TSoftCallRecord* SoftCallRecordOf(IDirect3DDevice9* Device) {
    TSoftDevice* device = SoftDeviceOf(Device);
    return device != nullptr ? &device->CallRecord() : nullptr;
}

void SoftSetFrameSink(IDirect3DDevice9* Device, ISoftFrameSink* Sink) {
    if (TSoftDevice* device = SoftDeviceOf(Device)) {
        device->SetFrameSink(Sink);
    }
}

void SoftLoseDevice(IDirect3DDevice9* Device, UINT LostAnswers) {
    if (TSoftDevice* device = SoftDeviceOf(Device)) {
        device->Lose(LostAnswers);
    }
}

void SoftEndDeviceLoss(IDirect3DDevice9* Device) {
    if (TSoftDevice* device = SoftDeviceOf(Device)) {
        device->EndLoss();
    }
}

bool SoftSurfaceViewOf(IDirect3DSurface9* Surface, TSoftSurfaceView* View) {
    TSoftSurface* surface = SoftSurfaceOf(Surface);
    // View is written only after both checks pass, so on false it is left as it was.
    if (surface == nullptr || View == nullptr) {
        return false;
    }
    *View = surface->View();
    return true;
}
