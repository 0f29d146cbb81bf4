#pragma once
// The saver's window without a screen, for the simulator, the tests and the benchmarks: a
// borderless headless owner at the design size, a screen of a given size whose picture is given
// (and may change, as a module's window is resized), and a record of the captures and the cover.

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

    // The window now covers Monitors and shows Picture: what the saver's Resize then finds.
    void Change(TMonitorLayout Monitors, std::shared_ptr<const IDGBitmap> Picture) {
        Monitors_ = std::move(Monitors);
        Picture_ = std::move(Picture);
    }

    int Captures = 0;
    TSize Covered{};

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
