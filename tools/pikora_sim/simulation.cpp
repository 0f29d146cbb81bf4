#include "simulation.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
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
    Before_.resize(Swarm_.Flies.size());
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
    std::copy(Swarm_.Flies.begin(), Swarm_.Flies.end(), Before_.begin());
    Swarm_.ChaseFlies();
    Swarm_.UpdateFlies();
    for (std::size_t i = 0; i < Swarm_.Flies.size(); ++i) {
        CountChange(i);
    }
}

void TSimulation::CountChange(std::size_t Index) {
    const TFly& was = Before_[Index];
    const TFly& is = Swarm_.Flies[Index];
    if (was.State == flyWaiting && is.State == flyWaiting && is.StateTime != was.StateTime) {
        ++Counts_.NoFreeCorner;  // a new waiting period without leaving the state
    } else if (was.State == flyWaiting && is.State == flyArriving) {
        ++Counts_.Arrivals;
    } else if (was.State == flyArriving && is.State == flyLanded) {
        ++Counts_.Landings;
    } else if (was.State == flyLanded && is.State == flyLeaving) {
        ++Counts_.TakeOffs;
        // Only ChaseFlies ends a landed period before its time.
        if (ElapsedMs(Clock_.Time, was.StateTime) < was.StayTime) {
            ++Counts_.Chases;
        }
    } else if (was.State == flyLeaving && is.State == flyWaiting) {
        ++Counts_.Returns;
    }
}

std::string FormatTraceLine(std::int64_t Frame, std::uint32_t Ms, std::int32_t Index,
                            const TFlyRec& Fly) {
    char line[320];
    std::snprintf(line, sizeof line,
                  "{\"frame\":%" PRId64 ",\"ms\":%" PRIu32 ",\"fly\":%" PRId32 ",\"state\":%" PRId32
                  ",\"x\":%" PRId32 ",\"y\":%" PRId32 ",\"w\":%" PRId32 ",\"h\":%" PRId32
                  ",\"side\":%" PRId32 ",\"landX\":%" PRId32 ",\"landY\":%" PRId32
                  ",\"landW\":%" PRId32 ",\"landH\":%" PRId32 "}",
                  Frame, Ms, Index, static_cast<std::int32_t>(Fly.State), Fly.X, Fly.Y, Fly.Width,
                  Fly.Height, Fly.Side, Fly.LandX, Fly.LandY, Fly.LandWidth, Fly.LandHeight);
    return line;
}

void WriteTraceLines(std::ostream& Out, std::int64_t Frame, std::uint32_t Ms,
                     const std::vector<TFly>& Flies) {
    for (std::size_t i = 0; i < Flies.size(); ++i) {
        if (Flies[i].State != flyWaiting) {
            Out << FormatTraceLine(Frame, Ms, static_cast<std::int32_t>(i), Flies[i]) << '\n';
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
    for (std::int64_t frame = 0; frame < Options.Frames; ++frame) {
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
