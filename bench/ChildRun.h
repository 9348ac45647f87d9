#pragma once

#include <string>
#include <vector>

// What a run of this same program, started afresh, printed and used.
struct SelfRun {
    bool Ok = false;  // it exited with 0
    std::string Output;
    double PeakMiB = 0;  // its peak resident size, its own and nobody else's
};

// Runs /proc/self/exe with argv[0] and args, reading its standard output to the end.
SelfRun RunSelf(const char* argv0, const std::vector<std::string>& args);
