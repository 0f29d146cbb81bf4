#include "fly.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace {

// A step of a flight: the difference divided by the planned frames, kept as a 32-bit float.
float FlightStep(std::int64_t Difference) {
    return static_cast<float>(static_cast<double>(Difference) / FlightFrames);
}

// One frame of motion: the value moved by its step, back to a whole pixel.
std::int32_t Advance(std::int32_t Value, float Step) {
    return RoundToNearestEven(static_cast<double>(Value) + static_cast<double>(Step));
}

std::uint32_t WaitingPeriod(IRandom& Random) {
    return static_cast<std::uint32_t>(5000 + Random.Random(20000));
}

std::uint32_t LandedPeriod(IRandom& Random) {
    return static_cast<std::uint32_t>(20000 + Random.Random(20000));
}

TRect LandingRect(const TFlyRec& Fly) {
    return {Fly.LandX, Fly.LandY, Fly.LandX + Fly.LandWidth, Fly.LandY + Fly.LandHeight};
}

}  // namespace

std::int32_t RoundToNearestEven(double Value) {
    const double below = std::floor(Value);
    const double fraction = Value - below;
    double rounded = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) {
        rounded = below + 1.0;
    }
    constexpr double Lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double Highest = std::numeric_limits<std::int32_t>::max();
    if (!(rounded >= Lowest)) {  // also catches NaN
        return std::numeric_limits<std::int32_t>::min();
    }
    if (rounded > Highest) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(rounded);
}

TFlySwarm::TFlySwarm(IClock& Clock, IRandom& Random, ICursor& Cursor, TMonitorLayout Monitors,
                     const TFlyPictureSizes& Pictures)
    : Clock_(Clock),
      Random_(Random),
      Cursor_(Cursor),
      Monitors_(std::move(Monitors)),
      Pictures_(Pictures) {}

void TFlySwarm::SetFlyCount(std::int32_t FlyCount) {
    const std::size_t count = FlyCount > 0 ? static_cast<std::size_t>(FlyCount) : 0;
    Flies.assign(count, TFly{});
}

TSize TFlySwarm::PictureSize(TFlyImage Image, std::int32_t Dpi) const {
    const TSize picture = Pictures_[Image];
    return {ScaleToDpi(picture.Width, Dpi), ScaleToDpi(picture.Height, Dpi)};
}

void TFlySwarm::StartFlyTimers() {
    for (TFly& fly : Flies) {
        fly.StateTime = Clock_.Now();
        fly.WaitTime = WaitingPeriod(Random_);
    }
}

void TFlySwarm::ChaseFlies() {
    // The cursor is read once, and only when a fly is landed: on some systems reading it is a
    // round trip to the display server.
    std::optional<TPoint> read;
    for (TFly& fly : Flies) {
        if (fly.State != flyLanded) {
            continue;
        }
        if (!read) {
            read = Cursor_.CursorPos();
        }
        const TPoint cursor = *read;
        // The margin is measured around the landed picture's own size, not the drawn size.
        const TSize picture = PictureSize(fly.Image, fly.Dpi);
        const std::int32_t margin = ScaleToDpi(ChaseMargin, fly.Dpi);
        const std::int64_t left = std::int64_t{fly.X} - margin;
        const std::int64_t right = std::int64_t{fly.X} + picture.Width + margin;
        const std::int64_t top = std::int64_t{fly.Y} - margin;
        const std::int64_t bottom = std::int64_t{fly.Y} + picture.Height + margin;
        if (left <= cursor.X && cursor.X <= right && top <= cursor.Y && cursor.Y <= bottom) {
            fly.StayTime = 0;
        }
    }
}

void TFlySwarm::UpdateFlies() {
    for (std::size_t i = 0; i < Flies.size(); ++i) {
        switch (Flies[i].State) {
            case flyWaiting:
                UpdateWaiting(i);
                break;
            case flyArriving:
                UpdateArriving(i);
                break;
            case flyLanded:
                UpdateLanded(i);
                break;
            case flyLeaving:
                UpdateLeaving(i);
                break;
            default:
                break;
        }
    }
}

void TFlySwarm::UpdateWaiting(std::size_t Index) {
    TFly& fly = Flies[Index];
    if (ElapsedMs(Clock_.Now(), fly.StateTime) < fly.WaitTime) {
        return;
    }
    fly.WaitTime = 0;
    fly.State = flyArriving;
    fly.Side = Random_.Random(2);
    const TRect& screen = Monitors_.Bounds();
    if (fly.Side == 0) {
        fly.X = screen.Left;
        fly.Image = fiComeR;
    } else {
        fly.X = screen.Right;
        fly.Image = fiComeL;
    }
    fly.Y = Monitors_.DrawHeight(Random_);
    // At 96 DPI; each candidate's monitor scales it.
    const std::int32_t landWidth = 50 + Random_.Random(100);
    if (!ChooseLandingCorner(Index, landWidth)) {
        // No free spot on a screen this small: hold no rectangle and wait for another turn.
        LeaveLandingRect(fly);
        StartWaiting(Index);
        return;
    }
    fly.StepX = FlightStep(std::int64_t{fly.LandX} - fly.X);
    fly.StepY = FlightStep(std::int64_t{fly.LandY} - fly.Y);
    fly.Width = NearSize(fly.Dpi).Width;
    fly.Height = NearSize(fly.Dpi).Height;
    fly.StepWidth = FlightStep(std::int64_t{fly.Width} - fly.LandWidth);
    fly.StepHeight = FlightStep(std::int64_t{fly.Height} - fly.LandHeight);
}

