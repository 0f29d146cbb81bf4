/*
 * Copies a screen rectangle into a new bitmap; for the texture, TCapturedScreen owns that bitmap
 * and writes it through TWin32Bitmap.
 */
#include "win32_screen_capture.h"

#include <stdexcept>

#include "gdi_handles.h"
#include "win32_bitmap.h"

namespace {

// The captured bitmap, owned, as the picture a texture loads.
class TCapturedScreen final : public IDGBitmap {
  public:
    explicit TCapturedScreen(TUniqueBitmap Bitmap) : Bitmap_(std::move(Bitmap)) {}

    void SaveToStream(TMemoryStream& S) const override {
        TWin32Bitmap(Bitmap_.get()).SaveToStream(S);
    }

  private:
    TUniqueBitmap Bitmap_;
};

}  // namespace

TUniqueBitmap CaptureScreenBitmap(const TRect& Area) {
    const int width = Area.Right - Area.Left;
    const int height = Area.Bottom - Area.Top;
    const TScreenDC screen;
    const TMemoryDC memory(screen.Get());
    // Compatible with the screen, not the memory context, whose default bitmap has one pixel of
    // one colour.
    TUniqueBitmap bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
    if (bitmap == nullptr) {
        throw std::runtime_error("CreateCompatibleBitmap failed");
    }
    // Deselected again before the bits are read.
    const TSelection selection(memory.Get(), bitmap.get());
    // Area's corner is the source point, so a monitor left of or above the primary is read from
    // negative coordinates into the bitmap's 0,0.
    if (!BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), Area.Left, Area.Top, SRCCOPY)) {
        throw std::runtime_error("BitBlt failed");
    }
    return bitmap;
}

std::unique_ptr<IDGBitmap> CaptureScreenPicture(const TRect& Area) {
    return std::make_unique<TCapturedScreen>(CaptureScreenBitmap(Area));
}
