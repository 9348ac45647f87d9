#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

// The lowest and highest level of one channel over some frames; empty over none.
struct PeakPair {
    int16_t Min = std::numeric_limits<int16_t>::max();
    int16_t Max = std::numeric_limits<int16_t>::min();

    bool Empty() const { return Min > Max; }
    void Take(PeakPair other) {
        Min = std::min(Min, other.Min);
        Max = std::max(Max, other.Max);
    }
    bool operator==(const PeakPair&) const = default;
};

// The pairs of an input cut into units of Grain frames (the last unit ends with the input):
// unit u of channel c at [u * channels + c].
struct PeakLevel {
    int64_t Grain = 1;
    std::vector<PeakPair> Pairs;
};

// The next level up: ratio units of level folded into one.
PeakLevel Coarser(const PeakLevel& level, int32_t channels, int64_t ratio);

struct FrameSpan {
    int64_t Begin = 0;
    int64_t End = 0;  // not included; Begin when the span is empty

    bool operator==(const FrameSpan&) const = default;
};

// The frames column `column` stands for when frames [first, first + count) are spread over
// pixels columns from units of grain frames. Its ideal span runs from
// first + floor(column * count / pixels) to where the next column's begins; the edges are
// rounded up to whole units, and a column in which no unit begins takes the unit its ideal
// span begins in, when that frame is in the input. So the columns share out the frames, none
// twice, whenever a unit is no wider than a column. Clipped to the input's frames.
FrameSpan ColumnSpan(int64_t first, int64_t count, int32_t pixels, int32_t column, int64_t grain, int64_t frames);

// What a view draws: a pair per column and channel.
enum class PeakQuality {
    Missing,  // nothing known yet: every pair empty
    Sampled,  // from the quick overview: the pairs of a few frames of each unit
    Exact,    // the pairs of every frame each column stands for
};

struct PeakColumns {
    PeakQuality Quality = PeakQuality::Missing;
    int64_t Grain = 1;  // the unit the columns were folded from: 1 when read frame by frame
    int32_t Channels = 0;
    std::vector<PeakPair> Pairs;  // column j, channel c at [j * Channels + c]

    PeakPair At(int32_t column, int32_t channel) const {
        return Pairs[static_cast<size_t>(column) * static_cast<size_t>(Channels) + static_cast<size_t>(channel)];
    }
};

// The columns of a view folded from level's units (ColumnSpan); frames is the input's count.
PeakColumns ColumnsFromLevel(const PeakLevel& level, int32_t channels, int64_t frames, int64_t first, int64_t count,
                             int32_t pixels, PeakQuality quality);
