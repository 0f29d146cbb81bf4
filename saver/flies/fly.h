#pragma once
// The flies: their records, their timers, the one-frame update and the mouse test.
// Nothing here draws; the frame drawing reads Flies after every UpdateFlies.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry.h"
#include "monitor_layout.h"
#include "saver_environment.h"

enum TFlyState : std::int32_t {
    flyWaiting = 0,
    flyArriving = 1,
    flyLanded = 2,
    flyLeaving = 3,
};

// Which of the six fly pictures a fly shows. The saver window keeps one texture for each;
// fiNone is the zero of a fly that has never arrived.
enum TFlyImage : std::int32_t {
    fiNone = 0,
    fiStopR,
    fiStopL,
    fiGoR,
    fiGoL,
    fiComeR,
    fiComeL,
};
constexpr int FlyImageCount = 7;

// Picture sizes (of the picture, not of the texture holding it), indexed by TFlyImage.
using TFlyPictureSizes = std::array<TSize, FlyImageCount>;

// Where a fly is and what it shows: fifteen 32-bit fields, in the system's own order.
struct TFlyRec {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    float StepX = 0;
    float StepY = 0;
    float StepWidth = 0;
    float StepHeight = 0;
    std::int32_t Side = 0;  // 0 the left edge, 1 the right edge
    std::int32_t LandX = 0;
    std::int32_t LandY = 0;
    std::int32_t LandWidth = 0;
    std::int32_t LandHeight = 0;
    TFlyImage Image = fiNone;
    // Any other value (the type holds every 32-bit one) is left alone: no update, no chase.
    TFlyState State = flyWaiting;
};
// Nothing reads the record as bytes (the simulator's trace and the tests name each field); this
// only keeps it the size it has always been, so that a field added is added on purpose.
static_assert(sizeof(TFlyRec) == 15 * sizeof(std::int32_t));

// One fly: TFlyRec (where it is and what it shows) with its timers and its scale.
struct TFly : TFlyRec {
    std::uint32_t StateTime = 0;    // clock reading at which the current period began
    std::uint32_t WaitTime = 0;     // length of the waiting period
    std::uint32_t StayTime = 0;     // length of the landed period
    std::int32_t Dpi = DefaultDpi;  // of the monitor it lands on (96 until it first does)
};

// Every flight is planned as this many frames; every step is a difference divided by it.
constexpr double FlightFrames = 80.0;
constexpr std::int32_t ChaseMargin = 50;
// Corner of the landing rectangle of a fly that has taken off, from the virtual screen's
// top-left corner: outside every candidate.
constexpr std::int32_t TakenOffCorner = -300;
// How many landing corners an arrival draws before it gives up and keeps waiting; only a
// screen too small for its flies can exhaust it.
constexpr int LandingCornerAttempts = 10000;

// Nearest integer; a value exactly halfway goes to the even neighbour.
std::int32_t RoundToNearestEven(double Value);

// The flies of one saver window and what they see of the world. Their positions are in
// virtual-screen coordinates: they land on one monitor at a time and come and go past the
// virtual screen's outer left and right edges.
//
// Every length of these rules (picture sizes, landing sizes and margins, the chase margin, the
// taken-off corner) is drawn for 96 DPI and scaled to a monitor's DPI after the draw; speeds
// follow, since every flight takes FlightFrames frames. A fly takes the DPI of the monitor it
// lands on, from the moment its landing spot is chosen until it has left the screen (TFly::Dpi):
// it arrives at that monitor's near size, is landed and chased at its size there, and leaves
// at it, even over a monitor of another scale on the way.
class TFlySwarm {
  public:
    TFlySwarm(IClock& Clock, IRandom& Random, ICursor& Cursor, TMonitorLayout Monitors,
              const TFlyPictureSizes& Pictures);
    // One screen of that size.
    TFlySwarm(IClock& Clock, IRandom& Random, ICursor& Cursor, TSize Screen,
              const TFlyPictureSizes& Pictures)
        : TFlySwarm(Clock, Random, Cursor, TMonitorLayout(Screen), Pictures) {}

    // Gives Flies FlyCount flies, each waiting with its timers at zero and at 96 DPI (a negative
    // count counts as none).
    void SetFlyCount(std::int32_t FlyCount);

    // Every fly starts a waiting period of 5 to 25 s, in index order.
    void StartFlyTimers();
    // Landed flies near the cursor end their landed period now.
    void ChaseFlies();
    // Advances every fly by one frame, in index order.
    void UpdateFlies();

    std::int32_t FlyCount() const { return static_cast<std::int32_t>(Flies.size()); }
    // The virtual screen's size.
    TSize Screen() const { return Monitors_.Size(); }
    // The window covers other monitors now (a module's window resized): each fly goes on from
    // where it is, and lands and leaves by the new monitors from its next choice on.
    void SetMonitors(TMonitorLayout Monitors) { Monitors_ = std::move(Monitors); }
    const TFlyPictureSizes& Pictures() const { return Pictures_; }

    std::vector<TFly> Flies;

  private:
    void UpdateWaiting(std::size_t Index);
    void UpdateArriving(std::size_t Index);
    void UpdateLanded(std::size_t Index);
    void UpdateLeaving(std::size_t Index);
    bool ChooseLandingCorner(std::size_t Index, std::int32_t LandWidth);
    bool LandingRectIsFree(std::size_t Index) const;
    void StartWaiting(std::size_t Index);
    void LeaveLandingRect(TFlyRec& Fly) const;
    // The near size and a picture's size at Dpi.
    TSize NearSize(std::int32_t Dpi) const { return PictureSize(fiComeR, Dpi); }
    TSize PictureSize(TFlyImage Image, std::int32_t Dpi) const;

    IClock& Clock_;
    IRandom& Random_;
    ICursor& Cursor_;
    TMonitorLayout Monitors_;
    TFlyPictureSizes Pictures_;
};
