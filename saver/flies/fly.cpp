#include "fly.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

// A step of a flight: the difference divided by the planned frames, kept as a 32-bit float.
float FlightStep(int64_t Difference) {
    return static_cast<float>(static_cast<double>(Difference) / FlightFrames);
}

// One frame of motion: the value moved by its step, back to a whole pixel.
int32_t Advance(int32_t Value, float Step) {
    return RoundToNearestEven(static_cast<double>(Value) + static_cast<double>(Step));
}

uint32_t WaitingPeriod(IRandom& Random) {
    return static_cast<uint32_t>(5000 + Random.Random(20000));
}

uint32_t LandedPeriod(IRandom& Random) {
    return static_cast<uint32_t>(20000 + Random.Random(20000));
}

TRect LandingRect(const TFlyRec& Fly) {
    return {Fly.LandX, Fly.LandY, Fly.LandX + Fly.LandWidth, Fly.LandY + Fly.LandHeight};
}

}  // namespace

int32_t RoundToNearestEven(double Value) {
    const double below = std::floor(Value);
    const double fraction = Value - below;
    double rounded = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) {
        rounded = below + 1.0;
    }
    constexpr double Lowest = std::numeric_limits<int32_t>::min();
    constexpr double Highest = std::numeric_limits<int32_t>::max();
    if (!(rounded >= Lowest)) {  // also catches NaN
        return std::numeric_limits<int32_t>::min();
    }
    if (rounded > Highest) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(rounded);
}

TFlySwarm::TFlySwarm(IClock& Clock, IRandom& Random, ICursor& Cursor, TMonitorLayout Monitors,
                     const TFlyPictureSizes& Pictures)
    : Clock_(Clock),
      Random_(Random),
      Cursor_(Cursor),
      Monitors_(std::move(Monitors)),
      Pictures_(Pictures) {}

void TFlySwarm::SetFlyCount(int32_t FlyCount) {
    const size_t count = FlyCount > 0 ? static_cast<size_t>(FlyCount) : 0;
    Flies.assign(count, TFlyRec{});
    FlyStateTime.assign(count, 0);
    FlyWaitTime.assign(count, 0);
    FlyStayTime.assign(count, 0);
    FlyDpi.assign(count, DefaultDpi);
}

TSize TFlySwarm::PictureSize(TFlyImage Image, int32_t Dpi) const {
    const TSize picture = Pictures_[Image];
    return {ScaleToDpi(picture.Width, Dpi), ScaleToDpi(picture.Height, Dpi)};
}

void TFlySwarm::StartFlyTimers() {
    for (size_t i = 0; i < Flies.size(); ++i) {
        FlyStateTime[i] = Clock_.Now();
        FlyWaitTime[i] = WaitingPeriod(Random_);
    }
}

void TFlySwarm::ChaseFlies() {
    // The cursor is read once, and only when a fly is landed: on some systems reading it is a
    // round trip to the display server.
    std::optional<TPoint> read;
    for (size_t i = 0; i < Flies.size(); ++i) {
        const TFlyRec& fly = Flies[i];
        if (fly.State != flyLanded) {
            continue;
        }
        if (!read) {
            read = Cursor_.CursorPos();
        }
        const TPoint cursor = *read;
        // The margin is measured around the landed picture's own size, not the drawn size.
        const TSize picture = PictureSize(fly.Image, FlyDpi[i]);
        const int32_t margin = ScaleToDpi(ChaseMargin, FlyDpi[i]);
        const int64_t left = int64_t{fly.X} - margin;
        const int64_t right = int64_t{fly.X} + picture.Width + margin;
        const int64_t top = int64_t{fly.Y} - margin;
        const int64_t bottom = int64_t{fly.Y} + picture.Height + margin;
        if (left <= cursor.X && cursor.X <= right && top <= cursor.Y && cursor.Y <= bottom) {
            FlyStayTime[i] = 0;
        }
    }
}

