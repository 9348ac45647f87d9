#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/AudioFormat.h"
#include "engine/Containers.h"
#include "engine/encoders/EncodedOutput.h"
#include "engine/LoopPoints.h"
#include "engine/PcmSamples.h"

// How the output is written, beyond its bytes.
struct OutputOptions {
    bool LoopChunk = false;                   // a WAV file carries its loop in a sampler chunk
    float VorbisQuality = kDefaultVorbisQuality;  // -0.1 to 1
    std::optional<double> TargetSeconds{};    // the loop count that makes the file this long, instead
    bool Split = false;                       // written as parts instead (engine/SplitParts)
    bool LoopText = false;                    // the loop's line appended to loop.txt beside the output
    bool Txth = false;                        // a TXTH file beside the input that plays it in place
};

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
    AudioFormat Format;     // with the encoding of the input's samples
    OutputOptions Options;
};

enum class SegmentKind { Intro, LoopPass, Fade };

// A stretch of input bytes that the output takes: copied as they are, or faded.
struct Segment {
    SegmentKind Kind;
    int64_t Start;   // byte position in the input; may still be negative
    int64_t Length;  // bytes, above 0
};

// Why a file's loop cannot be told in it.
enum class LoopGap {
    NoPasses,        // the loop is not written at all
    LoopTooShort,    // the loop is shorter than one frame
    NotWholeFrames,  // the intro or the loop is not a whole number of frames
};

// What a job writes: the segments in order and the data size the header announces.
struct ExtractionPlan {
    AudioFormat Format;  // the input's, with the encoding of its samples
    Container Kind = Container::Wav;
    std::vector<Segment> Segments;
    int64_t DataSize = 0;
    int32_t LoopCount = 0;  // as asked, or as the target length needs
    bool ShortOfTarget = false;  // even the most passes leave the file shorter than the target length
    SampleEncoding Output = SampleEncoding::S16LE;  // the samples the file holds, and the fade scales
    std::variant<LoopPoints, LoopGap> Loop = LoopGap::NoPasses;
    OutputOptions Options;  // the job's

    // The input's samples must be converted on the way (big-endian, signed 8-bit); otherwise
    // they are copied byte for byte.
    bool Converts() const { return Format.Samples() != Output; }
};

// Why a job is not carried out. Nothing has been written when one is given.
enum class Refusal {
    InputOpenFailed,
    NoOutputName,
    BadIntroRange,  // the intro ends before it starts
    BadLoopRange,   // the loop ends before it starts, and passes are asked for
    SameFile,       // the output is the input
    TooLarge,       // the data size is beyond what the output's container can hold
    OutputCreateFailed,
    WidthNotEncodable,  // the output's container cannot hold samples of this width
    RateNotEncodable,   // nor this sample rate
    NotWholeFrames,     // an encoded or converted file takes whole frames only
    EncodingMismatch,   // the encoding's width is not the format's
};

// The most loop passes a job writes.
inline constexpr int32_t kMaxLoopCount = 100;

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
// loop and rounded down to whole samples. With a target length, the loop count is the
// smallest from 1 to 100 that makes the file at least that long (100, and ShortOfTarget,
// when none does). The loop is told in the file when there is a pass of at least one frame
// and the intro and the loop are whole frames.
std::variant<ExtractionPlan, Refusal> PlanExtraction(const ExtractJob& job, int64_t inputLength);
