#pragma once
// A picture the platform holds (a GDI bitmap on Windows, a picture in memory natively) that
// can write itself out as a BMP file, which is how a texture takes it in.

#include "memory_stream.h"

class IDGBitmap {
  public:
    virtual ~IDGBitmap() = default;

    // Writes the whole BMP file (headers and pixels) at the stream's position. Throws when the
    // picture cannot be read.
    virtual void SaveToStream(TMemoryStream& S) const = 0;

  protected:
    IDGBitmap() = default;
    IDGBitmap(const IDGBitmap&) = default;
    IDGBitmap& operator=(const IDGBitmap&) = default;
};
