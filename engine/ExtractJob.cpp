#include "ExtractJob.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "EncodedOutput.h"
#include "WaveFile.h"

namespace {

// The passes that make intro + passes + fade at least target seconds long: 1 to 100.
int32_t PassesFor(double targetSeconds, const AudioFormat& format, int64_t introLength, int64_t loopLength,
                  int64_t fadeLength) {
    if (format.BytePerSec <= 0) return 1;
    const double needed = targetSeconds * format.BytePerSec;
    for (int32_t passes = 1; passes < kMaxLoopCount; ++passes) {
        if (static_cast<double>(introLength + passes * loopLength + fadeLength) >= needed) return passes;
    }
    return kMaxLoopCount;
}

std::variant<LoopPoints, LoopGap> LoopOf(int32_t passes, int64_t introLength, int64_t loopLength, int64_t frameBytes) {
    if (passes < 1) return LoopGap::NoPasses;
    if (frameBytes <= 0 || loopLength < frameBytes) return LoopGap::LoopTooShort;
    if (introLength % frameBytes != 0 || loopLength % frameBytes != 0) return LoopGap::NotWholeFrames;
    return LoopPoints{introLength / frameBytes, loopLength / frameBytes};
}

bool WholeFrames(const ExtractionPlan& plan, int64_t frameBytes) {
    return std::all_of(plan.Segments.begin(), plan.Segments.end(),
                       [frameBytes](const Segment& segment) { return segment.Length % frameBytes == 0; });
}

// What an encoded container refuses of the plan, before anything is written.
std::optional<Refusal> EncoderRefusalOf(const ExtractionPlan& plan, int64_t frameBytes) {
    const AudioFormat& f = plan.Format;
    if (f.BytePerSample < 1 || f.BytePerSample > 4) return Refusal::WidthNotEncodable;
    const EncoderFormat format{f.SampleRate, f.Channels, plan.Output};
    const auto refused = plan.Kind == Container::Flac ? CheckFlacFormat(format) : CheckVorbisFormat(format);
    if (refused == EncoderRefusal::UnsupportedRate) return Refusal::RateNotEncodable;
    if (refused) return Refusal::WidthNotEncodable;
    if (!WholeFrames(plan, frameBytes)) return Refusal::NotWholeFrames;
    return std::nullopt;
}

}  // namespace

Container ContainerFor(const std::string& outputPath) {
    std::string extension = std::filesystem::path(outputPath).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".flac") return Container::Flac;
    if (extension == ".ogg") return Container::OggVorbis;
    return Container::Wav;
}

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

    ExtractionPlan plan;
    plan.Format = job.Format;
    plan.Kind = ContainerFor(job.OutputPath);
    plan.Output = job.Encoding ? WaveEncodingOf(*job.Encoding) : IntegerEncodingForWidth(job.Format.BytePerSample);
    if (job.Encoding && *job.Encoding != plan.Output) plan.Source = job.Encoding;
    plan.FloatSamples = IsFloat(plan.Output);
    const int sampleBytes = SampleBytes(plan.Output);
    int64_t fadeLength = std::max<int64_t>(std::min(job.FadeBytes, loopLength), 0);
    fadeLength -= fadeLength % sampleBytes;  // whole samples only, so the header never overstates
    plan.LoopCount = job.Options.TargetSeconds
                         ? PassesFor(*job.Options.TargetSeconds, job.Format, introLength, loopLength, fadeLength)
                         : std::max(job.LoopCount, 0);

    if (job.OutputPath.empty()) return Refusal::NoOutputName;
    if (job.Encoding && SampleBytes(*job.Encoding) != job.Format.BytePerSample) return Refusal::EncodingMismatch;
    if (introLength < 0) return Refusal::BadIntroRange;
    if (loopLength < 0 && plan.LoopCount > 0) return Refusal::BadLoopRange;

    plan.DataSize = introLength + plan.LoopCount * loopLength + fadeLength;
    plan.ShortOfTarget = job.Options.TargetSeconds &&
                         static_cast<double>(plan.DataSize) < *job.Options.TargetSeconds * job.Format.BytePerSec;
    if (plan.DataSize > kMaxWaveDataSize) return Refusal::TooLarge;

    if (introLength > 0) plan.Segments.push_back({SegmentKind::Intro, introStart, introLength});
    if (loopLength > 0) {
        for (int32_t pass = 0; pass < plan.LoopCount; ++pass) {
            plan.Segments.push_back({SegmentKind::LoopPass, loopStart, loopLength});
        }
    }
    if (fadeLength > 0) plan.Segments.push_back({SegmentKind::Fade, loopStart, fadeLength});

    const int64_t frameBytes = int64_t{job.Format.Channels} * job.Format.BytePerSample;
    plan.Loop = LoopOf(plan.LoopCount, introLength, loopLength, frameBytes);
    plan.LoopChunk = plan.Kind == Container::Wav && job.Options.LoopChunk && std::holds_alternative<LoopPoints>(plan.Loop);
    plan.VorbisQuality = job.Options.VorbisQuality;
    if (plan.Kind != Container::Wav) {
        if (const auto refused = EncoderRefusalOf(plan, frameBytes)) return *refused;
    }
    // A conversion works on whole samples; whole frames keep the channels in their places.
    if (plan.Source && !WholeFrames(plan, frameBytes)) return Refusal::NotWholeFrames;
    return plan;
}