void TFlySwarm::UpdateFlies() {
    for (size_t i = 0; i < Flies.size(); ++i) {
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

void TFlySwarm::UpdateWaiting(size_t Index) {
    if (ElapsedMs(Clock_.Now(), FlyStateTime[Index]) < FlyWaitTime[Index]) {
        return;
    }
    TFlyRec& fly = Flies[Index];
    FlyWaitTime[Index] = 0;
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
    const int32_t landWidth = 50 + Random_.Random(100);
    if (!ChooseLandingCorner(Index, landWidth)) {
        // No free spot on a screen this small: hold no rectangle and wait for another turn.
        LeaveLandingRect(fly);
        StartWaiting(Index);
        return;
    }
    fly.StepX = FlightStep(int64_t{fly.LandX} - fly.X);
    fly.StepY = FlightStep(int64_t{fly.LandY} - fly.Y);
    fly.Width = NearSize(FlyDpi[Index]).Width;
    fly.Height = NearSize(FlyDpi[Index]).Height;
    fly.StepWidth = FlightStep(int64_t{fly.Width} - fly.LandWidth);
    fly.StepHeight = FlightStep(int64_t{fly.Height} - fly.LandHeight);
}

bool TFlySwarm::ChooseLandingCorner(size_t Index, int32_t LandWidth) {
    TFlyRec& fly = Flies[Index];
    for (int attempt = 0; attempt < LandingCornerAttempts; ++attempt) {
        // The one-screen rule inside a monitor drawn anew for every candidate, so that a full
        // monitor does not hold up the others. The rule is drawn over the monitor as 96-DPI
        // units and the corner scaled back to its pixels.
        const size_t index = Monitors_.DrawMonitorIndex(Random_);
        const TRect& monitor = Monitors_.Monitors()[index];
        const int32_t dpi = Monitors_.Dpis()[index];
        const int32_t width = UnscaleFromDpi(monitor.Right - monitor.Left, dpi);
        const int32_t height = UnscaleFromDpi(monitor.Bottom - monitor.Top, dpi);
        fly.LandX = monitor.Left + ScaleToDpi(80 + Random_.Random(width - 200), dpi);
        fly.LandY = monitor.Top + ScaleToDpi(80 + Random_.Random(height - 150), dpi);
        fly.LandWidth = ScaleToDpi(LandWidth, dpi);
        fly.LandHeight = fly.LandWidth * 3 / 4;
        if (Monitors_.LiesOnMonitor(LandingRect(fly), monitor) && LandingRectIsFree(Index)) {
            FlyDpi[Index] = dpi;
            return true;
        }
    }
    return false;
}

bool TFlySwarm::LandingRectIsFree(size_t Index) const {
    const TRect candidate = LandingRect(Flies[Index]);
    for (size_t other = 0; other < Flies.size(); ++other) {
        if (other != Index && RectsOverlap(candidate, LandingRect(Flies[other]))) {
            return false;
        }
    }
    return true;
}

void TFlySwarm::UpdateArriving(size_t Index) {
    TFlyRec& fly = Flies[Index];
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
    FlyStateTime[Index] = Clock_.Now();
    FlyStayTime[Index] = LandedPeriod(Random_);
    fly.Image = fly.Side == 0 ? fiStopR : fiStopL;
}

void TFlySwarm::UpdateLanded(size_t Index) {
    if (ElapsedMs(Clock_.Now(), FlyStateTime[Index]) < FlyStayTime[Index]) {
        return;
    }
    TFlyRec& fly = Flies[Index];
    FlyStayTime[Index] = 0;
    LeaveLandingRect(fly);
    fly.State = flyLeaving;
    fly.Side = Random_.Random(2);
    const TRect& screen = Monitors_.Bounds();
    if (fly.Side == 0) {
        fly.StepX = FlightStep(int64_t{screen.Left} - fly.X);
        fly.Image = fiGoR;
    } else {
        fly.StepX = FlightStep(int64_t{screen.Right} - fly.X);
        fly.Image = fiGoL;
    }
    fly.StepY = FlightStep(int64_t{Monitors_.DrawHeight(Random_)} - fly.Y);
    fly.StepWidth = FlightStep(int64_t{NearSize(FlyDpi[Index]).Width} - fly.Width);
    fly.StepHeight = FlightStep(int64_t{NearSize(FlyDpi[Index]).Height} - fly.Height);
}

void TFlySwarm::UpdateLeaving(size_t Index) {
    TFlyRec& fly = Flies[Index];
    fly.X = Advance(fly.X, fly.StepX);
    fly.Y = Advance(fly.Y, fly.StepY);
    fly.Width = Advance(fly.Width, fly.StepWidth);
    fly.Height = Advance(fly.Height, fly.StepHeight);
    const TSize picture = PictureSize(fly.Image, FlyDpi[Index]);
    const TSize nearSize = NearSize(FlyDpi[Index]);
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
    const int32_t corner = ScaleToDpi(TakenOffCorner, Monitors_.MaxDpi());
    Fly.LandX = Monitors_.Bounds().Left + corner;
    Fly.LandY = Monitors_.Bounds().Top + corner;
}

void TFlySwarm::StartWaiting(size_t Index) {
    Flies[Index].State = flyWaiting;
    FlyStateTime[Index] = Clock_.Now();
    FlyWaitTime[Index] = WaitingPeriod(Random_);
}
