/*
 * Passes the component's display size and frame sink to the settings of the native software
 * Direct3D.
 */
#include "dg_software_display.h"

#include "soft_d3d9.h"

void ApplySoftwareDisplay(IDirect3D9* Direct3D, const TDGSoftwareDisplay& Display) {
    TSoftHostSettings* settings = SoftSettingsOf(Direct3D);
    if (settings == nullptr) {
        return;
    }
    // If either side is zero, both sides keep their defaults.
    if (Display.Width > 0 && Display.Height > 0) {
        settings->Adapter.DisplayWidth = Display.Width;
        settings->Adapter.DisplayHeight = Display.Height;
    }
    settings->FrameSink = Display.Frames;
}
