/*
 * Turns a data line's fields, counted in units, into byte positions through 64-bit arithmetic, and
 * returns them only when all four fit in 32 bits.
 */
#include "tasks/DataLinePlacement.h"

#include <limits>

namespace {

bool Fits32(int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

}  // namespace

std::optional<Placement> PlaceDataLine(const DataLine& line, const RunnerFlags& flags, int32_t prevEnd,
                                       int32_t unitSize) {
    const int64_t unit = unitSize;
    int64_t base = int64_t{line.Start} + prevEnd / unit;  // the quotient truncates toward zero
    const int64_t start = base * unit;
    // The start is worked out already, so this touches only the other three: with base 10, unit 4
    // and End 5, the end is 60 when relative and 20 otherwise.
    if (!flags.RelativeToStart) base = 0;
    auto place = [&](int32_t field) { return field < 0 ? int64_t{-1} : (base + field) * unit; };
    const int64_t end = place(line.End), loopStart = place(line.LoopStart), loopEnd = place(line.LoopEnd);
    if (!Fits32(start) || !Fits32(end) || !Fits32(loopStart) || !Fits32(loopEnd)) return std::nullopt;
    return Placement{static_cast<int32_t>(start), static_cast<int32_t>(end), static_cast<int32_t>(loopStart),
                     static_cast<int32_t>(loopEnd)};
}
