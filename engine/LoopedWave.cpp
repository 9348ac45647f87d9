#include "LoopedWave.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <unistd.h>

#include "EncodedOutput.h"
#include "WaveFile.h"

namespace {

constexpr int64_t kProgressInterval = 65536;

enum class SegmentResult { Complete, Stopped, CutShort, ReadFailed, WriteFailed };

// Where the data bytes of an extraction go. The copy fills the free space it is given and
// hands over what it filled, in order.
class DataSink {
public:
    virtual ~DataSink() = default;
    // Room for at least atLeast bytes (up to a large block), just behind what was filled.
    virtual std::span<char> FreeSpace(size_t atLeast) = 0;
    virtual void Filled(size_t count) = 0;
    virtual bool Failed() const = 0;
    // Ends the container once written data bytes are in; without wholeLoop (the data ended
    // before the first loop pass did), the loop goes from the file. False when anything failed.
    virtual bool End(int64_t written, bool wholeLoop) = 0;
    virtual std::string FailureReason() const = 0;
};

// The data chunk of a WAV file, behind its header; the bytes go to the file as they are.
class WaveSink final : public DataSink {
public:
    WaveSink(OutputFile& out, const ExtractionPlan& plan) : out_(out), format_(plan.Format), planned_(plan.DataSize) {
        const auto* loop = std::get_if<LoopPoints>(&plan.Loop);
        if (plan.Options.LoopChunk && loop) layout_.Loop = *loop;
        layout_.FloatSamples = IsFloat(plan.Output);
        WriteWaveHeader(out_, format_, static_cast<int32_t>(plan.DataSize), layout_);
    }

    std::span<char> FreeSpace(size_t atLeast) override { return out_.FreeSpace(atLeast); }
    void Filled(size_t count) override { out_.Filled(count); }
    bool Failed() const override { return out_.Failed(); }
    bool End(int64_t written, bool wholeLoop) override {
        if (!out_.Failed() && written < planned_) RewriteWaveSizes(out_, format_, layout_, static_cast<int32_t>(written));
        if (!out_.Failed() && !wholeLoop) BlankSamplerChunk(out_, layout_);
        return !out_.Failed();
    }
    std::string FailureReason() const override { return out_.FailureReason(); }

private:
    OutputFile& out_;
    AudioFormat format_;
    WaveLayout layout_;
    int64_t planned_;
};

// A FLAC or Ogg Vorbis encoder writing to the output's file; the bytes wait in a block of
// their own until the encoder takes them.
class EncodedSink final : public DataSink {
public:
    EncodedSink(OutputFile& out, const ExtractionPlan& plan)
        : out_(out), kind_(plan.Kind), block_(OutputFile::kBlockSize) {
        const int fd = dup(out.Descriptor());
        file_ = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (!file_) {
            failure_ = SystemReason(errno);
            if (fd >= 0) close(fd);
            return;
        }
        const AudioFormat& f = plan.Format;
        const EncoderFormat format{f.SampleRate, f.Channels, plan.Output};
        const auto* points = std::get_if<LoopPoints>(&plan.Loop);
        hasLoop_ = points != nullptr;
        const std::optional<LoopPoints> loop = points ? std::optional<LoopPoints>(*points) : std::nullopt;
        const int64_t frames = plan.DataSize / f.FrameBytes();
        encoder_ = plan.Kind == Container::Flac ? MakeFlacOutput(file_, format, loop, frames)
                                                : MakeVorbisOutput(file_, format, loop, plan.Options.VorbisQuality);
    }
    ~EncodedSink() override {
        encoder_.reset();
        if (file_) std::fclose(file_);
    }
    EncodedSink(const EncodedSink&) = delete;
    EncodedSink& operator=(const EncodedSink&) = delete;

    std::span<char> FreeSpace(size_t atLeast) override {
        if (block_.size() - used_ < atLeast) used_ = 0;  // all before it was handed over
        return std::span<char>(block_).subspan(used_);
    }
    void Filled(size_t count) override {
        if (!Failed() && !encoder_->Write(std::span<const char>(block_).subspan(used_, count))) failed_ = true;
        used_ += count;
    }
    bool Failed() const override { return !encoder_ || failed_; }
    bool End(int64_t, bool wholeLoop) override {
        if (Failed() || !encoder_->Finish()) return false;
        if (std::fclose(std::exchange(file_, nullptr)) != 0) {
            failure_ = SystemReason(errno);
            return false;
        }
        // A device or a pipe keeps its tags: it cannot go back (nor a file opened write-only).
        if (wholeLoop || !hasLoop_ || !out_.CanReread()) return true;
        return kind_ == Container::Flac ? RemoveFlacLoopTags(out_.Descriptor(), failure_)
                                        : RemoveVorbisLoopTags(out_.Descriptor(), failure_);
    }
    std::string FailureReason() const override {
        if (!failure_.empty()) return failure_;
        return encoder_ ? encoder_->FailureReason() : std::string();
    }

private:
    OutputFile& out_;
    Container kind_;
    bool hasLoop_ = false;
    std::vector<char> block_;
    size_t used_ = 0;
    std::FILE* file_ = nullptr;
    std::unique_ptr<EncodedOutput> encoder_;
    bool failed_ = false;
    std::string failure_;  // why the file failed outside the encoder
};

// Rewrites freshly read units in place before they are handed over; unitsBefore counts the
// units of the segment that came before them.
using UnitShaper = std::function<void(std::span<char> units, int64_t unitsBefore)>;

class SegmentWriter {
public:
    SegmentWriter(InputFile& in, DataSink& out, const CopyControl& control) : in_(in), out_(out), control_(control) {}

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

