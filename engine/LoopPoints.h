#pragma once

#include <cstdint>

// Where the loop of a written file begins and how long it runs, in sample frames of the
// output: the first frame of the first loop pass, and the loop's length.
struct LoopPoints {
    int64_t StartFrame = 0;
    int64_t LengthFrames = 0;

    bool operator==(const LoopPoints&) const = default;
};
