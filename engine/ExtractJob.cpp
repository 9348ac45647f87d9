#include "ExtractJob.h"

#include <algorithm>

#include "WaveFile.h"

ResolvedPositions ResolvePositions(const ExtractJob& job, int64_t inputLength) {
    ResolvedPositions p{job.IntroStart, job.IntroEnd, job.LoopStart, job.LoopEnd};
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

    if (job.OutputPath.empty()) return Refusal::NoOutputName;
    if (introLength < 0) return Refusal::BadIntroRange;
    if (loopLength < 0 && job.LoopCount > 0) return Refusal::BadLoopRange;

    ExtractionPlan plan;
    plan.Format = job.Format;
    plan.FadeEncoding = IntegerEncodingForWidth(job.Format.BytePerSample);
    const int sampleBytes = SampleBytes(plan.FadeEncoding);
    int64_t fadeLength = std::max<int64_t>(std::min(job.FadeBytes, loopLength), 0);
    fadeLength -= fadeLength % sampleBytes;  // whole samples only, so the header never overstates
    const int32_t passes = std::max(job.LoopCount, 0);
    plan.DataSize = introLength + passes * loopLength + fadeLength;
    if (plan.DataSize > kMaxWaveDataSize) return Refusal::TooLarge;

    if (introLength > 0) plan.Segments.push_back({SegmentKind::Intro, introStart, introLength});
    if (loopLength > 0) {
        for (int32_t pass = 0; pass < passes; ++pass) plan.Segments.push_back({SegmentKind::LoopPass, loopStart, loopLength});
    }
    if (fadeLength > 0) plan.Segments.push_back({SegmentKind::Fade, loopStart, fadeLength});
    return plan;
}
