/*
 * Encodes raw PCM as a FLAC stream in the caller's file. Write passes bytes to blocks_, which
 * calls Encode with whole frames; Encode widens the samples to 32 bits and hands them to libFLAC,
 * whose callbacks write, seek and tell through file_. file_ also keeps the first failure, of the
 * system or of the encoder, and once it holds one, Write and Finish return false. Finish comes
 * last, since it ends the stream.
 */
#include <FLAC++/encoder.h>
#include <FLAC++/metadata.h>
#include <FLAC/format.h>

#include <vector>

#include "engine/encoders/CheckedFile.h"
#include "engine/encoders/EncodedOutput.h"
#include "engine/encoders/FrameBlocks.h"
#include "engine/encoders/IntegerSamples.h"
#include "engine/encoders/LoopTags.h"

namespace {

constexpr uint32_t kCompressionLevel = 5;
// Few calls into libFLAC; it cuts its own blocks from these.
constexpr size_t kFramesPerBlock = 65536;
constexpr int kMaxChannels = 8;  // the frame header has three bits for the channel count

// libFLAC's stream encoder writing to a file the caller owns. Its own FILE flavour would take
// the file over and close it in finish(), ignoring whether that close failed.
class FileStreamEncoder final : public FLAC::Encoder::Stream {
public:
    explicit FileStreamEncoder(CheckedFile& file) : file_(file) {}
    // The base's destructor would finish through callbacks whose object is already gone.
    ~FileStreamEncoder() override { finish(); }

protected:
    // The fatal status makes the libFLAC call that led here fail too; by then file_ already holds
    // the system's reason.
    FLAC__StreamEncoderWriteStatus write_callback(const FLAC__byte buffer[], size_t bytes, uint32_t,
                                                  uint32_t) override {
        return file_.Write(buffer, bytes) ? FLAC__STREAM_ENCODER_WRITE_STATUS_OK
                                          : FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
    }
    FLAC__StreamEncoderSeekStatus seek_callback(FLAC__uint64 position) override {
        return file_.Seek(static_cast<int64_t>(position)) ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
                                                          : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
    }
    FLAC__StreamEncoderTellStatus tell_callback(FLAC__uint64* position) override {
        const std::optional<int64_t> at = file_.Tell();
        if (!at) return FLAC__STREAM_ENCODER_TELL_STATUS_ERROR;
        *position = static_cast<FLAC__uint64>(*at);
        return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
    }

private:
    CheckedFile& file_;
};

class FlacOutput final : public EncodedOutput {
public:
    FlacOutput(std::FILE* file, const EncoderFormat& format, const std::optional<LoopPoints>& loop,
               int64_t totalFramesEstimate);

    bool Write(std::span<const char> pcm) override { return !file_.Failed() && blocks_.Add(pcm); }
    bool Finish() override;
    std::string FailureReason() const override { return file_.FailureReason(); }

private:
    bool Encode(std::span<const char> wholeFrames);
    // Notes the encoder's state as the reason when no failure of the file explains it; false.
    bool EncoderFailure();

