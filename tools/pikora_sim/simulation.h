#pragma once
// The full-screen run's fly logic and frame loop on a virtual clock, without a window.
//
// The clock starts at 0 ms, where the flies are set up. Each idle turn that runs no frame costs
// 1 ms (the message loop's turn) and a sleep costs its length, so with frames that take no time
// they run at 25, 50, 75 ... ms. A frame is ChaseFlies then UpdateFlies.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "fly.h"
#include "frame_loop.h"
#include "random_generator.h"
#include "saver_environment.h"
#include "sim_options.h"
#include "virtual_world.h"

// What happened to the flies so far, counted per fly and transition.
struct TSimCounts {
    std::int64_t Arrivals = 0;      // waiting -> arriving
    std::int64_t Landings = 0;      // arriving -> landed
    std::int64_t Chases = 0;        // landed periods cut short by the cursor
    std::int64_t TakeOffs = 0;      // landed -> leaving
    std::int64_t Returns = 0;       // leaving -> waiting
    std::int64_t NoFreeCorner = 0;  // arrivals given up for want of a free landing corner
};

class TSimulation {
  public:
    explicit TSimulation(const TSimOptions& Options);
    TSimulation(const TSimulation&) = delete;
    TSimulation& operator=(const TSimulation&) = delete;

    // Runs idle turns until one frame has run.
    void NextFrame();

    const TFlySwarm& Swarm() const { return Swarm_; }
    std::int64_t FrameNumber() const { return FrameNumber_; }  // of the last frame, from 1
    std::uint32_t FrameStartMs() const { return Loop_.LastFrameTime; }
    const TSimCounts& Counts() const { return Counts_; }

  private:
    void RunFrame();
    void CountChange(std::size_t Index);

    TVirtualClock Clock_;
    TVirtualSleeper Sleeper_{Clock_};
    TVirtualCursor Cursor_;
    TRandomGenerator Random_;
    TFlySwarm Swarm_;
    TFrameLoop Loop_{Clock_, Sleeper_};
    std::vector<TCursorMove> CursorMoves_;  // by frame, in the order given within a frame
    std::size_t NextCursorMove_ = 0;
    std::int64_t FrameNumber_ = 0;
    TSimCounts Counts_;
    // The flies as the frame found them, kept between frames so that counting allocates
    // nothing once running.
    std::vector<TFly> Before_;
};

// {"frame":F,"ms":T,"fly":I,"state":S,"x":X,"y":Y,"w":W,"h":H,"side":D,"landX":LX,...}
std::string FormatTraceLine(std::int64_t Frame, std::uint32_t Ms, std::int32_t Index,
                            const TFlyRec& Fly);

// A trace line for every fly that is not waiting, after frame Frame that began at Ms.
void WriteTraceLines(std::ostream& Out, std::int64_t Frame, std::uint32_t Ms,
                     const std::vector<TFly>& Flies);
// {"frames":N,"ms":T,"flies":F,"arrivals":A,...}: ms is the start of the last frame.
std::string FormatSummaryLine(const TSimulation& Simulation);

// Runs Options.Frames frames; with Options.Trace writes a trace line for every fly that is not
// waiting after each frame, otherwise one summary line at the end. With Options.DataFolder it
// first reads the settings there and writes their line (settings_line.h).
void RunSimulation(const TSimOptions& Options, std::ostream& Out);
