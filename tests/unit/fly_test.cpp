/*
 * Tests the fly swarm's four states (waiting, arriving, landed and leaving) and the helpers
 * RoundToNearestEven, RectsOverlap and TRandomGenerator. Most tests drive the swarm with a
 * scripted clock that starts at 100000 ms, a fixed cursor and a scripted random source. Each draw
 * is queued with the range it is made over and the value it yields, so every draw the swarm makes
 * is planned, and Left() of zero shows that all queued draws were taken. A frame advances the
 * clock 25 ms and then runs the cursor chase and the update. Positions and sizes are traced
 * through steps added each frame and rounded to whole pixels, with ties going to even.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

#include "fly.h"
#include "geometry.h"
#include "random_generator.h"
#include "scripted_environment.h"
#include "test_fly_pictures.h"

namespace {

// QueueArrival's draw ranges and the expected start edges below are worked out for this 1024x768
// screen.
constexpr TSize Screen{1024, 768};

// Where a fly is drawn and at what size.
struct TPlace {
    std::int32_t X, Y, Width, Height;
};

// Compares the four values one by one, so a failure names the one that is off.
void ExpectPlace(const TFlyRec& Fly, const TPlace& Place) {
    EXPECT_EQ(Fly.X, Place.X);
    EXPECT_EQ(Fly.Y, Place.Y);
    EXPECT_EQ(Fly.Width, Place.Width);
    EXPECT_EQ(Fly.Height, Place.Height);
}

// std::tie builds a tuple of references to fifteen fields, so comparing two tuples compares all of
// them at once. No timer is among these fields, so SameFly ignores WaitTime, StateTime and
// StayTime.
auto Fields(const TFlyRec& Fly) {
    return std::tie(Fly.X, Fly.Y, Fly.Width, Fly.Height, Fly.StepX, Fly.StepY, Fly.StepWidth,
                    Fly.StepHeight, Fly.Side, Fly.LandX, Fly.LandY, Fly.LandWidth, Fly.LandHeight,
                    Fly.Image, Fly.State);
}

bool SameFly(const TFlyRec& A, const TFlyRec& B) {
    return Fields(A) == Fields(B);
}

// One timer of every fly, in index order.
std::vector<std::uint32_t> Timers(const TFlySwarm& Swarm, std::uint32_t TFly::*Timer) {
    // The pointer to member picks which timer is read, so one helper serves WaitTime, StateTime
    // and any other uint32 field of TFly.
    std::vector<std::uint32_t> timers;
    for (const TFly& fly : Swarm.Flies) {
        timers.push_back(fly.*Timer);
    }
    return timers;
}

// Holds the clock, random source and cursor that every swarm made here is given, so moving the
// clock or cursor, or queuing draws, steers that swarm.
class FlyTest : public ::testing::Test {
  protected:
    TFlySwarm MakeSwarm(std::int32_t Count, TSize ScreenSize = Screen,
                        const TFlyPictureSizes& Pictures = TestPictures()) {
        TFlySwarm swarm(Clock_, Random_, Cursor_, ScreenSize, Pictures);
        // A count of zero or below leaves Flies empty, as NoFliesMeansNothingHappens checks.
        swarm.SetFlyCount(Count);
        return swarm;
    }

    // The draws of one arrival on Screen, in the order they are made: side, height, landing
    // width, then one pair per landing corner tried.
    void QueueArrival(std::int32_t Side, std::int32_t Y, std::int32_t LandWidth,
                      const std::vector<TPoint>& Corners) {
        Random_.Queue(2, Side);
        Random_.Queue(Screen.Height, Y);
        // The landing width is 50 plus a draw below 100, so it lies in 50..149. Its height is
        // three quarters of it: 80 gives 60 and 149 gives 111.
        Random_.Queue(100, LandWidth - 50);
        for (const TPoint corner : Corners) {
            // A corner is 80 plus a draw over the screen size less the arriving picture's 200 x
            // 150, so X lies in 80..903 and Y in 80..697 on 1024x768. Each rejected corner costs
            // one more pair.
            Random_.Queue(Screen.Width - 200, corner.X - 80);
            Random_.Queue(Screen.Height - 150, corner.Y - 80);
        }
    }

    // Makes fly Index due to arrive now.
    void EndWaiting(TFlySwarm& Swarm, std::size_t Index) {
        // Backdating StateTime by exactly WaitTime makes the elapsed time equal to the period,
        // which counts as over, so the next update starts the arrival.
        Swarm.Flies[Index].StateTime = Clock_.Time - 5000;
        Swarm.Flies[Index].WaitTime = 5000;
    }

    // A fly sitting on its landing rectangle Land with a long landed period ahead.
    void PutLanded(TFlySwarm& Swarm, std::size_t Index, TRect Land, std::int32_t ArrivalSide) {
        TFly& fly = Swarm.Flies[Index];
        // Resetting through the TFlyRec base clears the drawn record before the landed values
        // below are set.
        static_cast<TFlyRec&>(fly) = TFlyRec{};
        fly.State = flyLanded;
        fly.Side = ArrivalSide;
        // Side 0 lands with fiStopR and side 1 with fiStopL, as a real landing chooses in
        // ArrivingFlyLandsExactlyOnItsRectangle.
        fly.Image = ArrivalSide == 0 ? fiStopR : fiStopL;
        fly.X = fly.LandX = Land.Left;
        fly.Y = fly.LandY = Land.Top;
        fly.Width = fly.LandWidth = Land.Right - Land.Left;
        fly.Height = fly.LandHeight = Land.Bottom - Land.Top;
        fly.StateTime = Clock_.Time;
        // 30000 ms keeps the fly landed through any test that moves the clock only a few frames.
        fly.StayTime = 30000;
    }

    void Frame(TFlySwarm& Swarm) {
        // The chase runs before the update, so a period the chase cuts short is already seen by
        // the same frame's update.
        Clock_.Time += 25;
        Swarm.ChaseFlies();
        Swarm.UpdateFlies();
    }

    // Starting at 100000 lets StateTime be backdated by 5000 without falling below zero.
    TScriptedClock Clock_{100000};
    TScriptedRandom Random_;
    TFixedCursor Cursor_;
};

TEST_F(FlyTest, StartFlyTimersStartsAWaitingPeriodPerFlyInIndexOrder) {
    TFlySwarm swarm = MakeSwarm(3);
    // Each fly's wait is 5000 plus a draw below 20000, so it lies in 5000..24999: the draws 0,
    // 19999 and 7 give 5000, 24999 and 5007.
    Random_.Queue(20000, 0);
    Random_.Queue(20000, 19999);
    Random_.Queue(20000, 7);
    swarm.StartFlyTimers();

    EXPECT_EQ(Random_.Left(), 0u);
    EXPECT_EQ(Timers(swarm, &TFly::WaitTime), (std::vector<std::uint32_t>{5000, 24999, 5007}));
    EXPECT_EQ(Timers(swarm, &TFly::StateTime),
              (std::vector<std::uint32_t>{100000, 100000, 100000}));
    // Starting the timers leaves every drawn field at its default.
    for (const TFlyRec& fly : swarm.Flies) {
        EXPECT_TRUE(SameFly(fly, TFlyRec{}));
    }
    // Right after the start nothing is due: a frame draws nothing from the random source.
    Clock_.Time += 4999;
    // At 4999 ms even the shortest wait, 5000, is one ms short.
    swarm.ChaseFlies();
    swarm.UpdateFlies();
    for (const TFlyRec& fly : swarm.Flies) {
        EXPECT_EQ(fly.State, flyWaiting);
    }
}

TEST_F(FlyTest, NoFliesMeansNothingHappens) {
    // Zero, a negative count and the most negative int32 all give an empty swarm. Starting the
    // timers and running a frame must then make no draw at all.
    for (const std::int32_t count : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
        TFlySwarm swarm = MakeSwarm(count);
        EXPECT_EQ(swarm.FlyCount(), 0) << count;
        EXPECT_TRUE(swarm.Flies.empty()) << count;
        swarm.StartFlyTimers();
        Frame(swarm);
    }
    EXPECT_EQ(Random_.Calls, 0);
}

TEST_F(FlyTest, ArrivalDrawsInOrderAndSetsOutFromTheChosenEdge) {
    // A trip is spread over 80 frames. Position steps are (target - start) / 80, and size steps
    // are (200 - landing size) / 80, the amount the size shrinks each frame. In the first case X
    // goes from 0 to 180 (2.25), Y from 300 to 280 (-0.25), the width from 200 to 80 (1.5) and the
    // height from 150 to 60 (1.125).
    const struct {
        std::int32_t Side;
        std::int32_t Y;
        std::int32_t LandWidth;
        TPoint Corner;
        std::int32_t LandHeight;
        std::int32_t X;
        TFlyImage Image;
        float StepX, StepY, StepWidth, StepHeight;
    } cases[] = {
        {0, 300, 80, {180, 280}, 60, 0, fiComeR, 2.25f, -0.25f, 1.5f, 1.125f},
        // Largest landing size and the farthest corner; the right edge starts just outside.
        {1, 10, 149, {903, 697}, 111, 1024, fiComeL, -1.5125f, 8.5875f, 0.6375f, 0.4875f},
        {1, 767, 50, {80, 80}, 37, 1024, fiComeL, -11.8f, -8.5875f, 1.875f, 1.4125f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.Side << " land width " << c.LandWidth);
        TFlySwarm swarm = MakeSwarm(1);
        EndWaiting(swarm, 0);
        QueueArrival(c.Side, c.Y, c.LandWidth, {c.Corner});
        swarm.UpdateFlies();

        const TFlyRec& fly = swarm.Flies[0];
        EXPECT_EQ(Random_.Left(), 0u);
        EXPECT_EQ(fly.State, flyArriving);
        // The wait is cleared once it has been spent.
        EXPECT_EQ(swarm.Flies[0].WaitTime, 0u);
        EXPECT_EQ(fly.Side, c.Side);
        // Side 0 starts at X 0 with fiComeR and side 1 at the screen width, 1024, with fiComeL. Y
        // is the drawn height.
        EXPECT_EQ(fly.X, c.X);
        EXPECT_EQ(fly.Y, c.Y);
        EXPECT_EQ(fly.Image, c.Image);
        // Both sides start at the size of the right-facing arriving picture.
        EXPECT_EQ(fly.Width, 200);
        EXPECT_EQ(fly.Height, 150);
        EXPECT_EQ(fly.LandWidth, c.LandWidth);
        EXPECT_EQ(fly.LandHeight, c.LandHeight);
        EXPECT_EQ(fly.LandX, c.Corner.X);
        EXPECT_EQ(fly.LandY, c.Corner.Y);
        EXPECT_FLOAT_EQ(fly.StepX, c.StepX);
        EXPECT_FLOAT_EQ(fly.StepY, c.StepY);
        EXPECT_FLOAT_EQ(fly.StepWidth, c.StepWidth);
        EXPECT_FLOAT_EQ(fly.StepHeight, c.StepHeight);
    }
}

// Fly 1 arrives while flies 0 and 2 hold landing rectangles. Fly 2 is waiting and not yet due,
// but its rectangle still counts: every other fly is tested, whatever its state.
TEST_F(FlyTest, ArrivalRedrawsTheCornerWhileItOverlapsAnotherFly) {
    // held0 is 100 x 75 and held2 is the same size. The new fly's 80 x 60 rectangle may share an
    // edge or corner with either without overlapping it, because edges shared carry no area.
    const TRect held0{300, 200, 400, 275};
    const TRect held2{600, 400, 700, 475};
    // In the last case, (300, 200) overlaps held0, (600, 400) overlaps held2, and (399, 274)
    // overlaps held0 by the single pixel at (399, 274); only (500, 300) is free. "Around the
    // other" uses the largest landing, 149 x 111 at (260, 180), which encloses held0.
    const struct {
        const char* Name;
        std::int32_t LandWidth;
        std::vector<TPoint> Corners;  // the last one is the one taken
    } cases[] = {
        {"touching the left edge", 80, {{220, 200}}},
        {"touching the top edge", 80, {{300, 140}}},
        {"touching the right edge", 80, {{400, 200}}},
        {"touching the bottom edge", 80, {{300, 275}}},
        {"touching a corner only", 80, {{220, 140}}},
        {"one pixel over a corner, then beside it", 80, {{221, 141}, {220, 200}}},
        {"inside the other", 80, {{310, 205}, {80, 80}}},
        {"around the other", 149, {{260, 180}, {80, 80}}},
        {"over the second holder only, then free", 80, {{650, 450}, {700, 400}}},
        {"several overlaps in a row", 80, {{300, 200}, {600, 400}, {399, 274}, {500, 300}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFlySwarm swarm = MakeSwarm(3);
        PutLanded(swarm, 0, held0, 0);
        PutLanded(swarm, 2, held2, 1);
        // Fly 2 keeps the rectangle PutLanded gave it, but it is set waiting with a 25000 ms wait
        // started just now, so this update does not make it arrive.
        swarm.Flies[2].State = flyWaiting;
        swarm.Flies[2].WaitTime = 25000;
        EndWaiting(swarm, 1);
        // Only the corner is drawn again on an overlap. Side, height and landing width are drawn
        // once, so each case queues one pair per corner tried.
        QueueArrival(0, 300, c.LandWidth, c.Corners);
        swarm.UpdateFlies();

        EXPECT_EQ(Random_.Left(), 0u);
        EXPECT_EQ(swarm.Flies[1].State, flyArriving);
        EXPECT_EQ(swarm.Flies[1].LandX, c.Corners.back().X);
        EXPECT_EQ(swarm.Flies[1].LandY, c.Corners.back().Y);
    }
}

// Flies are updated in index order, so a fly arriving in the same frame as an earlier one
// already sees the rectangle that one has just taken.
TEST_F(FlyTest, SimultaneousArrivalsDrawInIndexOrderAndSeeEachOther) {
    TFlySwarm swarm = MakeSwarm(2);
    EndWaiting(swarm, 0);
    EndWaiting(swarm, 1);
    QueueArrival(0, 100, 100, {{400, 300}});
    // Fly 0 takes 100 x 75 at (400, 300), reaching x 500. Fly 1's 60 x 45 rectangle at (450, 320)
    // overlaps it and is redrawn; at (500, 300) it only touches fly 0's right edge and is taken.
    QueueArrival(1, 200, 60, {{450, 320}, {500, 300}});
    swarm.UpdateFlies();

    EXPECT_EQ(Random_.Left(), 0u);
    EXPECT_EQ(swarm.Flies[0].Y, 100);
    EXPECT_EQ(swarm.Flies[0].LandX, 400);
    EXPECT_EQ(swarm.Flies[1].Y, 200);
    EXPECT_EQ(swarm.Flies[1].LandX, 500);
}

// An arriving fly moves by whole pixels and lands in the frame in which X reaches or passes
// its landing edge, then sits exactly on its rectangle however far the rest still was.
TEST_F(FlyTest, ArrivingFlyLandsExactlyOnItsRectangle) {
    // Each frame adds the step to the previous whole value and rounds the sum, so a fractional
    // step moves the same whole amount every frame. In the first case X goes 2, 4, ... and reaches
    // 180 in frame 90. The width falls 2 px a frame to 22 in frame 89, far below the landing 80,
    // yet landing snaps it to 80 x 60.
    const struct {
        std::int32_t Side;
        std::int32_t Y;
        std::int32_t LandWidth;
        TPoint Corner;
        int LandingFrame;
        TPlace Before;  // one frame before landing
        TFlyImage LandedImage;
    } cases[] = {
        // StepX 2.25 moves 2 px a frame; StepY -0.25 never moves; StepWidth 1.5 takes 2 px.
        {0, 300, 80, {180, 280}, 90, {178, 300, 22, 61}, fiStopR},
        // StepX -1.5125 moves 2 px a frame and passes 903 at 902; StepHeight 0.4875 never moves.
        {1, 10, 149, {903, 697}, 61, {904, 550, 140, 150}, fiStopL},
        // Whole steps: -2 px a frame reaches the landing edge exactly, after the planned 80.
        {1, 100, 100, {864, 420}, 80, {866, 416, 121, 71}, fiStopL},
    };
    // Second case: X runs 1024, 1022, ... to 904 after 60 frames and 902 in frame 61, past 903. Y
    // gains 9 a frame because 8.5875 rounds up, giving 10 + 60 * 9 = 550. The width loses 1 a
    // frame, reaching 140.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.Side);
        TFlySwarm swarm = MakeSwarm(1);
        EndWaiting(swarm, 0);
        QueueArrival(c.Side, c.Y, c.LandWidth, {c.Corner});
        swarm.UpdateFlies();

        // The loop runs LandingFrame - 1 frames, so the place checked next is the one a frame
        // before landing.
        for (int frame = 1; frame < c.LandingFrame; ++frame) {
            Frame(swarm);
            ASSERT_EQ(swarm.Flies[0].State, flyArriving) << "frame " << frame;
        }
        const TFlyRec& fly = swarm.Flies[0];
        ExpectPlace(fly, c.Before);

        // Landing draws the landed period, 20000 plus a draw below 20000, so 12345 gives the 32345
        // ms checked below.
        Random_.Queue(20000, 12345);
        Frame(swarm);
        EXPECT_EQ(Random_.Left(), 0u);
        EXPECT_EQ(fly.State, flyLanded);
        // The landing height is the width times 3, divided by 4 in integer division: 80 gives 60,
        // 149 gives 111 and 100 gives 75.
        ExpectPlace(fly, {c.Corner.X, c.Corner.Y, c.LandWidth, c.LandWidth * 3 / 4});
        EXPECT_EQ(fly.Image, c.LandedImage);
        EXPECT_EQ(swarm.Flies[0].StateTime, Clock_.Time);
        EXPECT_EQ(swarm.Flies[0].StayTime, 32345u);
    }
}

// A value exactly halfway between two integers goes to the even one. These steps are exact in
// a 32-bit float, so each frame's sum is a true tie.
TEST_F(FlyTest, MotionRoundsHalfwayValuesToEven) {
    // Width 200 - 1.5 = 198.5 goes to 198, then 196.5 goes to 196, so the width falls 2 px a frame
    // where 200 - 3 would have given 197. A half step can also hold a value still: 240 + 0.5
    // rounds back to 240, and 321 - 0.5 = 320.5 goes to 320, then 319.5 goes to 320 as well.
    const struct {
        const char* Name;
        std::int32_t Side;
        std::int32_t Y;
        std::int32_t LandWidth;
        TPoint Corner;
        TPlace Frames[3];
    } cases[] = {
        // StepX 2.5, StepY 0.5, StepWidth 1.5, StepHeight 1.125
        {"2.5 and 0.5",
         0,
         240,
         80,
         {200, 280},
         {{2, 240, 198, 149}, {4, 240, 196, 148}, {6, 240, 194, 147}}},
        // StepX 1.5, StepY -1.5, StepWidth 0.6625, StepHeight 0.5
        {"1.5 and -1.5",
         0,
         400,
         147,
         {120, 280},
         {{2, 398, 199, 150}, {4, 396, 198, 150}, {6, 394, 197, 150}}},
        // StepX -3.5, StepY -0.5
        {"-3.5 and -0.5",
         1,
         321,
         80,
         {744, 281},
         {{1020, 320, 198, 149}, {1016, 320, 196, 148}, {1012, 320, 194, 147}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFlySwarm swarm = MakeSwarm(1);
        EndWaiting(swarm, 0);
        QueueArrival(c.Side, c.Y, c.LandWidth, {c.Corner});
        swarm.UpdateFlies();
        for (int frame = 0; frame < 3; ++frame) {
            Frame(swarm);
            SCOPED_TRACE(testing::Message() << "frame " << frame + 1);
            ExpectPlace(swarm.Flies[0], c.Frames[frame]);
        }
    }
}

// Values that are not ties round to the nearest integer either way, as 0.50000001 going to 1
// shows. 1021.5f is exact in a float, so it is a true tie and goes to 1022.
TEST(RoundToNearestEven, TiesGoToTheEvenNeighbour) {
    const struct {
        double Value;
        std::int32_t Rounded;
    } cases[] = {
        {0.5, 0},       {1.5, 2},        {2.5, 2},         {3.5, 4},         {-0.5, 0},
        {-1.5, -2},     {-2.5, -2},      {1023.5, 1024},   {0.49999999, 0},  {0.50000001, 1},
        {2.4999999, 2}, {2.5000001, 3},  {-2.5000001, -3}, {-2.4999999, -2}, {7.0, 7},
        {-7.0, -7},     {1021.5f, 1022},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToNearestEven(c.Value), c.Rounded) << c.Value;
    }
}

TEST_F(FlyTest, WaitingAndLandedPeriodsMeasureTheSignedClockDifference) {
    // 5000 ms past NearWrap the 32-bit clock wraps to 0x388, yet Now - Start in unsigned
    // arithmetic still gives 5000.
    constexpr std::uint32_t NearWrap = 0xFFFFF000u;
    const struct {
        const char* Name;
        std::uint32_t Start;
        std::uint32_t Length;
        std::uint32_t Now;
        bool Over;
    } cases[] = {
        {"one ms short", 100000, 5000, 104999, false},
        {"exactly over", 100000, 5000, 105000, true},
        {"longest landed period, one ms short", 100000, 39999, 139998, false},
        {"across the wrap, one ms short", NearWrap, 5000, NearWrap + 4999u, false},
        {"across the wrap, exactly over", NearWrap, 5000, NearWrap + 5000u, true},
        // An unsigned difference would call this 2^32 - 1 ms.
        {"clock one ms behind the start", 100000, 5000, 99999, false},
        {"clock a whole period behind the start", 100000, 5000, 95000, true},
    };
    // The two cases with the clock behind the start show that the difference is taken as signed
    // and its size compared. One ms behind is not over, but 5000 ms behind counts as a full 5000
    // ms period.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        {
            TFlySwarm swarm = MakeSwarm(1);
            swarm.Flies[0].StateTime = c.Start;
            swarm.Flies[0].WaitTime = c.Length;
            Clock_.Time = c.Now;
            if (c.Over) {
                // The arrival draws are queued only when the period is over, because only then is
                // an arrival made.
                QueueArrival(0, 300, 80, {{180, 280}});
            }
            swarm.UpdateFlies();
            EXPECT_EQ(swarm.Flies[0].State, c.Over ? flyArriving : flyWaiting) << "waiting";
            EXPECT_EQ(Random_.Left(), 0u);
        }
        {
            TFlySwarm swarm = MakeSwarm(1);
            // The same lengths are tried on the landed period, whose take-off draws only the new
            // side and target height.
            PutLanded(swarm, 0, {400, 300, 480, 360}, 0);
            swarm.Flies[0].StateTime = c.Start;
            swarm.Flies[0].StayTime = c.Length;
            Clock_.Time = c.Now;
            if (c.Over) {
                Random_.Queue(2, 0);
                Random_.Queue(Screen.Height, 0);
            }
            swarm.UpdateFlies();
            EXPECT_EQ(swarm.Flies[0].State, c.Over ? flyLeaving : flyLanded) << "landed";
            EXPECT_EQ(Random_.Left(), 0u);
        }
    }
}

TEST_F(FlyTest, TakeOffGivesUpTheRectangleAndHeadsForANewEdge) {
    // Leaving side 1 heads for X 1024 and side 0 for X 0, starting from the landed corner over 80
    // frames: (1024 - 400) / 80 = 7.8 and (0 - 400) / 80 = -5. Y steps are (target - 300) / 80,
    // e.g. (767 - 300) / 80 = 5.8375. Side 0 leaves with fiGoR and side 1 with fiGoL, whichever
    // side the fly arrived from.
    const struct {
        std::int32_t ArrivalSide;
        std::int32_t LeavingSide;
        std::int32_t TargetY;
        TFlyImage Image;
        float StepX, StepY;
    } cases[] = {
        {0, 1, 700, fiGoL, 7.8f, 5.0f},
        {1, 0, 0, fiGoR, -5.0f, -3.75f},
        {0, 0, 767, fiGoR, -5.0f, 5.8375f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "arrived " << c.ArrivalSide << " leaves " << c.LeavingSide);
        TFlySwarm swarm = MakeSwarm(1);
        PutLanded(swarm, 0, {400, 300, 480, 360}, c.ArrivalSide);
        swarm.Flies[0].StayTime = 20000;
        Clock_.Time = swarm.Flies[0].StateTime + 20000;
        Random_.Queue(2, c.LeavingSide);
        Random_.Queue(Screen.Height, c.TargetY);
        swarm.UpdateFlies();

        const TFlyRec& fly = swarm.Flies[0];
        EXPECT_EQ(Random_.Left(), 0u);
        EXPECT_EQ(fly.State, flyLeaving);
        EXPECT_EQ(fly.Side, c.LeavingSide);
        EXPECT_EQ(fly.Image, c.Image);
        // Taking off moves the landing corner to (-300, -300). Even a 149 x 111 rectangle there
        // ends at (-151, -189), clear of every drawn corner, which is 80 or more, so other flies
        // may land in the freed spot.
        EXPECT_EQ(fly.LandX, -300);
        EXPECT_EQ(fly.LandY, -300);
        EXPECT_EQ(swarm.Flies[0].StayTime, 0u);
        // Drawn in the take-off frame in its landed place and size.
        ExpectPlace(fly, {400, 300, 80, 60});
        EXPECT_FLOAT_EQ(fly.StepX, c.StepX);
        EXPECT_FLOAT_EQ(fly.StepY, c.StepY);
        EXPECT_FLOAT_EQ(fly.StepWidth, 1.5f);     // (200 - 80) / 80
        EXPECT_FLOAT_EQ(fly.StepHeight, 1.125f);  // (150 - 60) / 80
    }
}

// One leaving step from a hand-made record. The test is made after the step, on the new place
// and size; the steps are whole numbers, so each value lands exactly where the case says.
TEST_F(FlyTest, LeavingEndsOffTheScreenOrPastTheNearSize) {
    // After one step the leave ends when X reaches 1024 (1014 + 10) or falls to -210 with fiGoR,
    // when Y passes 768 or falls to -160, or when the width or height grows past 200 x 150. The
    // two far edges are compared differently: X at 1024 ends the leave, but Y at 768 does not.
    const struct {
        const char* Name;
        TFlyImage Image;
        std::int32_t X, Y, Width, Height;
        float StepX, StepY, StepWidth, StepHeight;
        bool StillLeaving;
    } cases[] = {
        {"X reaches the screen width", fiGoL, 1014, 400, 100, 80, 10, 0, 0, 0, false},
        {"X one short of the screen width", fiGoL, 1013, 400, 100, 80, 10, 0, 0, 0, true},
        {"X reaches minus the picture width", fiGoR, -200, 400, 100, 80, -10, 0, 0, 0, false},
        {"X one inside minus the picture width", fiGoR, -199, 400, 100, 80, -10, 0, 0, 0, true},
        {"X measured against its own picture", fiGoL, -205, 400, 100, 80, -10, 0, 0, 0, true},
        {"Y reaches the screen height", fiGoR, 500, 758, 100, 80, 0, 10, 0, 0, true},
        {"Y passes the screen height", fiGoR, 500, 759, 100, 80, 0, 10, 0, 0, false},
        {"Y reaches minus the picture height", fiGoR, 500, -150, 100, 80, 0, -10, 0, 0, false},
        {"Y one inside minus the picture height", fiGoR, 500, -149, 100, 80, 0, -10, 0, 0, true},
        // The near size is the arriving picture's (200 x 150), not the leaving one's.
        {"width reaches the near width", fiGoR, 500, 400, 190, 80, 0, 0, 10, 0, true},
        {"width grows past the near width", fiGoR, 500, 400, 191, 80, 0, 0, 10, 0, false},
        {"height reaches the near height", fiGoR, 500, 400, 100, 140, 0, 0, 0, 10, true},
        {"height grows past the near height", fiGoR, 500, 400, 100, 141, 0, 0, 0, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFlySwarm swarm = MakeSwarm(1);
        TFlyRec& fly = swarm.Flies[0];
        fly.State = flyLeaving;
        // Side is kept in line with the picture: fiGoR for side 0 and fiGoL for side 1.
        fly.Side = c.Image == fiGoR ? 0 : 1;
        fly.Image = c.Image;
        fly.LandX = fly.LandY = -300;
        fly.X = c.X;
        fly.Y = c.Y;
        fly.Width = c.Width;
        fly.Height = c.Height;
        fly.StepX = c.StepX;
        fly.StepY = c.StepY;
        fly.StepWidth = c.StepWidth;
        fly.StepHeight = c.StepHeight;
        // StateTime 1 stays as it is while the fly keeps leaving, and it becomes the current time
        // when the new wait begins.
        swarm.Flies[0].StateTime = 1;
        if (!c.StillLeaving) {
            // Ending the leave starts a wait of 5000 plus a draw below 20000, so 777 gives the
            // 5777 checked below.
            Random_.Queue(20000, 777);
        }
        swarm.UpdateFlies();

        EXPECT_EQ(Random_.Left(), 0u);
        if (c.StillLeaving) {
            EXPECT_EQ(fly.State, flyLeaving);
            EXPECT_EQ(swarm.Flies[0].StateTime, 1u);
        } else {
            EXPECT_EQ(fly.State, flyWaiting);
            EXPECT_EQ(swarm.Flies[0].StateTime, Clock_.Time);
            EXPECT_EQ(swarm.Flies[0].WaitTime, 5777u);
        }
    }
}

// A landing size beyond the near size is shown leaving in the take-off frame only.
TEST_F(FlyTest, LandingLargerThanTheNearSizeEndsAtTheFirstLeavingStep) {
    const struct {
        const char* Name;
        TSize NearSize;
    } cases[] = {
        {"wider than the near size", {100, 120}},
        {"higher than the near size", {160, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFlyPictureSizes pictures = TestPictures();
        // Making the near size narrower (100 < 149) or lower (100 < 111) than the landing means
        // the leaving size is already past it, so the first step ends the leave.
        pictures[fiComeR] = c.NearSize;
        TFlySwarm swarm = MakeSwarm(1, Screen, pictures);
        PutLanded(swarm, 0, {400, 300, 549, 411}, 0);  // 149 x 111
        // A landed period of zero is over at the next frame, so the first Frame takes off.
        swarm.Flies[0].StayTime = 0;
        Random_.Queue(2, 1);
        Random_.Queue(Screen.Height, 300);
        Frame(swarm);
        const TFlyRec& fly = swarm.Flies[0];
        ASSERT_EQ(fly.State, flyLeaving);
        EXPECT_EQ(fly.Image, fiGoL);
        ExpectPlace(fly, {400, 300, 149, 111});

        // The leave ends far from any screen edge, and only because of the size. The wait then
        // starts with a draw of 0, giving 5000 ms.
        Random_.Queue(20000, 0);
        Frame(swarm);
        EXPECT_EQ(fly.State, flyWaiting);
        EXPECT_EQ(swarm.Flies[0].WaitTime, 5000u);
        EXPECT_EQ(Random_.Left(), 0u);
    }
}

// The landed fly sits at (400, 300) drawn 80 x 60; the margin counts from its landed picture:
// 150 x 112 after arriving from the left, 140 x 100 after arriving from the right.
TEST_F(FlyTest, ChaseReachesFiftyPixelsAroundTheLandedPicture) {
    // After arriving from the left the landed picture is 150 x 112, so the chase area spans x
    // 350..600 and y 250..462 inclusive. After arriving from the right, 140 x 100 gives x up to
    // 590 and y up to 450. The 80 x 60 landing rectangle plays no part.
    const struct {
        std::int32_t ArrivalSide;
        TPoint Cursor;
        bool Chased;
    } cases[] = {
        {0, {350, 300}, true}, {0, {349, 300}, false},  // left
        {0, {400, 250}, true}, {0, {400, 249}, false},  // top
        {0, {600, 300}, true}, {0, {601, 300}, false},  // right: 400 + 150 + 50
        {0, {400, 462}, true}, {0, {400, 463}, false},  // bottom: 300 + 112 + 50
        {0, {350, 250}, true}, {0, {349, 249}, false},  // top-left corner
        {0, {600, 462}, true}, {0, {601, 463}, false},  // bottom-right corner
        {0, {440, 330}, true},                          // on the fly
        {1, {590, 300}, true}, {1, {591, 300}, false},  // right: 400 + 140 + 50
        {1, {400, 450}, true}, {1, {400, 451}, false},  // bottom: 300 + 100 + 50
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "side " << c.ArrivalSide << " cursor " << c.Cursor.X << "," << c.Cursor.Y);
        TFlySwarm swarm = MakeSwarm(1);
        PutLanded(swarm, 0, {400, 300, 480, 360}, c.ArrivalSide);
        Cursor_.Position = c.Cursor;
        const int callsBefore = Random_.Calls;
        // The chase only cuts the landed period to zero. It makes no draw and leaves the state
        // change to the update.
        swarm.ChaseFlies();
        EXPECT_EQ(swarm.Flies[0].StayTime, c.Chased ? 0u : 30000u);
        EXPECT_EQ(swarm.Flies[0].State, flyLanded);
        EXPECT_EQ(Random_.Calls, callsBefore);

        // The update of the same frame then finds the landed period over.
        if (c.Chased) {
            Random_.Queue(2, 0);
            Random_.Queue(Screen.Height, 0);
        }
        // Any advance of the clock now ends the zeroed period, so a chased fly takes off in this
        // update.
        Clock_.Time += 25;
        swarm.UpdateFlies();
        EXPECT_EQ(swarm.Flies[0].State, c.Chased ? flyLeaving : flyLanded);
        EXPECT_EQ(Random_.Left(), 0u);
    }
}

TEST_F(FlyTest, ChaseLeavesFliesThatAreNotLandedAlone) {
    for (const std::int32_t state :
         {std::int32_t{flyWaiting}, std::int32_t{flyArriving}, std::int32_t{flyLeaving}, 4, -1}) {
        SCOPED_TRACE(testing::Message() << "state " << state);
        TFlySwarm swarm = MakeSwarm(1);
        PutLanded(swarm, 0, {400, 300, 480, 360}, 0);
        swarm.Flies[0].State = static_cast<TFlyState>(state);
        swarm.Flies[0].StayTime = 12345;
        swarm.Flies[0].WaitTime = 23456;
        Cursor_.Position = {420, 320};
        swarm.ChaseFlies();
        EXPECT_EQ(swarm.Flies[0].StayTime, 12345u);
        EXPECT_EQ(swarm.Flies[0].WaitTime, 23456u);
    }
}

// The mouse test comes before the update, so a fly that lands under the cursor sits for the
// frame in which it lands and takes off in the next.
TEST_F(FlyTest, FlyLandingUnderTheCursorSitsOneFrame) {
    TFlySwarm swarm = MakeSwarm(1);
    EndWaiting(swarm, 0);
    QueueArrival(0, 280, 80, {{180, 280}});
    swarm.UpdateFlies();
    // (200, 300) lies inside the 80 x 60 rectangle at (180, 280) on which the fly lands. StepY is
    // 0 here, so Y stays 280 throughout.
    Cursor_.Position = {200, 300};
    for (int frame = 1; frame < 90; ++frame) {
        Frame(swarm);
    }
    ASSERT_EQ(swarm.Flies[0].State, flyArriving);

    // In frame 90 the chase runs while the fly is still arriving and does nothing. The update then
    // lands the fly and draws its landed period.
    Random_.Queue(20000, 0);
    Frame(swarm);
    EXPECT_EQ(swarm.Flies[0].State, flyLanded);

    // In frame 91 the chase finds the fly landed under the cursor and zeroes its period, so the
    // update takes off at once.
    Random_.Queue(2, 1);
    Random_.Queue(Screen.Height, 10);
    Frame(swarm);
    EXPECT_EQ(swarm.Flies[0].State, flyLeaving);
    EXPECT_EQ(Random_.Left(), 0u);
}

TEST_F(FlyTest, UnknownStatesAreSkipped) {
    for (const std::int32_t state : {4, 7, -1}) {
        SCOPED_TRACE(testing::Message() << "state " << state);
        TFlySwarm swarm = MakeSwarm(1);
        PutLanded(swarm, 0, {400, 300, 480, 360}, 0);
        swarm.Flies[0].State = static_cast<TFlyState>(state);
        // Zero periods would end any known state at once. An unchanged record and no draw
        // therefore show that both the chase and the update pass these states over.
        swarm.Flies[0].StayTime = 0;
        swarm.Flies[0].WaitTime = 0;
        const TFlyRec before = swarm.Flies[0];
        Cursor_.Position = {420, 320};
        Frame(swarm);
        EXPECT_TRUE(SameFly(swarm.Flies[0], before));
    }
    EXPECT_EQ(Random_.Calls, 0);
}

// On a screen this small every candidate corner is (80, 80), so a second fly can never find a
// free one while the first sits there. It must give up, hold no rectangle and wait again.
TEST_F(FlyTest, ArrivalWithNoFreeCornerWaitsAgain) {
    // On a screen of 200 x 150 or less the corner draws are over a range of zero or below, which
    // gives 0. On 201 x 151 the range is 1, whose only value is 0. Either way the corner is (80,
    // 80).
    const TSize screens[] = {{200, 150}, {201, 151}, {120, 90}, {1, 1}};
    for (const TSize screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.Width << "x" << screen.Height);
        // A seeded generator supplies the draws, because this test does not count how many corners
        // are tried before the fly gives up.
        TRandomGenerator generator(42);
        TFlySwarm swarm(Clock_, generator, Cursor_, screen, TestPictures());
        swarm.SetFlyCount(2);
        // Fly 0's 50 x 37 rectangle at (80, 80) overlaps any landing at that corner, since every
        // landing is at least 50 x 37.
        PutLanded(swarm, 0, {80, 80, 130, 117}, 0);
        swarm.Flies[1].StateTime = Clock_.Time - 5000;
        swarm.Flies[1].WaitTime = 5000;
        swarm.UpdateFlies();

        const TFlyRec& fly = swarm.Flies[1];
        EXPECT_EQ(fly.State, flyWaiting);
        EXPECT_EQ(fly.LandX, -300);
        EXPECT_EQ(fly.LandY, -300);
        EXPECT_EQ(swarm.Flies[1].StateTime, Clock_.Time);
        // The new wait is 5000 plus a draw below 20000.
        EXPECT_GE(swarm.Flies[1].WaitTime, 5000u);
        EXPECT_LT(swarm.Flies[1].WaitTime, 25000u);
        EXPECT_EQ(swarm.Flies[0].State, flyLanded);

        // Once the spot is free the fly lands there at its next arrival.
        swarm.Flies[0].LandX = swarm.Flies[0].LandY = -300;
        // Advancing by exactly the wait makes the fly due, because elapsed time equal to the
        // period counts as over.
        Clock_.Time += swarm.Flies[1].WaitTime;
        swarm.UpdateFlies();
        EXPECT_EQ(fly.State, flyArriving);
        EXPECT_EQ(fly.LandX, 80);
        EXPECT_EQ(fly.LandY, 80);
    }
}

// Rectangles are half-open, with Right and Bottom excluded. Sharing an edge or a corner is
// therefore no overlap, and a rectangle with zero or negative width or height overlaps nothing.
// Each case is checked both ways round, so the result must not depend on the order of the
// arguments.
TEST(RectsOverlap, NeedsAnIntersectionOfPositiveArea) {
    const struct {
        const char* Name;
        TRect A, B;
        bool Overlap;
    } cases[] = {
        {"identical", {10, 10, 20, 20}, {10, 10, 20, 20}, true},
        {"one pixel shared", {10, 10, 20, 20}, {19, 19, 30, 30}, true},
        {"contained", {10, 10, 50, 50}, {20, 20, 30, 30}, true},
        {"crossing", {10, 20, 50, 30}, {20, 10, 30, 50}, true},
        {"touching on the right", {10, 10, 20, 20}, {20, 10, 30, 20}, false},
        {"touching below", {10, 10, 20, 20}, {10, 20, 20, 30}, false},
        {"touching at a corner", {10, 10, 20, 20}, {20, 20, 30, 30}, false},
        {"apart", {10, 10, 20, 20}, {40, 40, 50, 50}, false},
        {"apart in x only", {10, 10, 20, 20}, {30, 10, 40, 20}, false},
        {"apart in y only", {10, 10, 20, 20}, {10, 30, 20, 40}, false},
        {"zero width inside", {10, 10, 50, 50}, {20, 20, 20, 30}, false},
        {"zero height inside", {10, 10, 50, 50}, {20, 20, 30, 20}, false},
        {"inverted inside", {10, 10, 50, 50}, {30, 30, 20, 20}, false},
        {"all zero at the origin", {0, 0, 0, 0}, {-10, -10, 10, 10}, false},
        {"taken-off corner", {-300, -300, -151, -189}, {80, 80, 229, 191}, false},
        {"negative coordinates", {-30, -30, -10, -10}, {-20, -20, 0, 0}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RectsOverlap(c.A, c.B), c.Overlap) << c.Name;
        EXPECT_EQ(RectsOverlap(c.B, c.A), c.Overlap) << c.Name << " (swapped)";
    }
}

TEST(RandomGenerator, NonPositiveRangesGiveZero) {
    TRandomGenerator generator(1);
    // Every draw over a range of zero or below must be 0, down to the most negative int32.
    for (const std::int32_t n : {0, -1, -200, std::numeric_limits<std::int32_t>::min()}) {
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(generator.Random(n), 0) << n;
        }
    }
}

TEST(RandomGenerator, StaysInRangeAndReachesBothEnds) {
    const std::int32_t ranges[] = {1,   2,     3,       7,
                                   100, 20000, 1 << 30, std::numeric_limits<std::int32_t>::max()};
    for (const std::int32_t n : ranges) {
        // Each range gets its own seed derived from it.
        TRandomGenerator generator(static_cast<std::uint64_t>(n) * 7919u);
        std::int32_t lowest = n;
        std::int32_t highest = -1;
        for (int i = 0; i < 20000; ++i) {
            const std::int32_t value = generator.Random(n);
            ASSERT_GE(value, 0) << n;
            ASSERT_LT(value, n) << n;
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        // Only ranges up to 100 are expected to be covered end to end by 20000 draws; the wider
        // ones are checked for bounds only.
        if (n <= 100) {
            EXPECT_EQ(lowest, 0) << n;
            EXPECT_EQ(highest, n - 1) << n;
        }
    }
}

// A crude check that the draws are spread evenly: with 100000 draws over 10 values each count
// lies well within 5 % of 10000 for any fair generator (the standard deviation is 95).
TEST(RandomGenerator, SpreadsDrawsEvenly) {
    // The seeds include 0 and all ones, the two ends of the 64-bit seed range.
    for (const std::uint64_t seed : {0ull, 1ull, 0xFFFFFFFFFFFFFFFFull}) {
        TRandomGenerator generator(seed);
        int counts[10] = {};
        for (int i = 0; i < 100000; ++i) {
            ++counts[generator.Random(10)];
        }
        for (int value = 0; value < 10; ++value) {
            // 500 is about 5.3 standard deviations, so a fair generator fails this only by rare
            // chance.
            EXPECT_NEAR(counts[value], 10000, 500) << "seed " << seed << " value " << value;
        }
    }
}

TEST(RandomGenerator, SameSeedSameDrawsOtherSeedOtherDraws) {
    // The seeds 12345 and 12346 differ by one. Over a million possible values, equal draws should
    // be rare, so more than 90 of the 100 must differ.
    TRandomGenerator a(12345), b(12345), c(12346);
    int differing = 0;
    for (int i = 0; i < 100; ++i) {
        const std::int32_t value = a.Random(1000000);
        EXPECT_EQ(value, b.Random(1000000));
        differing += value != c.Random(1000000) ? 1 : 0;
    }
    EXPECT_GT(differing, 90);
}

}  // namespace
