#pragma once

#include <cstdint>
#include <optional>

#include "tasks/TaskLine.h"

// What the type lines seen so far in a run have switched on; none is ever switched off.
struct RunnerFlags {
    bool BlockUnits = false;         // numbers count in sample frames of the unit size
    bool RelativeToStart = false;    // end, loop start and loop end count from the line's start
    bool ChainFromPrevious = false;  // the start counts from the end of the previous data line
};

// The four positions a data line writes, in bytes.
struct Placement {
    int32_t Start = 0;
    int32_t End = 0;
    int32_t LoopStart = 0;
    int32_t LoopEnd = 0;
};

// Works out a data line's positions from its fields, the flags, the previous line's end
// and the unit size (not 0). A negative end, loop start or loop end stays -1, for the
// extraction to resolve. Empty when a position does not fit in 32 bits.
std::optional<Placement> PlaceDataLine(const DataLine& line, const RunnerFlags& flags, int32_t prevEnd,
                                       int32_t unitSize);
