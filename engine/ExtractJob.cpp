#include "ExtractJob.h"

#include <algorithm>

#include "WaveFile.h"

std::variant<ExtractionPlan, Refusal> PlanExtraction(const ExtractJob& job, int64_t inputLength) {
    int64_t introStart = job.IntroStart, introEnd = job.IntroEnd;
    int64_t loopStart = job.LoopStart, loopEnd = job.LoopEnd;
    if (introEnd < 0) introEnd = inputLength;
    if (loopEnd < 0) loopEnd = inputLength;
    if (introStart < 0) introStart = introEnd + introStart + 1;
    if (loopStart < 0) loopStart = loopEnd + loopStart + 1;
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
