#pragma once
// A GDI bitmap as the platform bitmap a texture loads: it writes itself as a 32-bit DIB, bottom
// row first, in a BMP file. The bitmap is borrowed, not owned, and must not be selected into
// a device context while it writes itself.

#include <windows.h>

#include "dg_bitmap.h"

class TWin32Bitmap final : public IDGBitmap {
  public:
    explicit TWin32Bitmap(HBITMAP Bitmap) : Bitmap_(Bitmap) {}

    // Throws std::runtime_error when GDI cannot give the bits.
    void SaveToStream(TMemoryStream& S) const override;

  private:
    HBITMAP Bitmap_;
};
