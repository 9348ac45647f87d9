/*
 * Feeds an extraction's data bytes to a FLAC or Vorbis encoder that writes through a stdio stream
 * of its own on the output's file. FreeSpace lends room in a block, Filled passes the filled bytes
 * on to the encoder, and End finishes the encoding, closes the stream and, when the loop was not
 * completed, has the loop tags removed. The two kinds of sink differ only in the EncodedKind they
 * are given.
 */
#include "engine/EncodedSink.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <unistd.h>

#include "engine/encoders/EncodedOutput.h"

namespace {

// What tells one encoded container from another: its encoder, and how a finished file
// loses its loop tags.
struct EncodedKind {
    std::unique_ptr<EncodedOutput> (*MakeEncoder)(std::FILE* file, const EncoderFormat& format,
                                                  std::optional<LoopPoints> loop, const ExtractionPlan& plan);
    bool (*RemoveLoopTags)(int fd, std::string& failure);
};

class EncodedSink final : public DataSink {
public:
    EncodedSink(OutputFile& out, const ExtractionPlan& plan, EncodedKind kind)
        : out_(out), kind_(kind), block_(OutputFile::kBlockSize) {
        // With a duplicate, fclose ends only this stream, and the descriptor in out_ stays open
        // for RemoveLoopTags.
        const int fd = dup(out.Descriptor());
        file_ = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (!file_) {
            // The reason is taken before close, which may change errno. With no encoder made,
            // Failed is true from the start, so Filled and End never reach for one.
            failure_ = SystemReason(errno);
            if (fd >= 0) close(fd);
            return;
        }
        const AudioFormat& f = plan.Format;
        const EncoderFormat format{f.SampleRate, f.Channels, plan.Output};
        const auto* points = std::get_if<LoopPoints>(&plan.Loop);
        hasLoop_ = points != nullptr;
        const std::optional<LoopPoints> loop = points ? std::optional<LoopPoints>(*points) : std::nullopt;
        encoder_ = kind_.MakeEncoder(file_, format, loop, plan);
    }
    ~EncodedSink() override {
        // The encoder goes before the stream it was given to write to.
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
        // fclose writes out what stdio still buffers, so a full disk may show only here. The
        // exchange leaves file_ null, which keeps the destructor from closing it a second time.
        if (std::fclose(std::exchange(file_, nullptr)) != 0) {
            failure_ = SystemReason(errno);
            return false;
        }
        // A device or a pipe keeps its tags: it cannot go back (nor a file opened write-only).
        if (wholeLoop || !hasLoop_ || !out_.CanReread()) return true;
        // The stream is closed by now, so its buffered bytes have reached the file before the tags
        // are changed.
        return kind_.RemoveLoopTags(out_.Descriptor(), failure_);
    }
    std::string FailureReason() const override {
        if (!failure_.empty()) return failure_;
        return encoder_ ? encoder_->FailureReason() : std::string();
    }

private:
    OutputFile& out_;
    EncodedKind kind_;
    bool hasLoop_ = false;
    std::vector<char> block_;
    size_t used_ = 0;
    std::FILE* file_ = nullptr;
    std::unique_ptr<EncodedOutput> encoder_;
    bool failed_ = false;
    std::string failure_;  // why the file failed outside the encoder
};

std::unique_ptr<EncodedOutput> FlacEncoder(std::FILE* file, const EncoderFormat& format, std::optional<LoopPoints> loop,
                                           const ExtractionPlan& plan) {
    // The stream's length in frames: 1764000 data bytes at 4 bytes a frame are 441000. FrameBytes
    // must not be 0 here.
    return MakeFlacOutput(file, format, loop, plan.DataSize / plan.Format.FrameBytes());
}

std::unique_ptr<EncodedOutput> VorbisEncoder(std::FILE* file, const EncoderFormat& format,
                                             std::optional<LoopPoints> loop, const ExtractionPlan& plan) {
    return MakeVorbisOutput(file, format, loop, plan.Options.VorbisQuality);
}

}  // namespace

std::unique_ptr<DataSink> MakeFlacSink(OutputFile& out, const ExtractionPlan& plan) {
    return std::make_unique<EncodedSink>(out, plan, EncodedKind{FlacEncoder, RemoveFlacLoopTags});
}

std::unique_ptr<DataSink> MakeVorbisSink(OutputFile& out, const ExtractionPlan& plan) {
    return std::make_unique<EncodedSink>(out, plan, EncodedKind{VorbisEncoder, RemoveVorbisLoopTags});
}
