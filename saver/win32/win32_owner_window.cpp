#include "win32_owner_window.h"

RECT TWin32OwnerWindow::ClientRect() const {
    RECT Rect{};
    GetClientRect(Window_, &Rect);
    return Rect;
}

RECT TWin32OwnerWindow::OuterRect() const {
    RECT Rect{};
    GetWindowRect(Window_, &Rect);
    return Rect;
}

std::int32_t TWin32OwnerWindow::ClientWidth() const {
    const RECT Rect = ClientRect();
    return Rect.right - Rect.left;
}

std::int32_t TWin32OwnerWindow::ClientHeight() const {
    const RECT Rect = ClientRect();
    return Rect.bottom - Rect.top;
}

std::int32_t TWin32OwnerWindow::OuterWidth() const {
    const RECT Rect = OuterRect();
    return Rect.right - Rect.left;
}

std::int32_t TWin32OwnerWindow::OuterHeight() const {
    const RECT Rect = OuterRect();
    return Rect.bottom - Rect.top;
}

// Left and top as the parent sees them: screen coordinates for a top-level window.
std::int32_t TWin32OwnerWindow::Left() const {
    RECT Rect = OuterRect();
    MapWindowPoints(HWND_DESKTOP, GetParent(Window_), reinterpret_cast<POINT*>(&Rect), 1);
    return Rect.left;
}

std::int32_t TWin32OwnerWindow::Top() const {
    RECT Rect = OuterRect();
    MapWindowPoints(HWND_DESKTOP, GetParent(Window_), reinterpret_cast<POINT*>(&Rect), 1);
    return Rect.top;
}

void TWin32OwnerWindow::PlaceNotTopMostAndShow(std::int32_t Left, std::int32_t Top,
                                               std::int32_t Width, std::int32_t Height) {
    SetWindowPos(Window_, HWND_NOTOPMOST, Left, Top, Width, Height, SWP_SHOWWINDOW);
}
