// pikora-sim: the full-screen run's flies and frame pacing on a virtual clock, without a window;
// with --desktop the whole saver on the software device.
// Usage and output: sim_options.h and simulation.h.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "picture_simulation.h"
#include "sim_options.h"
#include "simulation.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const TSimParseResult parsed = ParseSimOptions(arguments);
    if (!parsed.Ok) {
        std::fprintf(stderr, "pikora-sim: %s\n", parsed.Error.c_str());
        return 2;
    }
    std::ios::sync_with_stdio(false);
    if (parsed.Options.Desktop) {
        const int status = RunPictureSimulation(parsed.Options, std::cout, std::cerr);
        std::cout.flush();
        return status != 0 ? status : (std::cout.good() ? 0 : 1);
    }
    RunSimulation(parsed.Options, std::cout);
    std::cout.flush();
    return std::cout.good() ? 0 : 1;
}
