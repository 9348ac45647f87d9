#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/PcmSamples.h"

// Where sound repeats sample for sample: rips are digital copies, so the exact loop is there
// to be found, to the frame.

// The lags, longest first, at which each stretch of `length` frames starting at one of `places`
// in x recurs bit for bit earlier in x, no closer than minLag. Stretches that are silent or
// hold one value throughout are left out: they recur anywhere.
std::vector<int64_t> ExactRecurrences(std::span<const float> x, const std::vector<int64_t>& places, int64_t length,
                                      int64_t minLag);

// Frames u from Start to End (not included) at which x[u] equals x[u - lag] within a tolerance.
struct ExactRun {
    int64_t Start = 0;
    int64_t End = 0;
    int64_t Sounding = 0;  // the frames in it that are not silent: what the repeat explains
};

// Of the runs of frames equal to their copy a lag earlier within tolerance that reach into
// [searchFrom, searchTo), the one with the most sounding frames (louder than `silence`),
// followed back as far as it holds; none when no run has minSounding of them.
std::optional<ExactRun> LongestExactRun(std::span<const float> x, int64_t lag, int64_t searchFrom, int64_t searchTo,
                                        float tolerance, float silence, int64_t minSounding);

// Whether the frames of two stretches of raw bytes are the same, channel by channel: byte for
// byte when tolerance is 0, else each sample within tolerance on the ±1 scale.
bool SameFrames(std::span<const char> a, std::span<const char> b, PcmLayout layout, double tolerance);
