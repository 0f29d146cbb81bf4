#pragma once
// The flies: their records, their timers, the one-frame update and the mouse test.
// Nothing here draws; the frame drawing reads Flies after every UpdateFlies.

#include <array>
#include <cstdint>
#include <vector>

#include "geometry.h"
#include "monitor_layout.h"
#include "saver_environment.h"

enum TFlyState : int32_t {
    flyWaiting = 0,
    flyArriving = 1,
    flyLanded = 2,
    flyLeaving = 3,
};

// Which of the six fly pictures a fly shows. The saver window keeps one texture for each;
// fiNone is the zero of a fly that has never arrived.
enum TFlyImage : int32_t {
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

// One fly: fifteen 32-bit fields, in this order.
struct TFlyRec {
    int32_t X;
    int32_t Y;
    int32_t Width;
    int32_t Height;
    float StepX;
    float StepY;
    float StepWidth;
    float StepHeight;
    int32_t Side;  // 0 the left edge, 1 the right edge
    int32_t LandX;
    int32_t LandY;
    int32_t LandWidth;
    int32_t LandHeight;
    TFlyImage Image;
    int32_t State;  // a TFlyState; any other value is left alone
};
static_assert(sizeof(TFlyRec) == 15 * sizeof(int32_t));

// Every flight is planned as this many frames; every step is a difference divided by it.
constexpr double FlightFrames = 80.0;
constexpr int32_t ChaseMargin = 50;
// Corner of the landing rectangle of a fly that has taken off, from the virtual screen's
// top-left corner: outside every candidate.
constexpr int32_t TakenOffCorner = -300;
// How many landing corners an arrival draws before it gives up and keeps waiting; only a
// screen too small for its flies can exhaust it.
constexpr int LandingCornerAttempts = 10000;

// Nearest integer; a value exactly halfway goes to the even neighbour.
int32_t RoundToNearestEven(double Value);

// The flies of one saver window and what they see of the world. Their positions are in
// virtual-screen coordinates: they land on one monitor at a time and come and go past the
// virtual screen's outer left and right edges.
//
// Every length of these rules (picture sizes, landing sizes and margins, the chase margin, the
// taken-off corner) is drawn for 96 DPI and scaled to a monitor's DPI after the draw; speeds
// follow, since every flight takes FlightFrames frames. A fly takes the DPI of the monitor it
// lands on, from the moment its landing spot is chosen until it has left the screen (FlyDpi):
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

    // Gives Flies and the three timers FlyCount elements each, all zero (a negative count
    // counts as none).
    void SetFlyCount(int32_t FlyCount);

    // Every fly starts a waiting period of 5 to 25 s, in index order.
    void StartFlyTimers();
    // Landed flies near the cursor end their landed period now.
    void ChaseFlies();
    // Advances every fly by one frame, in index order.
    void UpdateFlies();

    int32_t FlyCount() const { return static_cast<int32_t>(Flies.size()); }
    // The virtual screen's size.
    TSize Screen() const { return Monitors_.Size(); }
    const TMonitorLayout& Monitors() const { return Monitors_; }
    const TFlyPictureSizes& Pictures() const { return Pictures_; }

    std::vector<TFlyRec> Flies;
    std::vector<uint32_t> FlyStateTime;  // clock reading at which the current period began
    std::vector<uint32_t> FlyWaitTime;   // length of the waiting period
    std::vector<uint32_t> FlyStayTime;   // length of the landed period
    std::vector<int32_t> FlyDpi;         // of the monitor it lands on (96 until it first does)

  private:
    void UpdateWaiting(size_t Index);
    void UpdateArriving(size_t Index);
    void UpdateLanded(size_t Index);
    void UpdateLeaving(size_t Index);
    bool ChooseLandingCorner(size_t Index, int32_t LandWidth);
    bool LandingRectIsFree(size_t Index) const;
    void StartWaiting(size_t Index);
    void LeaveLandingRect(TFlyRec& Fly) const;
    // The near size and a picture's size at Dpi.
    TSize NearSize(int32_t Dpi) const { return PictureSize(fiComeR, Dpi); }
    TSize PictureSize(TFlyImage Image, int32_t Dpi) const;

    IClock& Clock_;
    IRandom& Random_;
    ICursor& Cursor_;
    TMonitorLayout Monitors_;
    TFlyPictureSizes Pictures_;
};
