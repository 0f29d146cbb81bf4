#include "preview_form.h"

#include <stdexcept>

#include "forms/standard_controls.h"

HWND PreviewParentHandle = nullptr;

namespace {
BITMAPINFO TopDown32(int32_t Width, int32_t Height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = -Height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

TPixelImage PixelsOf(HDC DC, HBITMAP Bitmap) {
    BITMAP size{};
    if (!GetObjectW(Bitmap, sizeof(size), &size) || size.bmWidth <= 0 || size.bmHeight <= 0) {
        return {};
    }
    TPixelImage image{size.bmWidth, size.bmHeight,
                      std::vector<uint32_t>(static_cast<size_t>(size.bmWidth) * size.bmHeight)};
    BITMAPINFO info = TopDown32(image.Width, image.Height);
    if (!GetDIBits(DC, Bitmap, 0, static_cast<UINT>(image.Height), image.Pixels.data(), &info,
                   DIB_RGB_COLORS)) {
        return {};
    }
    return image;
}

TPixelImage CaptureScreen() {
    const TScreenDC screen;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    TUniqueBitmap bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
    if (!bitmap) {
        throw std::runtime_error("CreateCompatibleBitmap failed");
    }
    const TMemoryDC memory(screen.Get());
    {
        const TSelection selection(memory.Get(), bitmap.get());
        BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), 0, 0, SRCCOPY);
    }
    return PixelsOf(screen.Get(), bitmap.get());
}

TUniqueBitmap BitmapOf(const TPixelImage& Image) {
    const TScreenDC screen;
    BITMAPINFO info = TopDown32(Image.Width, Image.Height);
    return TUniqueBitmap(CreateDIBitmap(screen.Get(), &info.bmiHeader, CBM_INIT,
                                        Image.Pixels.data(), &info, DIB_RGB_COLORS));
}
}  // namespace

TPrvForm::TPrvForm(TApplication& Application) : TForm(Application, L"TPrvForm") {
    SetBorderStyle(bsNone);
    SetColor(GetSysColor(COLOR_BTNFACE));
    // Replaced by the host's size as soon as start-up places the form.
    SetBounds(0, 0, 570, 328);
}

void TPrvForm::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    Params.WndParent = PreviewParentHandle;
    Params.Style = (Params.Style & ~WS_POPUP) | WS_CHILD;
}

void TPrvForm::FormCreate() {
    Screen_ = CaptureScreen();
    const TUniqueBitmap fly(LoadBitmapResource(L"PREVIEW_FLY"));
    const TScreenDC screen;
    Fly_ = PixelsOf(screen.Get(), fly.get());
}

void TPrvForm::FormResize() {
    const TPixelImage picture = ComposePreview(Screen_, Fly_, ClientWidth(), ClientHeight());
    Picture_ = picture.Pixels.empty() ? nullptr : BitmapOf(picture);
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TPrvForm::Paint() {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(Handle(), &paint);
    if (Picture_) {
        const TMemoryDC memory(dc);
        const TSelection selection(memory.Get(), Picture_.get());
        BitBlt(dc, 0, 0, ClientWidth(), ClientHeight(), memory.Get(), 0, 0, SRCCOPY);
    } else {
        FillRect(dc, &paint.rcPaint, Brush());
    }
    EndPaint(Handle(), &paint);
}

LRESULT TPrvForm::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) {
    switch (Message) {
        case WM_ERASEBKGND:
            return 1;  // the picture covers every pixel
        case WM_PAINT:
            Paint();
            return 0;
        default:
            return TForm::WindowProc(Message, WParam, LParam);
    }
}