    // Bytes as they are; samples that must be converted go whole.
    SegmentResult Copy(const Segment& segment, const ExtractionPlan& plan, int64_t base) {
        if (!plan.Converts()) return Transfer(segment.Start, segment.Length, 1, base, nullptr);
        const int sampleBytes = SampleBytes(plan.Output);
        const SampleEncoding from = plan.Format.Samples();
        auto convert = [&plan, from](std::span<char> samples, int64_t) { ConvertSamples(samples, from, plan.Output); };
        return Transfer(segment.Start, segment.Length / sampleBytes, sampleBytes, base, convert);
    }

    // Sample k of n is scaled by (n - k) / n (integers: the product formed exactly, the
    // quotient truncated toward zero): the last sample written is 0.
    SegmentResult Fade(const Segment& segment, const ExtractionPlan& plan, int64_t base) {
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
SegmentResult WriteSegments(const ExtractionPlan& plan, SegmentWriter& writer) {
    SegmentResult result = SegmentResult::Complete;
    int64_t base = 0;
    for (const Segment& segment : plan.Segments) {
        if (segment.Kind == SegmentKind::Fade && result == SegmentResult::CutShort) break;
        const SegmentResult last =
            segment.Kind == SegmentKind::Fade ? writer.Fade(segment, plan, base) : writer.Copy(segment, plan, base);
        base += segment.Length;
        if (last == SegmentResult::Complete) continue;
        if (last == SegmentResult::Stopped && result == SegmentResult::CutShort) break;  // it was cut all the same
        result = last;
        if (last != SegmentResult::CutShort || segment.Kind == SegmentKind::Intro) break;
    }
    return result;
}

std::unique_ptr<DataSink> SinkFor(OutputFile& out, const ExtractionPlan& plan) {
    if (plan.Kind == Container::Wav) return std::make_unique<WaveSink>(out, plan);
    return std::make_unique<EncodedSink>(out, plan);
}

// Whether written data bytes reach the end of the first loop pass, so that the loop the
// file tells lies inside it.
bool HoldsTheFirstPass(const ExtractionPlan& plan, int64_t written) {
    const auto* loop = std::get_if<LoopPoints>(&plan.Loop);
    return !loop || written >= (loop->StartFrame + loop->LengthFrames) * plan.Format.FrameBytes();
}

WriteStatus StatusOf(SegmentResult result) {
    switch (result) {
    case SegmentResult::Stopped:
        return WriteStatus::Stopped;
    case SegmentResult::CutShort:
        return WriteStatus::CutShort;
    case SegmentResult::ReadFailed:
        return WriteStatus::ReadFailed;
    case SegmentResult::WriteFailed:
        return WriteStatus::WriteFailed;
    case SegmentResult::Complete:
        break;
    }
    return WriteStatus::Complete;
}

}  // namespace

WriteOutcome WriteLoopedWave(OpenedExtraction files, const CopyControl& control) {
    const ExtractionPlan& plan = files.Plan;
    OutputFile& output = files.Output;
    const std::unique_ptr<DataSink> sink = SinkFor(output, plan);
    SegmentWriter writer(files.Input, *sink, control);
    const SegmentResult result = WriteSegments(plan, writer);
    files.Input.Close();
    const std::string readFailure = result == SegmentResult::ReadFailed ? files.Input.FailureReason() : std::string();

    // A file whose writing failed is never finished: it goes, and an earlier one stays.
    if (result == SegmentResult::WriteFailed) return {WriteStatus::WriteFailed, sink->FailureReason()};
    // Nor one whose input failed, nor a stopped one where a file of its name stands: what
    // was there is worth more than a fragment. What was written in place stays.
    if (output.UnderTemporaryName() &&
        (result == SegmentResult::ReadFailed || (result == SegmentResult::Stopped && output.EarlierFileStands()))) {
        output.Abandon();
        return {StatusOf(result), readFailure, true};
    }
    if (!sink->End(writer.Written(), HoldsTheFirstPass(plan, writer.Written()))) {
        return {WriteStatus::WriteFailed, sink->FailureReason()};
    }
    if (!output.Finish()) return {WriteStatus::WriteFailed, output.FailureReason()};
    return {StatusOf(result), readFailure};
}
