#include "win32_bitmap.h"

#include <cstdint>
#include <stdexcept>

#include "dg_bmp_header.h"
#include "gdi_handles.h"

void TWin32Bitmap::SaveToStream(TMemoryStream& S) const {
    BITMAP Facts{};
    if (GetObjectW(Bitmap_, sizeof Facts, &Facts) != sizeof Facts || Facts.bmWidth <= 0 ||
        Facts.bmHeight <= 0) {
        throw std::runtime_error("not a bitmap");
    }
    const auto Width = static_cast<std::uint32_t>(Facts.bmWidth);
    const auto Height = static_cast<std::uint32_t>(Facts.bmHeight);

    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof Info.bmiHeader;
    Info.bmiHeader.biWidth = Facts.bmWidth;
    Info.bmiHeader.biHeight = Facts.bmHeight;  // positive: bottom row first, as BMP files are
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 32;
    Info.bmiHeader.biCompression = BI_RGB;

    // GetDIBits takes a device context for the bitmap's colour conversion.
    const TScreenDC Screen;
    const std::size_t Start = S.Position();
    WriteBMP32Header(S, Width, Height);
    const std::size_t Pixels = S.Position();
    S.SetSize(Pixels + std::size_t{Width} * Height * 4);
    if (GetDIBits(Screen.Get(), Bitmap_, 0, Height, S.Data() + Pixels, &Info, DIB_RGB_COLORS) !=
        static_cast<int>(Height)) {
        S.SetSize(Start);
        throw std::runtime_error("GetDIBits failed");
    }
    S.SetPosition(S.Size());
}
