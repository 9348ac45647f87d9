/*
 * Turns a job and its input's length into a plan or a refusal by arithmetic alone, without opening
 * a file. Positions are resolved first, since the lengths, the fade, the loop count and the data
 * size each build on the ones before. The segments are listed only once the size is known to fit
 * the container, and the checks for whole frames come last because they walk those segments.
 */
#include "engine/ExtractJob.h"

#include <algorithm>
#include <cmath>

#include "engine/encoders/EncodedOutput.h"

namespace {

// The passes that make intro + passes + fade at least target seconds long: 1 to 100.
int32_t PassesFor(double targetSeconds, const AudioFormat& format, int64_t introLength, int64_t loopLength,
                  int64_t fadeLength) {
    // Without a positive byte rate, seconds cannot be turned into bytes.
    if (format.BytePerSec <= 0) return 1;
    // At 176400 bytes a second, 60 seconds need 10584000 bytes. An intro of 10 seconds, a loop of
    // 20 and a fade of 5 give 35, 55, then 75 seconds, so the answer is 3.
    const double needed = targetSeconds * format.BytePerSec;
    for (int32_t passes = 1; passes < kMaxLoopCount; ++passes) {
        if (static_cast<double>(introLength + passes * loopLength + fadeLength) >= needed) return passes;
    }
    return kMaxLoopCount;
}

std::variant<LoopPoints, LoopGap> LoopOf(int32_t passes, int64_t introLength, int64_t loopLength, int64_t frameBytes) {
    if (passes < 1) return LoopGap::NoPasses;
    // This test also catches a negative loop and keeps the remainders below from dividing by 0.
    if (frameBytes <= 0 || loopLength < frameBytes) return LoopGap::LoopTooShort;
    if (introLength % frameBytes != 0 || loopLength % frameBytes != 0) return LoopGap::NotWholeFrames;
    // In frames: at 4 bytes a frame, an intro of 400 bytes and a loop of 800 give 100 and 200.
    return LoopPoints{introLength / frameBytes, loopLength / frameBytes};
}

bool WholeFrames(const ExtractionPlan& plan, int64_t frameBytes) {
    // frameBytes must not be 0 once there is a segment; without segments the answer is true.
    return std::all_of(plan.Segments.begin(), plan.Segments.end(),
                       [frameBytes](const Segment& segment) { return segment.Length % frameBytes == 0; });
}

// The data bytes of the intro, the passes and the fade; none beyond what 64 bits count.
std::optional<int64_t> DataSizeOf(int64_t introLength, int32_t passes, int64_t loopLength, int64_t fadeLength) {
    int64_t size = 0;
    if (__builtin_mul_overflow(int64_t{passes}, loopLength, &size) || __builtin_add_overflow(size, introLength, &size) ||
        __builtin_add_overflow(size, fadeLength, &size)) {
        return std::nullopt;
    }
    return size;
}

// What an encoded container refuses of the plan, before anything is written: its encoder is
// fed whole samples of the format's width.
std::optional<Refusal> EncoderRefusalOf(const ContainerRow& container, const ExtractionPlan& plan, int64_t frameBytes) {
    const AudioFormat& f = plan.Format;
    if (f.BytePerSample < 1 || f.BytePerSample > 4) return Refusal::WidthNotEncodable;
    const EncoderFormat format{f.SampleRate, f.Channels, plan.Output};
    const auto refused = container.CheckFormat(format);
    if (refused == EncoderRefusal::UnsupportedRate) return Refusal::RateNotEncodable;
    // Whatever else the encoder refuses is reported as the width.
    if (refused) return Refusal::WidthNotEncodable;
    if (!WholeFrames(plan, frameBytes)) return Refusal::NotWholeFrames;
    return std::nullopt;
}

}  // namespace

ResolvedPositions ResolvePositions(const ExtractJob& job, int64_t inputLength) {
    ResolvedPositions p{job.IntroStart, job.IntroEnd, job.LoopStart, job.LoopEnd};
    // Ends come first, because negative starts count back from them: with an end of 5000, a start
    // of -1001 becomes 4000 and -1 becomes 5000.
    if (p.IntroEnd < 0) p.IntroEnd = inputLength;
    if (p.LoopEnd < 0) p.LoopEnd = inputLength;
    if (p.IntroStart < 0) p.IntroStart = p.IntroEnd + p.IntroStart + 1;
    if (p.LoopStart < 0) p.LoopStart = p.LoopEnd + p.LoopStart + 1;
    return p;
}

std::variant<ExtractionPlan, Refusal> PlanExtraction(const ExtractJob& job, int64_t inputLength) {
    const auto [introStart, introEnd, loopStart, loopEnd] = ResolvePositions(job, inputLength);
    const int64_t introLength = introEnd - introStart;
    const int64_t loopLength = loopEnd - loopStart;

    ExtractionPlan plan;
    plan.Format = job.Format;
    plan.Kind = ContainerFor(job.OutputPath);
    plan.Output = WaveEncodingOf(job.Format.Samples());
    plan.Options = job.Options;
    const int sampleBytes = SampleBytes(plan.Output);
    // The outer max turns a negative loop or fade into no fade.
    int64_t fadeLength = std::max<int64_t>(std::min(job.FadeBytes, loopLength), 0);
    fadeLength -= fadeLength % sampleBytes;  // whole samples only, so the header never overstates
    plan.LoopCount = job.Options.TargetSeconds
                         ? PassesFor(*job.Options.TargetSeconds, job.Format, introLength, loopLength, fadeLength)
                         : std::max(job.LoopCount, 0);

    if (job.OutputPath.empty()) return Refusal::NoOutputName;
    if (job.Format.Encoding && SampleBytes(*job.Format.Encoding) != job.Format.BytePerSample) {
        return Refusal::EncodingMismatch;
    }
    if (introLength < 0) return Refusal::BadIntroRange;
    // A loop that ends before it starts is harmless with no passes. A target length asks for at
    // least one, so there it is refused.
    if (loopLength < 0 && plan.LoopCount > 0) return Refusal::BadLoopRange;

    const ContainerRow& container = RowOf(plan.Kind);
    const std::optional<int64_t> dataSize = DataSizeOf(introLength, plan.LoopCount, loopLength, fadeLength);
    if (!dataSize || !container.Holds(*dataSize, job.Format.FrameBytes())) return Refusal::TooLarge;
    plan.DataSize = *dataSize;
    plan.ShortOfTarget = job.Options.TargetSeconds &&
                         static_cast<double>(plan.DataSize) < *job.Options.TargetSeconds * job.Format.BytePerSec;

    if (introLength > 0) plan.Segments.push_back({SegmentKind::Intro, introStart, introLength});
    if (loopLength > 0) {
        for (int32_t pass = 0; pass < plan.LoopCount; ++pass) {
            plan.Segments.push_back({SegmentKind::LoopPass, loopStart, loopLength});
        }
    }
    // The fade reads from the loop start again, as a further pass would, and is never longer than
    // the loop.
    if (fadeLength > 0) plan.Segments.push_back({SegmentKind::Fade, loopStart, fadeLength});

    const int64_t frameBytes = job.Format.FrameBytes();
    plan.Loop = LoopOf(plan.LoopCount, introLength, loopLength, frameBytes);
    if (container.CheckFormat) {
        if (const auto refused = EncoderRefusalOf(container, plan, frameBytes)) return *refused;
    }
    // A conversion works on whole samples; whole frames keep the channels in their places.
    if (plan.Converts() && !WholeFrames(plan, frameBytes)) return Refusal::NotWholeFrames;
    return plan;
}
