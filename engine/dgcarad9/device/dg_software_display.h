#pragma once
// What our software device needs of the program that shows its frames (the native build): the
// display's size it reports, and where Present puts frames. Direct3D 9 on Windows asks the system
// for the one and presents into the owner window, so there the component leaves both alone.

#include <cstdint>

#include "d3d9_api.h"

class ISoftFrameSink;

struct TDGSoftwareDisplay {
    std::uint32_t Width = 0;  // 0: the device's own default
    std::uint32_t Height = 0;
    ISoftFrameSink* Frames = nullptr;  // null: nowhere
};

// Gives Direct3D, just made, the display: every device it makes afterwards presents there.
void ApplySoftwareDisplay(IDirect3D9* Direct3D, const TDGSoftwareDisplay& Display);
