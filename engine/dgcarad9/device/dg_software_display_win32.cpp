#include "dg_software_display.h"

void ApplySoftwareDisplay(IDirect3D9*, const TDGSoftwareDisplay&) {
    // Direct3D 9 knows the display from the system and shows frames in the owner window.
}
