#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

#include "engine/analysis/AnalysisProgress.h"
#include "engine/analysis/ByteSource.h"
#include "engine/PcmSamples.h"

// A loop in raw frames: playing on from LoopEnd sounds as playing on from LoopStart.
struct LoopCandidate {
    int64_t LoopStart = 0;  // frames from the start of the data
    int64_t LoopEnd = 0;    // frames, not included
    double Confidence = 0;  // 0 to 1
    // How much the sound after the jump differs from the sound it replaces, gain aside, around
    // the seam: -120 dB for a copy, 0 dB for nothing alike.
    double SeamMismatchDb = 0;
    // The sound from LoopStart on repeats from LoopEnd on sample for sample (within a step of
    // the samples' resolution), as far as it runs.
    bool Exact = false;
};

struct LoopSuggestions {
    AnalysisEnd End = AnalysisEnd::Complete;
    std::vector<LoopCandidate> Candidates;  // best first; empty when nothing repeats
};

// How much sound from the start of the data the loops are looked for in.
inline constexpr int64_t kLoopSearchSeconds = 600;

// Looks for the repeat that runs up to the end of the data, or of the first
// kLoopSearchSeconds of it, which is all it reads: stretches from the end matched against
// everything earlier, each match timed to the frame, and the loop start found where the
// matching stops on the way back.
LoopSuggestions SuggestLoops(const ByteSource& data, PcmLayout layout, int32_t sampleRate, std::stop_token stop,
                             AnalysisProgress& progress);

struct LoopEndFit {
    AnalysisEnd End = AnalysisEnd::Complete;
    // The end that fits best, in frames; none when nothing near the rough end can be compared
    // (silence, or outside the data).
    std::optional<int64_t> LoopEnd;
    double SeamMismatchDb = 0;  // as for LoopCandidate
};

// A seam is compared over this much sound after it.
inline constexpr double kSeamSeconds = 0.1;
// A fitted loop end is sought this far either side of the rough one.
inline constexpr double kFitReachSeconds = 0.5;

// The loop end within kFitReachSeconds of roughEnd (frames) that makes the seam with loopStart
// the least audible. It reads only the kSeamSeconds from loopStart and from each end it tries.
LoopEndFit FitLoopEnd(const ByteSource& data, PcmLayout layout, int32_t sampleRate, int64_t loopStart, int64_t roughEnd,
                      std::stop_token stop, AnalysisProgress& progress);
