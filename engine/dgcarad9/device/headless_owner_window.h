#pragma once
// An owner window without a screen: sizes and position as numbers, and a record of each
// placement the device component asks for. What the device component draws into natively, in
// the simulator, the tests and the benchmarks.

#include <cstdint>
#include <vector>

#include "dg_owner_window.h"

struct TWindowPlacement {
    std::int32_t Left, Top, Width, Height;
    friend bool operator==(const TWindowPlacement&, const TWindowPlacement&) = default;
};

class THeadlessOwnerWindow : public IDGOwnerWindow {
  public:
    // A client area of ClientWidth x ClientHeight inside a frame that adds FrameWidth and
    // FrameHeight, at (Left, Top).
    THeadlessOwnerWindow(std::int32_t ClientWidth, std::int32_t ClientHeight,
                         std::int32_t FrameWidth = 8, std::int32_t FrameHeight = 34,
                         std::int32_t Left = 0, std::int32_t Top = 0)
        : Client_{ClientWidth, ClientHeight},
          Frame_{FrameWidth, FrameHeight},
          Left_(Left),
          Top_(Top) {}

    HWND Handle() const override {
        return reinterpret_cast<HWND>(const_cast<THeadlessOwnerWindow*>(this));
    }
    std::int32_t ClientWidth() const override { return Client_[0]; }
    std::int32_t ClientHeight() const override { return Client_[1]; }
    std::int32_t OuterWidth() const override { return Client_[0] + Frame_[0]; }
    std::int32_t OuterHeight() const override { return Client_[1] + Frame_[1]; }
    std::int32_t Left() const override { return Left_; }
    std::int32_t Top() const override { return Top_; }

    void PlaceNotTopMostAndShow(std::int32_t Left, std::int32_t Top, std::int32_t Width,
                                std::int32_t Height) override {
        Placements.push_back({Left, Top, Width, Height});
        Left_ = Left;
        Top_ = Top;
        Client_[0] = Width - Frame_[0];
        Client_[1] = Height - Frame_[1];
    }

    std::vector<TWindowPlacement> Placements;

  private:
    std::int32_t Client_[2];
    std::int32_t Frame_[2];
    std::int32_t Left_;
    std::int32_t Top_;
};
