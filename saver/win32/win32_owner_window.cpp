/*
 * Reads the owner window's sizes and position from Win32 on each call, with nothing cached; Left
 * and Top both go through Position.
 */
#include "win32_owner_window.h"

RECT TWin32OwnerWindow::ClientRect() const {
    RECT rect{};
    GetClientRect(Window_, &rect);
    return rect;
}

RECT TWin32OwnerWindow::OuterRect() const {
    RECT rect{};
    GetWindowRect(Window_, &rect);
    return rect;
}

std::int32_t TWin32OwnerWindow::ClientWidth() const {
    const RECT rect = ClientRect();
    return rect.right - rect.left;
}

std::int32_t TWin32OwnerWindow::ClientHeight() const {
    const RECT rect = ClientRect();
    return rect.bottom - rect.top;
}

std::int32_t TWin32OwnerWindow::OuterWidth() const {
    const RECT rect = OuterRect();
    return rect.right - rect.left;
}

std::int32_t TWin32OwnerWindow::OuterHeight() const {
    const RECT rect = OuterRect();
    return rect.bottom - rect.top;
}

// Left and top as SetWindowPos takes them: from the parent's client area for a child window,
// screen coordinates for a top-level one (whose GetParent would name its owner instead).
POINT TWin32OwnerWindow::Position() const {
    RECT rect = OuterRect();
    if ((GetWindowLongW(Window_, GWL_STYLE) & WS_CHILD) != 0) {
        // A count of 1 maps only the RECT's first two fields as one POINT, the top-left corner;
        // GA_PARENT names the real parent, never the owner.
        MapWindowPoints(HWND_DESKTOP, GetAncestor(Window_, GA_PARENT),
                        reinterpret_cast<POINT*>(&rect), 1);
    }
    return POINT{rect.left, rect.top};
}

std::int32_t TWin32OwnerWindow::Left() const {
    return Position().x;
}

std::int32_t TWin32OwnerWindow::Top() const {
    return Position().y;
}

void TWin32OwnerWindow::PlaceNotTopMostAndShow(std::int32_t Left, std::int32_t Top,
                                               std::int32_t Width, std::int32_t Height) {
    // HWND_NOTOPMOST takes the window out of the topmost band as it is placed, and SWP_SHOWWINDOW
    // shows it in the same call; without SWP_NOMOVE or SWP_NOSIZE both position and size apply.
    SetWindowPos(Window_, HWND_NOTOPMOST, Left, Top, Width, Height, SWP_SHOWWINDOW);
}
