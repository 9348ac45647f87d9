#pragma once

#include <cstdint>
#include <stop_token>
#include <vector>

#include "engine/analysis/AnalysisProgress.h"
#include "engine/analysis/ByteSource.h"
#include "engine/PcmSamples.h"

// One way of reading bytes as PCM frames. The sample rate cannot be told from the samples,
// and a stereo reading stands for itself with its channels swapped as well.
struct FormatGuess {
    PcmLayout Layout;
    int32_t Alignment = 0;  // where frames start, modulo the frame's bytes
    double Confidence = 0;  // 0 to 1
    // The PCM-like bytes, whole frames from DataStart to DataEnd (not included). Sound that
    // runs on past the bytes looked at is taken to run to the end of the bytes.
    int64_t DataStart = 0;
    int64_t DataEnd = 0;
};

// How much of the bytes' start detection looks at: time and memory stay the same for any size.
inline constexpr int64_t kDetectionBytes = int64_t{64} << 20;

struct FormatDetection {
    AnalysisEnd End = AnalysisEnd::Complete;
    // Best first; empty when no reading is confidently PCM (random or compressed bytes, say).
    std::vector<FormatGuess> Guesses;
};

// Tries every encoding with one and two channels at every byte alignment, and scores each
// reading by how smooth the signal is: sound changes little from one sample to the next,
// bytes that are no sound, or sound read the wrong way, change wildly. Reads the first
// kDetectionBytes of bytes, no more.
FormatDetection DetectFormat(const ByteSource& bytes, std::stop_token stop, AnalysisProgress& progress);
