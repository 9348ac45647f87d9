#include "LoopedWave.h"

#include <algorithm>
#include <span>

#include "WaveFile.h"

namespace {

constexpr int64_t kProgressInterval = 65536;

enum class SegmentResult { Complete, Stopped, CutShort, ReadFailed, WriteFailed };

// Rewrites freshly read units in place before they are committed; unitsBefore counts the
// units of the segment that came before them.
using UnitShaper = std::function<void(std::span<char> units, int64_t unitsBefore)>;

class SegmentWriter {
public:
    SegmentWriter(InputFile& in, OutputFile& out, const CopyControl& control)
        : in_(in), out_(out), control_(control) {}

    int64_t Written() const { return written_; }

    // Moves count units of unitBytes from start. base is the number of data bytes planned
    // before this segment; it serves only the progress points.
    SegmentResult Transfer(int64_t start, int64_t count, int unitBytes, int64_t base, const UnitShaper& shape) {
        if (!control_.KeepGoing()) return SegmentResult::Stopped;
        if (!in_.Seek(start)) return SegmentResult::CutShort;
        const auto unit = static_cast<size_t>(unitBytes);
        int64_t remaining = count;
        while (remaining > 0) {
            std::span<char> room = out_.FreeSpace(unit);
            if (out_.Failed()) return SegmentResult::WriteFailed;
            const auto wanted =
                static_cast<size_t>(std::min<int64_t>(remaining, static_cast<int64_t>(room.size() / unit)));
            const size_t got = in_.Read(room.data(), wanted * unit) / unit;
            if (shape) shape(room.first(got * unit), count - remaining);
            for (size_t walked = 0; walked < got;) {
                const int64_t toPoint = remaining % kProgressInterval == 0 ? kProgressInterval : remaining % kProgressInterval;
                const auto step = static_cast<size_t>(std::min<int64_t>(toPoint, static_cast<int64_t>(got - walked)));
                out_.Filled(step * unit);
                written_ += static_cast<int64_t>(step * unit);
                walked += step;
                remaining -= static_cast<int64_t>(step);
                if (static_cast<int64_t>(step) == toPoint) {
                    control_.Progress(base + (count - remaining) * unitBytes);
                    if (!control_.KeepGoing()) return SegmentResult::Stopped;
                }
            }
            if (got < wanted) return in_.ReadFailed() ? SegmentResult::ReadFailed : SegmentResult::CutShort;
        }
        return SegmentResult::Complete;
    }

    SegmentResult Copy(const Segment& segment, int64_t base) {
        return Transfer(segment.Start, segment.Length, 1, base, nullptr);
    }

    // Sample k of n is scaled by (n - k) / n, the product formed exactly, the quotient
    // truncated toward zero: the last sample written is 0.
    SegmentResult Fade(const Segment& segment, SampleEncoding encoding, int64_t base) {
        const int sampleBytes = SampleBytes(encoding);
        const int64_t n = segment.Length / sampleBytes;
        auto fade = [n, encoding, sampleBytes](std::span<char> samples, int64_t samplesBefore) {
            int64_t k = samplesBefore;
            for (size_t at = 0; at < samples.size(); at += static_cast<size_t>(sampleBytes)) {
                ++k;
                char* p = samples.data() + at;
                EncodeSample(p, encoding, DecodeSample(p, encoding) * (n - k) / n);
            }
        };
        return Transfer(segment.Start, n, sampleBytes, base, fade);
    }

private:
    InputFile& in_;
    OutputFile& out_;
    const CopyControl& control_;
    int64_t written_ = 0;
};

// Copies the segments in order; after a cut intro nothing more, after a cut pass no fade.
SegmentResult WriteSegments(const ExtractionPlan& plan, SegmentWriter& writer) {
    SegmentResult result = SegmentResult::Complete;
    int64_t base = 0;
    for (const Segment& segment : plan.Segments) {
        if (segment.Kind == SegmentKind::Fade && result == SegmentResult::CutShort) break;
        const SegmentResult last = segment.Kind == SegmentKind::Fade ? writer.Fade(segment, plan.FadeEncoding, base)
                                                                     : writer.Copy(segment, base);
        base += segment.Length;
        if (last == SegmentResult::Complete) continue;
        if (last == SegmentResult::Stopped && result == SegmentResult::CutShort) break;  // it was cut all the same
        result = last;
        if (last != SegmentResult::CutShort || segment.Kind == SegmentKind::Intro) break;
    }
    return result;
}

}  // namespace

WriteOutcome WriteLoopedWave(OpenedExtraction files, const CopyControl& control) {
    const ExtractionPlan& plan = files.Plan;
    OutputFile& out = files.Output;
    WriteWaveHeader(out, plan.Format, static_cast<int32_t>(plan.DataSize));
    SegmentWriter writer(files.Input, out, control);
    const SegmentResult result = WriteSegments(plan, writer);
    files.Input.Close();

    if (result != SegmentResult::WriteFailed && writer.Written() < plan.DataSize) {
        RewriteWaveSizes(out, static_cast<int32_t>(writer.Written()));
    }
    if (!out.Finish()) return {WriteStatus::WriteFailed, out.FailureReason()};
    switch (result) {
    case SegmentResult::Stopped:
        return {WriteStatus::Stopped, {}};
    case SegmentResult::CutShort:
        return {WriteStatus::CutShort, {}};
    case SegmentResult::ReadFailed:
        return {WriteStatus::ReadFailed, files.Input.FailureReason()};
    default:
        return {WriteStatus::Complete, {}};
    }
}
