/*
 * Encodes PCM into an Ogg Vorbis stream as it arrives. Bytes given to Write gather into blocks of
 * frames, which are decoded to floats in Vorbis channel order, analysed by libvorbis, packed into
 * Ogg pages and written to the file. Construction sets up the library and writes the headers, and
 * a failure there is recorded in the same checked file as a failed write, so later calls see it.
 * Finish has to come last: it flushes the gathered frames, marks the end of the stream and writes
 * out the remaining pages.
 */
#include <vorbis/vorbisenc.h>

#include <random>
#include <vector>
#include <string>

#include "engine/encoders/CheckedFile.h"
#include "engine/encoders/EncodedOutput.h"
#include "engine/encoders/FrameBlocks.h"
#include "engine/encoders/LoopTags.h"
#include "engine/encoders/VorbisChannelOrder.h"

namespace {

// Small: libvorbis moves the samples it still holds after every block it cuts.
constexpr size_t kFramesPerBlock = 4096;
constexpr int kMaxChannels = 255;  // one byte in the identification header
// Any quality the library takes; a rate it has no setup for is refused at every quality.
constexpr float kProbeQuality = 0.5f;

// libvorbis has no words of its own for its codes.
std::string VorbisSetupFailure(int code) {
    switch (code) {
    case OV_EIMPL:
        return "libvorbisenc has no mode for this rate, channel count and quality";
    case OV_EINVAL:
        return "libvorbisenc refused the rate, channel count or quality";
    default:
        return "libvorbisenc could not be set up (code " + std::to_string(code) + ")";
    }
}

// Not copyable, because the library structures point at one another and the callback in blocks_
// holds this.
class VorbisOutput final : public EncodedOutput {
public:
    VorbisOutput(std::FILE* file, const EncoderFormat& format, const std::optional<LoopPoints>& loop, float quality);
    ~VorbisOutput() override;
    VorbisOutput(const VorbisOutput&) = delete;
    VorbisOutput& operator=(const VorbisOutput&) = delete;

    // The failure test comes first: after a failed setup dsp_ is not initialised, and no block may
    // reach Encode.
    bool Write(std::span<const char> pcm) override { return !file_.Failed() && blocks_.Add(pcm); }
    bool Finish() override;
    std::string FailureReason() const override { return file_.FailureReason(); }

private:
    void WriteHeaders();
    bool Encode(std::span<const char> wholeFrames);
    // Encodes every block libvorbis can cut and writes every page that fills.
    bool Drain();
    bool WritePage(const ogg_page& page);

    CheckedFile file_;
    SampleEncoding encoding_;
    // Entry v is the WAV position to read Vorbis channel v from; the size doubles as the channel
    // count. With three channels, Vorbis has the centre second and WAV has it third, so entry 1 is
    // 2.
    std::vector<int> sourceChannels_;  // of each Vorbis channel, in WAV order
    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
    bool started_ = false;  // dsp_, block_ and stream_ are set up
    FrameBlocks blocks_;
};

VorbisOutput::VorbisOutput(std::FILE* file, const EncoderFormat& format, const std::optional<LoopPoints>& loop,
                           float quality)
    : file_(file),
      encoding_(format.Encoding),
      sourceChannels_(WaveChannelOfVorbisChannel(format.Channels)),
      blocks_(static_cast<size_t>(SampleBytes(format.Encoding) * format.Channels), kFramesPerBlock,
              [this](std::span<const char> wholeFrames) { return Encode(wholeFrames); }) {
    // Both come before the first return, since the destructor clears them even when setup fails.
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
    const int setup = vorbis_encode_init_vbr(&info_, format.Channels, format.SampleRate, quality);
    if (setup != 0) {
        file_.Fail(VorbisSetupFailure(setup));
        return;
    }
    // The tags have to be in comment_ before WriteHeaders turns it into a packet.
    if (loop) {
        for (const CommentTag& tag : LoopTags(*loop)) {
            vorbis_comment_add_tag(&comment_, tag.Name.c_str(), tag.Value.c_str());
        }
    }
    vorbis_analysis_init(&dsp_, &info_);
    vorbis_block_init(&dsp_, &block_);
    ogg_stream_init(&stream_, static_cast<int>(std::random_device{}()));
    // Set before the headers are written, so that the destructor frees the three structures even
    // if that write fails.
    started_ = true;
    WriteHeaders();
}

VorbisOutput::~VorbisOutput() {
    if (started_) {
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
    }
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
}

void VorbisOutput::WriteHeaders() {
    ogg_packet identification;
    ogg_packet comments;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream_, &identification);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    // The audio starts on a page of its own.
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) {
        if (!WritePage(page)) return;
    }
}

