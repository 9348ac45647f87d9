/*
 * Folds min/max pairs into coarser units, either the next level of a pyramid or the pixel columns
 * of a view. Coarser and ColumnsFromLevel share FoldUnits, which widens pairs that start out
 * empty, so a target that receives no unit stays empty. ColumnSpan decides which frames a column
 * stands for and hands them back cut at unit edges, which ColumnsFromLevel turns back into unit
 * numbers.
 */
#include "engine/PeakLevel.h"

#include "engine/Rounding.h"

namespace {

// Folds units [from, to) of level into out, one pair per channel.
void FoldUnits(const PeakLevel& level, int32_t channels, int64_t from, int64_t to, PeakPair* out) {
    const auto c = static_cast<size_t>(channels);
    for (auto u = static_cast<size_t>(from); u < static_cast<size_t>(to); ++u) {
        for (size_t ch = 0; ch < c; ++ch) out[ch].Take(level.Pairs[u * c + ch]);
    }
}

}  // namespace

PeakLevel Coarser(const PeakLevel& level, int32_t channels, int64_t ratio) {
    const auto units = static_cast<int64_t>(level.Pairs.size()) / channels;
    PeakLevel up{level.Grain * ratio, {}};
    up.Pairs.resize(static_cast<size_t>(CeilDiv(units, ratio) * channels));
    // The last unit may fold fewer than ratio units: 10 units at ratio 4 give [0, 4), [4, 8) and
    // [8, 10).
    for (int64_t u = 0; u * ratio < units; ++u) {
        FoldUnits(level, channels, u * ratio, std::min(units, (u + 1) * ratio), &up.Pairs[static_cast<size_t>(u * channels)]);
    }
    return up;
}

FrameSpan ColumnSpan(int64_t first, int64_t count, int32_t pixels, int32_t column, int64_t grain, int64_t frames) {
    const int64_t begin = first + MulDivFloor(column, count, pixels);
    const int64_t end = first + MulDivFloor(int64_t{column} + 1, count, pixels);
    int64_t u0 = CeilDiv(begin, grain), u1 = CeilDiv(end, grain);
    // No unit begins inside the column. With grain 512, a column over frames 100 to 300 rounds
    // both edges up to unit 1, so it takes unit 0, which holds frame 100.
    if (u0 == u1) {
        if (begin < 0 || begin >= frames) {
            const int64_t outside = std::clamp<int64_t>(begin, 0, frames);
            return {outside, outside};
        }
        u0 = FloorDiv(begin, grain);
        u1 = u0 + 1;
    }
    const int64_t units = CeilDiv(frames, grain);
    u0 = std::clamp<int64_t>(u0, 0, units);
    u1 = std::clamp<int64_t>(u1, u0, units);
    return {std::min(u0 * grain, frames), std::min(u1 * grain, frames)};
}

PeakColumns ColumnsFromLevel(const PeakLevel& level, int32_t channels, int64_t frames, int64_t first, int64_t count,
                             int32_t pixels, PeakQuality quality) {
    PeakColumns columns{quality, level.Grain, channels, {}};
    columns.Pairs.resize(static_cast<size_t>(pixels) * static_cast<size_t>(channels));
    for (int32_t j = 0; j < pixels; ++j) {
        const FrameSpan span = ColumnSpan(first, count, pixels, j, level.Grain, frames);
        if (span.End == span.Begin) continue;
        // Begin of a non-empty span is a multiple of the grain, so it divides exactly; End may be
        // the input's end inside a short last unit, hence the rounding up.
        FoldUnits(level, channels, span.Begin / level.Grain, CeilDiv(span.End, level.Grain),
                  &columns.Pairs[static_cast<size_t>(j) * static_cast<size_t>(channels)]);
    }
    return columns;
}
