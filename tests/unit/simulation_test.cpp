/*
 * Drives TSimulation frame by frame and checks the fly cycle. Each fly steps from waiting to
 * arriving, landed, leaving and back to waiting, and landing rectangles stay inside screen margins
 * without overlapping. The Counts counters must equal the transitions seen, and each frame lasts
 * 25 ms of virtual time. Options builds the options from a screen, a seed and a fly count, using
 * the drawn picture sizes. Further tests cover cursor moves onto a landed fly, a screen too small
 * for all flies, the exact trace line text, and RunSimulation printing either the trace or one
 * summary line.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fly_pictures.h"
#include "geometry.h"
#include "simulation.h"

namespace {

TSimOptions Options(TSize Screen, std::uint64_t Seed, std::int32_t Flies) {
    TSimOptions options;
    options.Screen = Screen;
    options.Seed = Seed;
    options.FlyCount = Flies;
    options.Pictures = DrawnFlyPictureSizes;
    return options;
}

// The rectangle is only meaningful while HoldsRectangle is true, because a leaving fly's landing
// corner is parked off screen.
TRect LandingRect(const TFlyRec& Fly) {
    return {Fly.LandX, Fly.LandY, Fly.LandX + Fly.LandWidth, Fly.LandY + Fly.LandHeight};
}

// Waiting and leaving flies hold no landing place, so only arriving and landed flies are checked
// for bounds and overlap.
bool HoldsRectangle(const TFlyRec& Fly) {
    return Fly.State == flyArriving || Fly.State == flyLanded;
}

// Five flies on 1024 x 768 for 200 s of virtual time: long enough for every fly to go round
// its cycle at least once whatever the draws. The rules checked on every frame are the ones
// that hold however the draws fall.
TEST(Simulation, FliesKeepTheirRulesOnEveryFrame) {
    constexpr TSize Screen{1024, 768};
    constexpr int Frames = 8000;
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TSimulation simulation(Options(Screen, seed, 5));
        const std::vector<TFly>& flies = simulation.Swarm().Flies;
        ASSERT_EQ(flies.size(), 5u);
        // previous starts at 0, so every fly is taken to begin the run in state 0, and the step
        // check applies from frame 1.
        std::array<std::int32_t, 5> previous{};
        std::array<std::array<std::int64_t, 4>, 5>
            seen{};  // transitions out of each state, per fly

        for (int frame = 1; frame <= Frames; ++frame) {
            simulation.NextFrame();
            ASSERT_EQ(simulation.FrameNumber(), frame);
            // Frame n starts at 25 * n ms, so frame 8000 starts at 200000 ms.
            ASSERT_EQ(simulation.FrameStartMs(), 25u * static_cast<std::uint32_t>(frame));

            for (std::size_t i = 0; i < flies.size(); ++i) {
                const TFlyRec& fly = flies[i];
                SCOPED_TRACE(testing::Message() << "frame " << frame << " fly " << i);
                ASSERT_GE(fly.State, flyWaiting);
                ASSERT_LE(fly.State, flyLeaving);
                // At most one state on per frame, always round the cycle.
                if (fly.State != previous[i]) {
                    // A change must be exactly one step modulo 4, so leaving (3) goes back to 0.
                    // seen counts the exit from the earlier state.
                    ASSERT_EQ(fly.State, (previous[i] + 1) % 4);
                    ++seen[i][previous[i]];
                }
                previous[i] = fly.State;

                if (HoldsRectangle(fly)) {
                    // X runs from 80 to width - 121 and Y from 80 to height - 71. Width runs from
                    // 50 to 149, and height is three quarters of the width by integer division, so
                    // width 149 gives height 111.
                    EXPECT_GE(fly.LandX, 80);
                    EXPECT_LE(fly.LandX, Screen.Width - 121);
                    EXPECT_GE(fly.LandY, 80);
                    EXPECT_LE(fly.LandY, Screen.Height - 71);
                    EXPECT_GE(fly.LandWidth, 50);
                    EXPECT_LE(fly.LandWidth, 149);
                    EXPECT_EQ(fly.LandHeight, fly.LandWidth * 3 / 4);
                }
                if (fly.State == flyLanded) {
                    // A landed fly covers its landing rectangle exactly and faces by Side: fiStopR
                    // for side 0, otherwise fiStopL.
                    EXPECT_EQ(fly.X, fly.LandX);
                    EXPECT_EQ(fly.Y, fly.LandY);
                    EXPECT_EQ(fly.Width, fly.LandWidth);
                    EXPECT_EQ(fly.Height, fly.LandHeight);
                    EXPECT_EQ(fly.Image, fly.Side == 0 ? fiStopR : fiStopL);
                }
                if (fly.State == flyLeaving) {
                    // A leaving fly's landing corner is parked at (-300, -300).
                    EXPECT_EQ(fly.LandX, -300);
                    EXPECT_EQ(fly.LandY, -300);
                }
                // Each pair is checked once, with j after i, and only while both flies hold a
                // landing place.
                for (std::size_t j = i + 1; j < flies.size(); ++j) {
                    if (HoldsRectangle(fly) && HoldsRectangle(flies[j])) {
                        EXPECT_FALSE(RectsOverlap(LandingRect(fly), LandingRect(flies[j])))
                            << "with fly " << j;
                    }
                }
            }
            // Returning at the first failing frame keeps one broken rule from being reported on
            // every later frame, and it also skips the remaining seeds.
            if (testing::Test::HasFailure()) {
                return;
            }
        }

        // Exits from waiting are arrivals, exits from arriving are landings, exits from landed are
        // take-offs and exits from leaving are returns. Their sums over all flies must equal the
        // simulation's counters.
        TSimCounts observed;
        for (std::size_t i = 0; i < flies.size(); ++i) {
            for (int state = flyWaiting; state <= flyLeaving; ++state) {
                EXPECT_GT(seen[i][state], 0) << "fly " << i << " never left state " << state;
            }
            observed.Arrivals += seen[i][flyWaiting];
            observed.Landings += seen[i][flyArriving];
            observed.TakeOffs += seen[i][flyLanded];
            observed.Returns += seen[i][flyLeaving];
        }
        const TSimCounts& counts = simulation.Counts();
        EXPECT_EQ(counts.Arrivals, observed.Arrivals);
        EXPECT_EQ(counts.Landings, observed.Landings);
        EXPECT_EQ(counts.TakeOffs, observed.TakeOffs);
        EXPECT_EQ(counts.Returns, observed.Returns);
        EXPECT_EQ(counts.Chases, 0);  // the cursor stays at (0, 0), out of every fly's reach
        EXPECT_EQ(counts.NoFreeCorner, 0);
    }
}

// Two runs with the same seed agree until the cursor moves in one of them: placed on a fly
// from the frame after it landed, it sends that fly off in that frame.
TEST(Simulation, CursorMovesFromItsFrameOn) {
    const TSimOptions quiet = Options({800, 600}, 99, 3);
    TSimulation first(quiet);
    std::size_t landed = 0;
    bool found = false;
    // Steps until some fly is landed, giving up at frame 4000. The inner loop stops at the first
    // landed fly, so landed ends as that fly's index.
    while (!found) {
        first.NextFrame();
        ASSERT_LT(first.FrameNumber(), 4000) << "no fly landed";
        for (std::size_t i = 0; i < first.Swarm().Flies.size() && !found; ++i) {
            found = first.Swarm().Flies[i].State == flyLanded;
            landed = i;
        }
    }
    const std::int64_t landingFrame = first.FrameNumber();
    // Copied so the position stays fixed while first keeps running.
    const TFlyRec fly = first.Swarm().Flies[landed];

    TSimOptions chasing = quiet;
    // All three moves fall in the frame after the landing, two of them on or near the fly, yet
    // Chases must come out as exactly 1.
    chasing.CursorMoves = {{{fly.X + 10, fly.Y + 10}, landingFrame + 1},
                           {{0, 0}, landingFrame + 1},
                           {{fly.X, fly.Y}, landingFrame + 1}};
    TSimulation second(chasing);
    // Same options and seed, so second reaches the same landed state by the same frame before any
    // cursor move applies.
    while (second.FrameNumber() < landingFrame) {
        second.NextFrame();
    }
    EXPECT_EQ(second.Swarm().Flies[landed].State, flyLanded);
    first.NextFrame();
    second.NextFrame();
    EXPECT_EQ(first.Swarm().Flies[landed].State, flyLanded);
    EXPECT_EQ(second.Swarm().Flies[landed].State, flyLeaving);
    EXPECT_EQ(first.Counts().Chases, 0);
    EXPECT_EQ(second.Counts().Chases, 1);
}

// A screen too small for two landing places: every later arrival gives up and waits again.
TEST(Simulation, TinyScreenKeepsRunning) {
    TSimulation simulation(Options({200, 150}, 5, 3));
    for (int frame = 0; frame < 6000; ++frame) {
        simulation.NextFrame();
    }
    // Both counters must grow: some arrivals land, while others find no free corner, and the run
    // carries on.
    EXPECT_GT(simulation.Counts().Landings, 0);
    EXPECT_GT(simulation.Counts().NoFreeCorner, 0);
}

TEST(Simulation, TraceLineHasTheAgreedShape) {
    TFlyRec fly{};
    fly.State = flyLeaving;
    fly.X = -12;
    fly.Y = 340;
    fly.Width = 101;
    fly.Height = 76;
    fly.Side = 1;
    fly.LandX = -300;
    fly.LandY = -300;
    fly.LandWidth = 149;
    fly.LandHeight = 111;
    // FormatTraceLine takes the frame, the ms, the fly index and the record, and prints the keys
    // in this fixed order with no spaces. Fields not set above stay zero from the value
    // initialisation.
    EXPECT_EQ(FormatTraceLine(1234, 30850, 4, fly),
              "{\"frame\":1234,\"ms\":30850,\"fly\":4,\"state\":3,\"x\":-12,\"y\":340,"
              "\"w\":101,\"h\":76,\"side\":1,\"landX\":-300,\"landY\":-300,\"landW\":149,"
              "\"landH\":111}");
}

// The trace has one line per frame and fly that is not waiting, in frame and fly order; without
// it the run prints one summary line.
TEST(Simulation, RunPrintsTheTraceOrOneSummary) {
    TSimOptions options = Options({1024, 768}, 4, 5);
    options.Frames = 1500;

    // expected is built by stepping a second simulation with the same options and writing one line
    // per non-waiting fly after each frame. The trace must match this byte for byte.
    std::ostringstream expected;
    TSimulation reference(options);
    for (int frame = 0; frame < options.Frames; ++frame) {
        reference.NextFrame();
        for (std::size_t i = 0; i < reference.Swarm().Flies.size(); ++i) {
            const TFlyRec& fly = reference.Swarm().Flies[i];
            if (fly.State != flyWaiting) {
                expected << FormatTraceLine(reference.FrameNumber(), reference.FrameStartMs(),
                                            static_cast<std::int32_t>(i), fly)
                         << '\n';
            }
        }
    }
    // Guards against comparing two empty outputs in case no fly ever left waiting within 1500
    // frames.
    ASSERT_GT(reference.Counts().Arrivals, 0);

    options.Trace = true;
    std::ostringstream trace;
    RunSimulation(options, trace);
    EXPECT_EQ(trace.str(), expected.str());

    options.Trace = false;
    std::ostringstream summary;
    RunSimulation(options, summary);
    EXPECT_EQ(summary.str(), FormatSummaryLine(reference) + "\n");
    // The summary starts with frames, ms and flies: 1500 frames of 25 ms give 37500.
    EXPECT_EQ(summary.str().rfind("{\"frames\":1500,\"ms\":37500,\"flies\":5,", 0), 0u)
        << summary.str();
}

}  // namespace
