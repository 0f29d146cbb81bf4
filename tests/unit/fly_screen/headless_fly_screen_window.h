#pragma once
// The saver's window without a screen: a borderless headless owner at the design size, a screen
// of a given size whose picture is a memory bitmap, a record of the cover and the close, and a
// hook that plays the messages waiting inside a frame.

#include <functional>
#include <memory>

#include "dg_bitmap.h"
#include "fly_screen.h"
#include "headless_owner_window.h"

class THeadlessFlyScreenWindow final : public IFlyScreenWindow {
  public:
    explicit THeadlessFlyScreenWindow(TDGMemoryBitmap Desktop) : Desktop_(std::move(Desktop)) {}

    IDGOwnerWindow& Owner() override { return Owner_; }
    TSize ScreenSize() override {
        return TSize{static_cast<std::int32_t>(Desktop_.Width()),
                     static_cast<std::int32_t>(Desktop_.Height())};
    }
    std::unique_ptr<IDGBitmap> CaptureScreen() override {
        ++Captures;
        return std::make_unique<TDGMemoryBitmap>(Desktop_);
    }
    void CoverScreen(TSize Screen) override { Covered = Screen; }
    void ProcessMessages() override {
        if (OnMessages) {
            OnMessages();
        }
    }
    void Close() override { ++Closes; }

    const TDGMemoryBitmap& Desktop() const { return Desktop_; }

    int Captures = 0;
    int Closes = 0;
    TSize Covered{};
    std::function<void()> OnMessages;

  private:
    THeadlessOwnerWindow Owner_{300, 200, 0, 0};
    TDGMemoryBitmap Desktop_;
};
