#pragma once
// Owners for GDI device contexts, bitmaps and selections, so that every one is given back
// exactly once, on every path: what reading a bitmap's bits and capturing the screen take.

#include <windows.h>

#include <memory>
#include <stdexcept>
#include <type_traits>

#include "forms/handles.h"

using TUniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, TGdiObjectDeleter>;

// The screen's device context. Throws when there is none.
class TScreenDC {
  public:
    TScreenDC() : DC_(GetDC(nullptr)) {
        if (DC_ == nullptr) {
            throw std::runtime_error("GetDC failed");
        }
    }
    ~TScreenDC() { ReleaseDC(nullptr, DC_); }
    TScreenDC(const TScreenDC&) = delete;
    TScreenDC& operator=(const TScreenDC&) = delete;

    HDC Get() const { return DC_; }

  private:
    HDC DC_;
};

// A memory device context like Like. Throws when it cannot be made.
class TMemoryDC {
  public:
    explicit TMemoryDC(HDC Like) : DC_(CreateCompatibleDC(Like)) {
        if (DC_ == nullptr) {
            throw std::runtime_error("CreateCompatibleDC failed");
        }
    }
    ~TMemoryDC() { DeleteDC(DC_); }
    TMemoryDC(const TMemoryDC&) = delete;
    TMemoryDC& operator=(const TMemoryDC&) = delete;

    HDC Get() const { return DC_; }

  private:
    HDC DC_;
};

// Selects an object into a device context and puts the old one back, so that the object is
// free again afterwards (a bitmap must be, before its bits are read).
class TSelection {
  public:
    TSelection(HDC DC, HGDIOBJ Object) : DC_(DC), Old_(SelectObject(DC, Object)) {}
    ~TSelection() { SelectObject(DC_, Old_); }
    TSelection(const TSelection&) = delete;
    TSelection& operator=(const TSelection&) = delete;

  private:
    HDC DC_;
    HGDIOBJ Old_;
};
