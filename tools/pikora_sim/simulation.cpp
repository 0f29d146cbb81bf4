#include "simulation.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "path_text.h"
#include "saver_settings.h"
#include "settings_line.h"

TSimulation::TSimulation(const TSimOptions& Options)
    : Random_(Options.Seed),
      Swarm_(Clock_, Random_, Cursor_, SimMonitorLayout(Options), Options.Pictures),
      CursorMoves_(Options.CursorMoves) {
    // Moves take effect by frame; among moves for the same frame the last one given wins.
    std::stable_sort(
        CursorMoves_.begin(), CursorMoves_.end(),
        [](const TCursorMove& A, const TCursorMove& B) { return A.FromFrame < B.FromFrame; });
    // The set-up of the saver window, at 0 ms: size the arrays, then start every waiting period.
    Swarm_.SetFlyCount(Options.FlyCount);
    Swarm_.StartFlyTimers();
    StateBefore_.resize(Swarm_.Flies.size());
    StateTimeBefore_.resize(Swarm_.Flies.size());
    StayTimeBefore_.resize(Swarm_.Flies.size());
}

void TSimulation::NextFrame() {
    bool done = false;
    while (!Loop_.Idle([this] { RunFrame(); }, done)) {
        ++Clock_.Time;  // one turn of the message loop
    }
}

void TSimulation::RunFrame() {
    ++FrameNumber_;
    while (NextCursorMove_ < CursorMoves_.size() &&
           CursorMoves_[NextCursorMove_].FromFrame <= FrameNumber_) {
        Cursor_.Position = CursorMoves_[NextCursorMove_++].Position;
    }
    for (size_t i = 0; i < Swarm_.Flies.size(); ++i) {
        StateBefore_[i] = Swarm_.Flies[i].State;
        StateTimeBefore_[i] = Swarm_.FlyStateTime[i];
        StayTimeBefore_[i] = Swarm_.FlyStayTime[i];
    }
    Swarm_.ChaseFlies();
    Swarm_.UpdateFlies();
    for (size_t i = 0; i < Swarm_.Flies.size(); ++i) {
        CountChange(i);
    }
}

void TSimulation::CountChange(size_t Index) {
    const int32_t before = StateBefore_[Index];
    const int32_t after = Swarm_.Flies[Index].State;
    if (before == flyWaiting && after == flyWaiting &&
        Swarm_.FlyStateTime[Index] != StateTimeBefore_[Index]) {
        ++Counts_.NoFreeCorner;  // a new waiting period without leaving the state
    } else if (before == flyWaiting && after == flyArriving) {
        ++Counts_.Arrivals;
    } else if (before == flyArriving && after == flyLanded) {
        ++Counts_.Landings;
    } else if (before == flyLanded && after == flyLeaving) {
        ++Counts_.TakeOffs;
        // Only ChaseFlies ends a landed period before its time.
        if (ElapsedMs(Clock_.Time, StateTimeBefore_[Index]) < StayTimeBefore_[Index]) {
            ++Counts_.Chases;
        }
    } else if (before == flyLeaving && after == flyWaiting) {
        ++Counts_.Returns;
    }
}

std::string FormatTraceLine(int64_t Frame, uint32_t Ms, int32_t Index, const TFlyRec& Fly) {
    char line[320];
    std::snprintf(line, sizeof line,
                  "{\"frame\":%" PRId64 ",\"ms\":%" PRIu32 ",\"fly\":%" PRId32 ",\"state\":%" PRId32
                  ",\"x\":%" PRId32 ",\"y\":%" PRId32 ",\"w\":%" PRId32 ",\"h\":%" PRId32
                  ",\"side\":%" PRId32 ",\"landX\":%" PRId32 ",\"landY\":%" PRId32
                  ",\"landW\":%" PRId32 ",\"landH\":%" PRId32 "}",
                  Frame, Ms, Index, Fly.State, Fly.X, Fly.Y, Fly.Width, Fly.Height, Fly.Side,
                  Fly.LandX, Fly.LandY, Fly.LandWidth, Fly.LandHeight);
    return line;
}

void WriteTraceLines(std::ostream& Out, int64_t Frame, uint32_t Ms,
                     const std::vector<TFlyRec>& Flies) {
    for (size_t i = 0; i < Flies.size(); ++i) {
        if (Flies[i].State != flyWaiting) {
            Out << FormatTraceLine(Frame, Ms, static_cast<int32_t>(i), Flies[i]) << '\n';
        }
    }
}

std::string FormatSummaryLine(const TSimulation& Simulation) {
    const TSimCounts& counts = Simulation.Counts();
    char line[400];
    std::snprintf(line, sizeof line,
                  "{\"frames\":%" PRId64 ",\"ms\":%" PRIu32 ",\"flies\":%" PRId32
                  ",\"arrivals\":%" PRId64 ",\"landings\":%" PRId64 ",\"chases\":%" PRId64
                  ",\"takeOffs\":%" PRId64 ",\"returns\":%" PRId64 ",\"noFreeCorner\":%" PRId64 "}",
                  Simulation.FrameNumber(), Simulation.FrameStartMs(),
                  Simulation.Swarm().FlyCount(), counts.Arrivals, counts.Landings, counts.Chases,
                  counts.TakeOffs, counts.Returns, counts.NoFreeCorner);
    return line;
}

void RunSimulation(const TSimOptions& Options, std::ostream& Out) {
    TSimOptions options = Options;
    if (Options.DataFolder) {
        const TSaverSettings settings = ReadSaverSettings(PathFromUtf8(*Options.DataFolder));
        Out << FormatSettingsLine(settings) << '\n';
        if (!Options.FlyCountGiven) {
            options.FlyCount = settings.FlyCount;
        }
    }
    TSimulation simulation(options);
    for (int64_t frame = 0; frame < Options.Frames; ++frame) {
        simulation.NextFrame();
        if (Options.Trace) {
            WriteTraceLines(Out, simulation.FrameNumber(), simulation.FrameStartMs(),
                            simulation.Swarm().Flies);
        }
    }
    if (!Options.Trace) {
        Out << FormatSummaryLine(simulation) << '\n';
    }
}
