#pragma once
// A picture of the primary screen as it is now, taken with GDI: the screen's device context
// copied into a bitmap of the screen's size with a plain source copy.

#include <memory>

#include "dg_bitmap.h"
#include "gdi_handles.h"

// The bitmap of Width x Height pixels from the screen's top left. Throws std::runtime_error when
// GDI cannot make or fill it.
TUniqueBitmap CaptureScreenBitmap(int Width, int Height);

// Throws std::runtime_error when GDI cannot make or fill the bitmap.
std::unique_ptr<IDGBitmap> CapturePrimaryScreen(int Width, int Height);
