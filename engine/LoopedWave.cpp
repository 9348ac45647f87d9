#include "engine/LoopedWave.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>

#include "engine/Containers.h"
#include "engine/DataSink.h"

namespace {

constexpr int64_t kProgressInterval = 65536;

// Rewrites freshly read units in place before they are handed over; unitsBefore counts the
// units of the segment that came before them.
using UnitShaper = std::function<void(std::span<char> units, int64_t unitsBefore)>;

class SegmentWriter {
public:
    SegmentWriter(InputFile& in, DataSink& out, const CopyControl& control) : in_(in), out_(out), control_(control) {}

    int64_t Written() const { return written_; }

    // Moves count units of unitBytes from start. base is the number of data bytes planned
    // before this segment; it serves only the progress points.
    ExtractOutcome Transfer(int64_t start, int64_t count, int unitBytes, int64_t base, const UnitShaper& shape) {
        if (!control_.KeepGoing()) return ExtractOutcome::Stopped;
        if (!in_.Seek(start)) return ExtractOutcome::CutShort;
        const auto unit = static_cast<size_t>(unitBytes);
        int64_t remaining = count;
        while (remaining > 0) {
            std::span<char> room = out_.FreeSpace(unit);
            if (out_.Failed()) return ExtractOutcome::WriteFailed;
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
                    if (!control_.KeepGoing()) return ExtractOutcome::Stopped;
                }
            }
            if (got < wanted) return in_.ReadFailed() ? ExtractOutcome::ReadFailed : ExtractOutcome::CutShort;
        }
        return ExtractOutcome::Complete;
    }

    // Bytes as they are; samples that must be converted go whole.
    ExtractOutcome Copy(const Segment& segment, const ExtractionPlan& plan, int64_t base) {
        if (!plan.Converts()) return Transfer(segment.Start, segment.Length, 1, base, nullptr);
        const int sampleBytes = SampleBytes(plan.Output);
        const SampleEncoding from = plan.Format.Samples();
        auto convert = [&plan, from](std::span<char> samples, int64_t) { ConvertSamples(samples, from, plan.Output); };
        return Transfer(segment.Start, segment.Length / sampleBytes, sampleBytes, base, convert);
    }

    // Sample k of n is scaled by (n - k) / n (integers: the product formed exactly, the
    // quotient truncated toward zero): the last sample written is 0.
    ExtractOutcome Fade(const Segment& segment, const ExtractionPlan& plan, int64_t base) {
        const SampleEncoding encoding = plan.Output;
        const int sampleBytes = SampleBytes(encoding);
        const int64_t n = segment.Length / sampleBytes;
        const std::optional<SampleEncoding> from =
            plan.Converts() ? std::optional(plan.Format.Samples()) : std::nullopt;
        auto fade = [n, encoding, sampleBytes, from](std::span<char> samples, int64_t samplesBefore) {
            if (from) ConvertSamples(samples, *from, encoding);
            int64_t k = samplesBefore;
            for (size_t at = 0; at < samples.size(); at += static_cast<size_t>(sampleBytes)) {
                ++k;
                ScaleSample(samples.data() + at, encoding, n - k, n);
            }
        };
        return Transfer(segment.Start, n, sampleBytes, base, fade);
    }

private:
    InputFile& in_;
    DataSink& out_;
    const CopyControl& control_;
    int64_t written_ = 0;
};

// Copies the segments in order; after a cut intro nothing more, after a cut pass no fade.
ExtractOutcome WriteSegments(const ExtractionPlan& plan, SegmentWriter& writer) {
    ExtractOutcome result = ExtractOutcome::Complete;
    int64_t base = 0;
    for (const Segment& segment : plan.Segments) {
        if (segment.Kind == SegmentKind::Fade && result == ExtractOutcome::CutShort) break;
        const ExtractOutcome last =
            segment.Kind == SegmentKind::Fade ? writer.Fade(segment, plan, base) : writer.Copy(segment, plan, base);
        base += segment.Length;
        if (last == ExtractOutcome::Complete) continue;
        if (last == ExtractOutcome::Stopped && result == ExtractOutcome::CutShort) break;  // it was cut all the same
        result = last;
        if (last != ExtractOutcome::CutShort || segment.Kind == SegmentKind::Intro) break;
    }
    return result;
}

// Whether written data bytes reach the end of the first loop pass, so that the loop the
// file tells lies inside it.
bool HoldsTheFirstPass(const ExtractionPlan& plan, int64_t written) {
    const auto* loop = std::get_if<LoopPoints>(&plan.Loop);
    return !loop || written >= (loop->StartFrame + loop->LengthFrames) * plan.Format.FrameBytes();
}

}  // namespace

WriteOutcome WriteAndClose(OpenedExtraction& files, const CopyControl& control) {
    const ExtractionPlan& plan = files.Plan;
    OutputFile& output = files.Output;
    const std::unique_ptr<DataSink> sink = RowOf(plan.Kind).MakeSink(output, plan);
    SegmentWriter writer(files.Input, *sink, control);
    const ExtractOutcome result = WriteSegments(plan, writer);
    files.Input.Close();
    const std::string readFailure = result == ExtractOutcome::ReadFailed ? files.Input.FailureReason() : std::string();

    // A file whose writing failed is never finished: it goes, and an earlier one stays.
    if (result == ExtractOutcome::WriteFailed) return {ExtractOutcome::WriteFailed, sink->FailureReason()};
    // Nor one whose input failed, nor a stopped one where a file of its name stands: what
    // was there is worth more than a fragment. What was written in place stays.
    if (output.UnderTemporaryName() &&
        (result == ExtractOutcome::ReadFailed || (result == ExtractOutcome::Stopped && output.EarlierFileStands()))) {
        output.Abandon();
        return {result, readFailure, true};
    }
    if (!sink->End(writer.Written(), HoldsTheFirstPass(plan, writer.Written()))) {
        return {ExtractOutcome::WriteFailed, sink->FailureReason()};
    }
    if (!output.Close()) return {ExtractOutcome::WriteFailed, output.FailureReason()};
    return {result, readFailure};
}

WriteOutcome WriteLoopedWave(OpenedExtraction files, const CopyControl& control) {
    const WriteOutcome outcome = WriteAndClose(files, control);
    if (outcome.Discarded || outcome.Status == ExtractOutcome::WriteFailed) return outcome;
    if (!files.Output.Finish()) return {ExtractOutcome::WriteFailed, files.Output.FailureReason()};
    return outcome;
}
