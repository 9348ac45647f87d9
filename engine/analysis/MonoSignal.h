#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "PcmSamples.h"

// Raw frames as the loop analyses see them: the mean of the channels at the full rate, and
// the same decimated for a quick first look.
struct MonoSignal {
    static constexpr int64_t kDecimation = 8;

    int32_t Rate = 0;
    // The mean square of the rounding to the encoding's steps: a stretch not well above it
    // cannot be compared with another.
    double RoundingPower = 0;
    std::vector<float> Full;
    std::vector<float> Coarse;  // each the mean of kDecimation frames

    int64_t Frames() const { return static_cast<int64_t>(Full.size()); }
    int64_t Seconds(double seconds) const { return static_cast<int64_t>(seconds * Rate); }
};

MonoSignal MonoMix(std::span<const char> data, PcmLayout layout, int32_t sampleRate);

// How far a differs from b scaled to fit it best: the share of a's energy left over, 0 for a
// scaled copy, 1 for nothing alike (or silence).
double Mismatch(const float* a, const float* b, int64_t count);

// The same with a gain that may change evenly along the stretch, as in a fade.
double FadeMismatch(const float* a, const float* b, int64_t count);

// A mismatch in decibels, no lower than -120.
double MismatchDb(double mismatch);
