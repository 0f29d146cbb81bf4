#pragma once
// A picture of the primary screen as it is now, taken with GDI: the screen's device context
// copied into a bitmap of the screen's size with a plain source copy.

#include <memory>

#include "dg_bitmap.h"

// Throws std::runtime_error when GDI cannot make or fill the bitmap.
std::unique_ptr<IDGBitmap> CapturePrimaryScreen(int Width, int Height);
