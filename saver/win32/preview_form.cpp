/*
 * A child window inside the host's preview window shows a snapshot of the primary screen with a
 * fly on it. FormCreate takes the snapshot and the fly bitmap as 32-bit pixel arrays and makes two
 * paint boxes. Each FormResize composes both into one bitmap at the client size and places the
 * boxes from PreviewLayoutFor. Both boxes paint from that one bitmap, each copying the part under
 * its own bounds, so together they show one picture.
 */
#include "preview_form.h"

#include <cstdint>

#include "forms/standard_controls.h"
#include "win32_screen_capture.h"

namespace {
BITMAPINFO TopDown32(std::int32_t Width, std::int32_t Height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = -Height;  // top row first
    info.bmiHeader.biPlanes = 1;
    // 32 bits per pixel with BI_RGB makes each pixel one uint32_t, so a row needs no padding and
    // the array holds exactly width times height.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

TPixelImage PixelsOf(HDC DC, HBITMAP Bitmap) {
    BITMAP size{};
    // A failed GetObjectW or a bitmap with no area gives an empty image instead of a zero-sized
    // read.
    if (!GetObjectW(Bitmap, sizeof(size), &size) || size.bmWidth <= 0 || size.bmHeight <= 0) {
        return {};
    }
    TPixelImage image{
        size.bmWidth, size.bmHeight,
        std::vector<std::uint32_t>(static_cast<std::size_t>(size.bmWidth) * size.bmHeight)};
    BITMAPINFO info = TopDown32(image.Width, image.Height);
    // GetDIBits converts the bitmap from its own format into the layout info describes; zero lines
    // copied counts as failure.
    if (!GetDIBits(DC, Bitmap, 0, static_cast<UINT>(image.Height), image.Pixels.data(), &info,
                   DIB_RGB_COLORS)) {
        return {};
    }
    return image;
}

// The primary monitor only: the preview shows the screen the settings are made on.
TPixelImage CaptureScreen() {
    const TUniqueBitmap bitmap = CaptureScreenBitmap(
        TRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    const TScreenDC screen;
    return PixelsOf(screen.Get(), bitmap.get());
}

TUniqueBitmap BitmapOf(const TPixelImage& Image) {
    const TScreenDC screen;
    BITMAPINFO info = TopDown32(Image.Width, Image.Height);
    // CBM_INIT fills the new bitmap from the pixels at once; a failed creation leaves the returned
    // handle null.
    return TUniqueBitmap(CreateDIBitmap(screen.Get(), &info.bmiHeader, CBM_INIT,
                                        Image.Pixels.data(), &info, DIB_RGB_COLORS));
}
}  // namespace

TPrvForm::TPrvForm(TApplication& Application, HWND ParentHandle)
    : TForm(Application, L"TPrvForm"), ParentHandle_(ParentHandle) {
    SetBorderStyle(bsNone);
    SetColor(GetSysColor(COLOR_BTNFACE));
    // Replaced by the host's size as soon as start-up places the form.
    SetBounds(0, 0, 570, 328);
}

// The pictures go before the window they live in.
TPrvForm::~TPrvForm() {
    DestroyHandle();
}

void TPrvForm::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    Params.WndParent = ParentHandle_;
    // WS_CHILD in place of WS_POPUP puts the form inside the host's window, clipped to it and
    // moved with it.
    Params.Style = (Params.Style & ~WS_POPUP) | WS_CHILD;
}

void TPrvForm::FormCreate() {
    Screen_ = CaptureScreen();
    // The fly comes from the resources and goes through the same 32-bit conversion as the
    // snapshot, so both arrays share one pixel layout.
    const TUniqueBitmap fly(LoadBitmapResource(L"PREVIEW_FLY"));
    const TScreenDC screen;
    Fly_ = PixelsOf(screen.Get(), fly.get());
    // Their design places; FormResize replaces both before the form is first seen.
    Image1_ = std::make_unique<TPaintBox>(*this, TDesignBounds{16, 8, 529, 305});
    ImageFly_ = std::make_unique<TPaintBox>(*this, TDesignBounds{56, 40, 65, 49});
    // The fly above the snapshot: the first window made is the topmost.
    SetWindowPos(Image1_->Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Passing the box's own top-left lets PaintPart copy from the matching place in the form-sized
    // picture.
    Image1_->OnPaint = [this](HDC DC, const RECT& Client) {
        PaintPart(DC, Client, Image1_->Bounds().Left, Image1_->Bounds().Top);
    };
    ImageFly_->OnPaint = [this](HDC DC, const RECT& Client) {
        PaintPart(DC, Client, ImageFly_->Bounds().Left, ImageFly_->Bounds().Top);
    };
}

void TPrvForm::FormResize() {
    // Resizes that come before FormCreate has made the boxes have nothing to lay out.
    if (!Image1_) {
        return;
    }
    const int width = ClientWidth();
    const int height = ClientHeight();
    const TPixelImage picture = ComposePreview(Screen_, Fly_, width, height);
    // An empty composition leaves Picture_ null, and PaintPart then fills each box with the form's
    // brush.
    Picture_ = picture.Pixels.empty() ? nullptr : BitmapOf(picture);
    const TPreviewLayout layout = PreviewLayoutFor(width, height);
    const auto boundsOf = [](const TRect& Rect) {
        return TDesignBounds{Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top};
    };
    Image1_->SetBounds(boundsOf(layout.Image));
    ImageFly_->SetBounds(boundsOf(layout.Fly));
    // RDW_ALLCHILDREN invalidates the boxes as well, since each shows part of the new picture.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TPrvForm::PaintPart(HDC DC, const RECT& Client, int Left, int Top) const {
    if (!Picture_) {
        FillRect(DC, &Client, Brush());
        return;
    }
    const TMemoryDC memory(DC);
    const TSelection selection(memory.Get(), Picture_.get());
    // The box's client area starts at (0, 0), so right and bottom are its size; a box at (16, 8)
    // shows the picture from (16, 8) on.
    BitBlt(DC, 0, 0, Client.right, Client.bottom, memory.Get(), Left, Top, SRCCOPY);
}
