/*
 * Writes the borrowed GDI bitmap into the stream as a BMP file: the header first, then GetDIBits
 * converts the pixel rows straight into the stream's memory behind it.
 */
#include "win32_bitmap.h"

#include <cstdint>
#include <stdexcept>

#include "dg_bmp_header.h"
#include "gdi_handles.h"

void TWin32Bitmap::SaveToStream(TMemoryStream& S) const {
    BITMAP facts{};
    if (GetObjectW(Bitmap_, sizeof facts, &facts) != sizeof facts || facts.bmWidth <= 0 ||
        facts.bmHeight <= 0) {
        throw std::runtime_error("not a bitmap");
    }
    const auto width = static_cast<std::uint32_t>(facts.bmWidth);
    const auto height = static_cast<std::uint32_t>(facts.bmHeight);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = facts.bmWidth;
    info.bmiHeader.biHeight = facts.bmHeight;  // positive: bottom row first, as BMP files are
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    // GetDIBits takes a device context for the bitmap's colour conversion.
    const TScreenDC screen;
    const std::size_t start = S.Position();
    WriteBMP32Header(S, width, height);
    const std::size_t pixels = S.Position();
    // Four bytes a pixel and no row padding, since 32-bit rows are always whole multiples of four
    // bytes; 1920x1080 reserves 8,294,400 bytes.
    S.SetSize(pixels + std::size_t{width} * height * 4);
    if (GetDIBits(screen.Get(), Bitmap_, 0, height, S.Data() + pixels, &info, DIB_RGB_COLORS) !=
        static_cast<int>(height)) {
        // The stream is cut back to where it started, so no half-written file stays in it.
        S.SetSize(start);
        throw std::runtime_error("GetDIBits failed");
    }
    S.SetPosition(S.Size());
}
