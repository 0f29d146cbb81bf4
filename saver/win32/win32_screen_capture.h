#pragma once
// A picture of the screen as it is now, taken with GDI: a rectangle of the screen's device
// context (which spans every monitor, in virtual-screen coordinates) copied into a bitmap of its
// size with a plain source copy.

#include <memory>

#include "dg_bitmap.h"
#include "gdi_handles.h"
#include "geometry.h"

// The bitmap of what Area (virtual-screen coordinates; its corner may be negative) shows. Throws
// std::runtime_error when GDI cannot make or fill it.
TUniqueBitmap CaptureScreenBitmap(const TRect& Area);

// Throws std::runtime_error when GDI cannot make or fill the bitmap.
std::unique_ptr<IDGBitmap> CaptureScreenPicture(const TRect& Area);
