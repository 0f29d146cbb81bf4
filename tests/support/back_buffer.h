#pragma once
// What the check programs and tests read back from a device component, on Wine's Direct3D 9 and
// on the software device alike.

#include "d3d9_api.h"
#include "dg_bitmap.h"

class TDGCarad;

// Throws std::runtime_error naming the call and its result when Result is a failure.
void ThrowIfFailed(HRESULT Result, const char* What);

// The back buffer as the frame stands, through a system-memory copy (GetRenderTargetData), each
// pixel opaque. Throws for a back buffer that is not 32-bit.
TDGMemoryBitmap ReadBackBuffer(TDGCarad& Carad);
