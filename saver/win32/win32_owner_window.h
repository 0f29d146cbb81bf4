#pragma once
// The device component's owner as a real window: sizes and position from Win32, and the
// placement through SetWindowPos.

#include <windows.h>

#include <cstdint>

#include "dg_owner_window.h"

class TWin32OwnerWindow : public IDGOwnerWindow {
  public:
    // Window must outlive this object.
    explicit TWin32OwnerWindow(HWND Window) : Window_(Window) {}

    HWND Handle() const override { return Window_; }
    std::int32_t ClientWidth() const override;
    std::int32_t ClientHeight() const override;
    std::int32_t OuterWidth() const override;
    std::int32_t OuterHeight() const override;
    std::int32_t Left() const override;
    std::int32_t Top() const override;
    void PlaceNotTopMostAndShow(std::int32_t Left, std::int32_t Top, std::int32_t Width,
                                std::int32_t Height) override;

  private:
    RECT ClientRect() const;
    RECT OuterRect() const;
    POINT Position() const;

    HWND Window_;
};
