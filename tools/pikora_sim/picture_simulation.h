#pragma once
// The simulator's picture mode: the whole saver (TFlyScreen) on the software device over a
// desktop picture, with the real fly archive beside the simulator and the frame loop on the
// virtual clock. Frames can be saved as PNG files, keys typed, the device lost.
//
// Output: with --trace the trace lines of the fly simulation after every frame;
// {"frame":F,"ended":true} when a key ends the saver (the run stops after that frame); and at
// the end {"frames":N,"ms":T,"flies":F,"pngs":P,"ended":E}.
// Frames 1, 1 + K, 1 + 2K ... are written as OUT/frame-NNNNNN.png when presented.

#include <ostream>

#include "sim_options.h"

// Returns the process's exit status: 0, or 2 with one line on Err when the desktop picture or
// the fly archive cannot be read.
int RunPictureSimulation(const TSimOptions& Options, std::ostream& Out, std::ostream& Err);
