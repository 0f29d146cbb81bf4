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
        : Monitors_(Screen), Picture_(std::move(Picture)) {}
    // Several monitors: Picture covers their bounding box.
    THeadlessFlyScreenWindow(TMonitorLayout Monitors, std::shared_ptr<const IDGBitmap> Picture)
        : Monitors_(std::move(Monitors)), Picture_(std::move(Picture)) {}

    IDGOwnerWindow& Owner() override { return Owner_; }
    TSize ScreenSize() override {
        const TRect& primary = Monitors_.Primary();
        return {primary.Right - primary.Left, primary.Bottom - primary.Top};
    }
    TMonitorLayout Monitors() override { return Monitors_; }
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
    bool PresentsChangesOnly() const override { return ChangesOnly; }

    int Captures = 0;
    int Closes = 0;
    TSize Covered{};
    // Set before the set-up: a window that keeps its picture, presented only what changed.
    bool ChangesOnly = false;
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
    TMonitorLayout Monitors_;
    std::shared_ptr<const IDGBitmap> Picture_;
};
