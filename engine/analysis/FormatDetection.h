#pragma once

#include <cstdint>
#include <span>
#include <stop_token>
#include <vector>

#include "AnalysisProgress.h"
#include "PcmSamples.h"

// One way of reading bytes as PCM frames. The sample rate cannot be told from the samples,
// and a stereo reading stands for itself with its channels swapped as well.
struct FormatGuess {
    PcmLayout Layout;
    int32_t Alignment = 0;  // where frames start, modulo the frame's bytes
    double Confidence = 0;  // 0 to 1
    // The PCM-like bytes, whole frames from DataStart to DataEnd (not included).
    int64_t DataStart = 0;
    int64_t DataEnd = 0;
};

struct FormatDetection {
    AnalysisEnd End = AnalysisEnd::Complete;
    // Best first; empty when no reading is confidently PCM (random or compressed bytes, say).
    std::vector<FormatGuess> Guesses;
};

// Tries every encoding with one and two channels at every byte alignment, and scores each
// reading by how smooth the signal is: sound changes little from one sample to the next,
// bytes that are no sound, or sound read the wrong way, change wildly.
FormatDetection DetectFormat(std::span<const char> bytes, std::stop_token stop, AnalysisProgress& progress);
