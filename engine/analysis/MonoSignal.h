#pragma once

#include <cstdint>
#include <stop_token>
#include <vector>

#include "engine/analysis/AnalysisProgress.h"
#include "engine/analysis/ByteSource.h"
#include "engine/PcmSamples.h"

// Raw frames as the loop analyses see them: the mean of the channels at the full rate, and
// the same decimated for a quick first look; of all the frames, or of a stretch of them.
struct MonoSignal {
    static constexpr int64_t kDecimation = 8;

    int32_t Rate = 0;
    // The mean square of the rounding to the encoding's steps: a stretch not well above it
    // cannot be compared with another.
    double RoundingPower = 0;
    int64_t First = 0;  // the frame Full starts at, a multiple of kDecimation
    std::vector<float> Full;
    std::vector<float> Coarse;  // each the mean of kDecimation frames

    int64_t Frames() const { return static_cast<int64_t>(Full.size()); }
    int64_t Seconds(double seconds) const { return FramesIn(seconds, Rate); }
    static int64_t FramesIn(double seconds, int32_t rate) { return static_cast<int64_t>(seconds * rate); }
    // The sound from a frame, and from a decimated sample (a frame / kDecimation), both
    // counted from the first frame of the bytes.
    const float* At(int64_t frame) const { return Full.data() + (frame - First); }
    const float* CoarseAt(int64_t sample) const { return Coarse.data() + (sample - First / kDecimation); }
};

// One step of the encoding's samples on the ±1 scale: of its integers, or for floats one step at
// 24 bits (a float's resolution at full scale). Samples that differ by less were rounded apart.
double SampleStep(SampleEncoding encoding);

// The frames of bytes from the frame `from` (a multiple of kDecimation, so that the decimated
// samples fall as they would over all the frames) to `to`, cut to the bytes, read in blocks.
// Complete, Stopped or ReadFailed, as ReadInBlocks.
AnalysisEnd MonoMix(const ByteSource& bytes, PcmLayout layout, int32_t sampleRate, int64_t from, int64_t to,
                    std::stop_token stop, MonoSignal& signal);

// How far a differs from b scaled to fit it best: the share of a's energy left over, 0 for a
// scaled copy, 1 for nothing alike (or silence).
double Mismatch(const float* a, const float* b, int64_t count);

// The same with a gain that may change evenly along the stretch, as in a fade.
double FadeMismatch(const float* a, const float* b, int64_t count);

// A mismatch in decibels, no lower than -120.
double MismatchDb(double mismatch);
