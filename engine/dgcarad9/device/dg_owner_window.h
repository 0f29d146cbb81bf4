#pragma once
// The window a device component belongs to: its handle (focus and device window), its client
// and outer sizes and position, and the one move the component makes of it. A real window in
// the Windows build; a headless one natively.

#include <cstdint>

#include "d3d9_api.h"

class TDGCarad;

class IDGOwnerWindow {
  public:
    virtual ~IDGOwnerWindow() = default;

    virtual HWND Handle() const = 0;
    virtual std::int32_t ClientWidth() const = 0;
    virtual std::int32_t ClientHeight() const = 0;
    virtual std::int32_t OuterWidth() const = 0;
    virtual std::int32_t OuterHeight() const = 0;
    virtual std::int32_t Left() const = 0;
    virtual std::int32_t Top() const = 0;

    // Moves and sizes the outer window, places it not top-most and shows it.
    virtual void PlaceNotTopMostAndShow(std::int32_t Left, std::int32_t Top, std::int32_t Width,
                                        std::int32_t Height) = 0;

  protected:
    IDGOwnerWindow() = default;
    IDGOwnerWindow(const IDGOwnerWindow&) = default;
    IDGOwnerWindow& operator=(const IDGOwnerWindow&) = default;

  private:
    // One device component per window: the component sets and clears this.
    friend class TDGCarad;
    TDGCarad* DeviceComponent_ = nullptr;
};