bool VorbisOutput::Encode(std::span<const char> wholeFrames) {
    const auto sampleBytes = static_cast<size_t>(SampleBytes(encoding_));
    const size_t frameBytes = sampleBytes * sourceChannels_.size();
    const size_t frames = wholeFrames.size() / frameBytes;
    float** channels = vorbis_analysis_buffer(&dsp_, static_cast<int>(frames));
    for (size_t v = 0; v < sourceChannels_.size(); ++v) {
        // 16-bit stereo has 4-byte frames, so WAV channel 1 is read from bytes 2, 6, 10 and on.
        const char* p = wholeFrames.data() + static_cast<size_t>(sourceChannels_[v]) * sampleBytes;
        for (size_t i = 0; i < frames; ++i, p += frameBytes) {
            channels[v][i] = static_cast<float>(DecodeNormalised(p, encoding_));
        }
    }
    // Must be above 0 here, as libvorbis takes a count of 0 for the end of the stream.
    vorbis_analysis_wrote(&dsp_, static_cast<int>(frames));
    return Drain();
}

bool VorbisOutput::Drain() {
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
        vorbis_analysis(&block_, nullptr);
        vorbis_bitrate_addblock(&block_);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
            ogg_stream_packetin(&stream_, &packet);
            ogg_page page;
            // Pages come out once enough data has gathered; the rest stays in stream_ until a
            // later block or the flush in Finish.
            while (ogg_stream_pageout(&stream_, &page) != 0) {
                if (!WritePage(page)) return false;
            }
        }
    }
    return true;
}

bool VorbisOutput::WritePage(const ogg_page& page) {
    return file_.Write(page.header, static_cast<size_t>(page.header_len)) &&
           file_.Write(page.body, static_cast<size_t>(page.body_len));
}

bool VorbisOutput::Finish() {
    if (file_.Failed() || !blocks_.Flush()) return false;
    vorbis_analysis_wrote(&dsp_, 0);  // the end of the stream
    if (!Drain()) return false;
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) {
        if (!WritePage(page)) return false;
    }
    return file_.Flush();
}

}  // namespace

std::optional<EncoderRefusal> CheckVorbisFormat(const EncoderFormat& format) {
    if (format.Channels < 1 || format.Channels > kMaxChannels) return EncoderRefusal::UnsupportedChannels;
    if (format.SampleRate <= 0) return EncoderRefusal::UnsupportedRate;
    // Only the library knows which rates its setups cover.
    vorbis_info info;
    vorbis_info_init(&info);
    // This picks a mode without building the encoder, which vorbis_encode_init_vbr would also do.
    // With the channel count already checked, any refusal is reported as one of the rate.
    const int setup = vorbis_encode_setup_vbr(&info, format.Channels, format.SampleRate, kProbeQuality);
    vorbis_info_clear(&info);
    if (setup != 0) return EncoderRefusal::UnsupportedRate;
    return std::nullopt;
}

std::unique_ptr<EncodedOutput> MakeVorbisOutput(std::FILE* file, const EncoderFormat& format,
                                                std::optional<LoopPoints> loop, float quality) {
    // The object may come back already failed; the first Write then returns false and
    // FailureReason tells why.
    return std::make_unique<VorbisOutput>(file, format, loop, quality);
}
