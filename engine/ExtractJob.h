#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "AudioFormat.h"
#include "PcmSamples.h"

// One extraction, with every number already read: the intro once, the loop LoopCount
// times, then a fade that reads the input again from the loop start.
struct ExtractJob {
    std::string InputPath;
    std::string OutputPath;
    int64_t IntroStart = 0;  // byte positions in the input; a negative one is resolved
    int64_t IntroEnd = 0;    // against the input's length (ends are not included)
    int64_t LoopStart = 0;
    int64_t LoopEnd = 0;
    int32_t LoopCount = 0;
    int64_t FadeBytes = 0;  // as asked for; the plan bounds it to the loop
    AudioFormat Format;
};

enum class SegmentKind { Intro, LoopPass, Fade };

// A stretch of input bytes that the output takes: copied as they are, or faded.
struct Segment {
    SegmentKind Kind;
    int64_t Start;   // byte position in the input; may still be negative
    int64_t Length;  // bytes, above 0
};

// What a job writes: the segments in order and the data size the header announces.
struct ExtractionPlan {
    AudioFormat Format;
    std::vector<Segment> Segments;
    int64_t DataSize = 0;
    SampleEncoding FadeEncoding = SampleEncoding::S16LE;  // the samples the fade scales
};

// Why a job is not carried out. Nothing has been written when one is given.
enum class Refusal {
    InputOpenFailed,
    NoOutputName,
    BadIntroRange,  // the intro ends before it starts
    BadLoopRange,   // the loop ends before it starts, and passes are asked for
    SameFile,       // the output is the input
    TooLarge,       // the data size is beyond what the header can announce
    OutputCreateFailed,
};

// The job's four byte positions with the negative ones resolved against the input's length:
// a negative end stands for the length, a negative start -k for k - 1 bytes before its
// resolved end. A start may still be negative afterwards.
struct ResolvedPositions {
    int64_t IntroStart = 0;
    int64_t IntroEnd = 0;
    int64_t LoopStart = 0;
    int64_t LoopEnd = 0;
};

ResolvedPositions ResolvePositions(const ExtractJob& job, int64_t inputLength);

// Resolves the job's positions (ResolvePositions) and checks it. The fade is bounded to the
// loop and rounded down to whole samples.
std::variant<ExtractionPlan, Refusal> PlanExtraction(const ExtractJob& job, int64_t inputLength);