    // Stands before encoder_ because members are destroyed in reverse: the encoder's destructor
    // may still finish the stream through this file.
    CheckedFile file_;
    SampleEncoding encoding_;
    int channels_;
    FLAC::Metadata::VorbisComment comments_;  // the encoder holds on to it: it must outlive it
    FileStreamEncoder encoder_{file_};
    std::vector<FLAC__int32> samples_;
    FrameBlocks blocks_;
};

// The settings must precede init(), since libFLAC refuses changes once the encoder runs. A failure
// here is only noted in file_: the object still exists, and its first Write or Finish returns
// false.
FlacOutput::FlacOutput(std::FILE* file, const EncoderFormat& format, const std::optional<LoopPoints>& loop,
                       int64_t totalFramesEstimate)
    : file_(file),
      encoding_(format.Encoding),
      channels_(format.Channels),
      blocks_(static_cast<size_t>(SampleBytes(format.Encoding) * format.Channels), kFramesPerBlock,
              [this](std::span<const char> wholeFrames) { return Encode(wholeFrames); }) {
    const auto rate = static_cast<uint32_t>(format.SampleRate);
    encoder_.set_verify(false);
    encoder_.set_compression_level(kCompressionLevel);
    encoder_.set_channels(static_cast<uint32_t>(format.Channels));
    // An encoding without an integer width gives 0 bits, which init() refuses.
    encoder_.set_bits_per_sample(static_cast<uint32_t>(IntegerBits(format.Encoding).value_or(0)));
    encoder_.set_sample_rate(rate);
    // A rate outside the streamable subset is still a valid FLAC stream; only lax mode writes it.
    encoder_.set_streamable_subset(FLAC__format_sample_rate_is_subset(rate));
    if (totalFramesEstimate > 0) encoder_.set_total_samples_estimate(static_cast<FLAC__uint64>(totalFramesEstimate));
    if (loop) {
        for (const CommentTag& tag : LoopTags(*loop)) {
            comments_.append_comment(FLAC::Metadata::VorbisComment::Entry(tag.Name.c_str(), tag.Value.c_str()));
        }
        FLAC::Metadata::Prototype* metadata[] = {&comments_};
        encoder_.set_metadata(metadata, 1);
    }
    // init() already writes the stream marker and the metadata through write_callback, so the tags
    // must be set by now and the file can fail here.
    const FLAC__StreamEncoderInitStatus status = encoder_.init();
    // This status only says that the encoder's own state holds the cause; the others have a text
    // of their own.
    if (status == FLAC__STREAM_ENCODER_INIT_STATUS_ENCODER_ERROR) {
        EncoderFailure();
    } else if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        file_.Fail(FLAC__StreamEncoderInitStatusString[status]);
    }
}

// Receives whole frames only, so both divisions come out even: 262144 bytes of 16-bit stereo are
// 131072 samples, or 65536 frames. samples_ is a member so that its memory serves the next block
// as well.
bool FlacOutput::Encode(std::span<const char> wholeFrames) {
    const size_t sampleBytes = static_cast<size_t>(SampleBytes(encoding_));
    samples_.resize(wholeFrames.size() / sampleBytes);
    const char* p = wholeFrames.data();
    for (FLAC__int32& sample : samples_) {
        sample = static_cast<FLAC__int32>(DecodeSample(p, encoding_));
        p += sampleBytes;
    }
    const auto frames = static_cast<uint32_t>(samples_.size() / static_cast<size_t>(channels_));
    // libFLAC counts samples per channel here, not the total over all channels.
    return encoder_.process_interleaved(samples_.data(), frames) || EncoderFailure();
}

// The order matters: the held frames must reach the encoder before it finishes, and finishing
// writes the last block and goes back to the stream header, so stdio can be flushed only
// afterwards.
bool FlacOutput::Finish() {
    if (file_.Failed() || !blocks_.Flush()) return false;
    if (!encoder_.finish()) return EncoderFailure();
    return file_.Flush();
}

bool FlacOutput::EncoderFailure() {
    // When a callback failed first, Fail keeps the system's reason and this more general one is
    // dropped.
    file_.Fail(encoder_.get_state().resolved_as_cstring(encoder_));
    return false;
}

}  // namespace

std::optional<EncoderRefusal> CheckFlacFormat(const EncoderFormat& format) {
    if (!IntegerBits(format.Encoding)) return EncoderRefusal::UnsupportedWidth;
    // The sign is tested before the cast, which would turn a negative rate into a huge positive
    // one.
    if (format.SampleRate <= 0 || !FLAC__format_sample_rate_is_valid(static_cast<uint32_t>(format.SampleRate))) {
        return EncoderRefusal::UnsupportedRate;
    }
    if (format.Channels < 1 || format.Channels > kMaxChannels) return EncoderRefusal::UnsupportedChannels;
    return std::nullopt;
}

std::unique_ptr<EncodedOutput> MakeFlacOutput(std::FILE* file, const EncoderFormat& format,
                                              std::optional<LoopPoints> loop, int64_t totalFramesEstimate) {
    return std::make_unique<FlacOutput>(file, format, loop, totalFramesEstimate);
}