bool TFlySwarm::ChooseLandingCorner(std::size_t Index, std::int32_t LandWidth) {
    TFly& fly = Flies[Index];
    for (int attempt = 0; attempt < LandingCornerAttempts; ++attempt) {
        // The one-screen rule inside a monitor drawn anew for every candidate, so that a full
        // monitor does not hold up the others. The rule is drawn over the monitor as 96-DPI
        // units and the corner scaled back to its pixels.
        const std::size_t index = Monitors_.DrawMonitorIndex(Random_);
        const TRect& monitor = Monitors_.Monitors()[index];
        const std::int32_t dpi = Monitors_.Dpis()[index];
        const std::int32_t width = UnscaleFromDpi(monitor.Right - monitor.Left, dpi);
        const std::int32_t height = UnscaleFromDpi(monitor.Bottom - monitor.Top, dpi);
        fly.LandX = monitor.Left + ScaleToDpi(80 + Random_.Random(width - 200), dpi);
        fly.LandY = monitor.Top + ScaleToDpi(80 + Random_.Random(height - 150), dpi);
        fly.LandWidth = ScaleToDpi(LandWidth, dpi);
        fly.LandHeight = fly.LandWidth * 3 / 4;
        if (Monitors_.LiesOnMonitor(LandingRect(fly), monitor) && LandingRectIsFree(Index)) {
            fly.Dpi = dpi;
            return true;
        }
    }
    return false;
}

bool TFlySwarm::LandingRectIsFree(std::size_t Index) const {
    const TRect candidate = LandingRect(Flies[Index]);
    for (std::size_t other = 0; other < Flies.size(); ++other) {
        if (other != Index && RectsOverlap(candidate, LandingRect(Flies[other]))) {
            return false;
        }
    }
    return true;
}

void TFlySwarm::UpdateArriving(std::size_t Index) {
    TFly& fly = Flies[Index];
    fly.X = Advance(fly.X, fly.StepX);
    fly.Y = Advance(fly.Y, fly.StepY);
    fly.Width = Advance(fly.Width, -fly.StepWidth);
    fly.Height = Advance(fly.Height, -fly.StepHeight);
    const bool arrived =
        (fly.Side == 0 && fly.X >= fly.LandX) || (fly.Side == 1 && fly.X <= fly.LandX);
    if (!arrived) {
        return;
    }
    fly.X = fly.LandX;
    fly.Y = fly.LandY;
    fly.State = flyLanded;
    fly.Width = fly.LandWidth;
    fly.Height = fly.LandHeight;
    fly.StateTime = Clock_.Now();
    fly.StayTime = LandedPeriod(Random_);
    fly.Image = fly.Side == 0 ? fiStopR : fiStopL;
}

void TFlySwarm::UpdateLanded(std::size_t Index) {
    TFly& fly = Flies[Index];
    if (ElapsedMs(Clock_.Now(), fly.StateTime) < fly.StayTime) {
        return;
    }
    fly.StayTime = 0;
    LeaveLandingRect(fly);
    fly.State = flyLeaving;
    fly.Side = Random_.Random(2);
    const TRect& screen = Monitors_.Bounds();
    if (fly.Side == 0) {
        fly.StepX = FlightStep(std::int64_t{screen.Left} - fly.X);
        fly.Image = fiGoR;
    } else {
        fly.StepX = FlightStep(std::int64_t{screen.Right} - fly.X);
        fly.Image = fiGoL;
    }
    fly.StepY = FlightStep(std::int64_t{Monitors_.DrawHeight(Random_)} - fly.Y);
    fly.StepWidth = FlightStep(std::int64_t{NearSize(fly.Dpi).Width} - fly.Width);
    fly.StepHeight = FlightStep(std::int64_t{NearSize(fly.Dpi).Height} - fly.Height);
}

void TFlySwarm::UpdateLeaving(std::size_t Index) {
    TFly& fly = Flies[Index];
    fly.X = Advance(fly.X, fly.StepX);
    fly.Y = Advance(fly.Y, fly.StepY);
    fly.Width = Advance(fly.Width, fly.StepWidth);
    fly.Height = Advance(fly.Height, fly.StepHeight);
    const TSize picture = PictureSize(fly.Image, fly.Dpi);
    const TSize nearSize = NearSize(fly.Dpi);
    const TRect& screen = Monitors_.Bounds();
    const bool stillLeaving = fly.X < screen.Right && fly.X > screen.Left - picture.Width &&
                              fly.Y <= screen.Bottom && fly.Y > screen.Top - picture.Height &&
                              fly.Width <= nearSize.Width && fly.Height <= nearSize.Height;
    if (!stillLeaving) {
        StartWaiting(Index);
    }
}

void TFlySwarm::LeaveLandingRect(TFlyRec& Fly) const {
    // At the largest scale: beyond every candidate of every monitor, whose landing sizes grow
    // with their scale.
    const std::int32_t corner = ScaleToDpi(TakenOffCorner, Monitors_.MaxDpi());
    Fly.LandX = Monitors_.Bounds().Left + corner;
    Fly.LandY = Monitors_.Bounds().Top + corner;
}

void TFlySwarm::StartWaiting(std::size_t Index) {
    TFly& fly = Flies[Index];
    fly.State = flyWaiting;
    fly.StateTime = Clock_.Now();
    fly.WaitTime = WaitingPeriod(Random_);
}
