#pragma once
// The saver's window without a screen, for the simulator and the tests: a borderless headless
// owner at the design size, a screen of a given size whose picture is given, a record of the
// cover and the close, and a hook that plays the messages waiting inside a frame.

#include <functional>
#include <memory>
#include <utility>

#include "dg_bitmap.h"
#include "fly_screen.h"
#include "headless_owner_window.h"

class THeadlessFlyScreenWindow final : public IFlyScreenWindow {
  public:
    THeadlessFlyScreenWindow(TSize Screen, std::shared_ptr<const IDGBitmap> Picture)
        : Screen_(Screen), Picture_(std::move(Picture)) {}

    IDGOwnerWindow& Owner() override { return Owner_; }
    TSize ScreenSize() override { return Screen_; }
    std::unique_ptr<IDGBitmap> CaptureScreen() override {
        ++Captures;
        return std::make_unique<TSharedPicture>(Picture_);
    }
    void CoverScreen(TSize Screen) override { Covered = Screen; }
    void ProcessMessages() override {
        if (OnMessages) {
            OnMessages();
        }
    }
    void Close() override { ++Closes; }

    int Captures = 0;
    int Closes = 0;
    TSize Covered{};
    std::function<void()> OnMessages;

  private:
    class TSharedPicture final : public IDGBitmap {
      public:
        explicit TSharedPicture(std::shared_ptr<const IDGBitmap> Picture)
            : Picture_(std::move(Picture)) {}
        void SaveToStream(TMemoryStream& S) const override { Picture_->SaveToStream(S); }

      private:
        std::shared_ptr<const IDGBitmap> Picture_;
    };

    THeadlessOwnerWindow Owner_{300, 200, 0, 0};
    TSize Screen_;
    std::shared_ptr<const IDGBitmap> Picture_;
};
