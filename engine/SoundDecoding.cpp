/*
 * Decodes a FLAC or Ogg Vorbis file to raw interleaved samples in an OutputFile. SamplesFormat
 * gives the format of those samples, so its widths must agree with what the two decoders write.
 * Both decoders call keepRunning with the frames done so far before each step, and both report
 * Whole only when the frame count equals the LengthFrames the caller gave. FLAC frames arrive
 * through callbacks, which can only set a flag or abort, so DecodeFlac works out the result
 * afterwards.
 */
#include "engine/SoundDecoding.h"

#include <vector>

#include <FLAC++/decoder.h>
#include <vorbis/vorbisfile.h>

namespace {

// Rounds up to whole bytes: 12 bits take 2 bytes, 20 bits take 3.
int StoredBytes(int bits) { return (bits + 7) / 8; }

SampleEncoding IntegerEncoding(int bytes) {
    switch (bytes) {
    case 1: return SampleEncoding::U8;
    case 2: return SampleEncoding::S16LE;
    case 3: return SampleEncoding::S24LE;
    default: return SampleEncoding::S32LE;
    }
}

// Writes each frame the library decodes; a frame that breaks the stream or an error report
// marks the file broken.
class FlacToRaw final : public FLAC::Decoder::File {
public:
    // The shift moves samples to the top of their bytes, so that full scale stays full scale:
    // 20-bit samples in 3 bytes move up by 4 bits. The members are initialised in declaration
    // order, and shift_ and encoding_ need bytes_ first.
    FlacToRaw(const SoundFileLoop& file, OutputFile& out)
        : out_(out),
          channels_(file.Channels),
          bytes_(StoredBytes(file.BitsPerSample)),
          shift_(8 * bytes_ - file.BitsPerSample),
          encoding_(IntegerEncoding(bytes_)) {}

    bool Broken() const { return broken_; }
    int64_t Frames() const { return frames_; }

protected:
    FLAC__StreamDecoderWriteStatus write_callback(const FLAC__Frame* frame,
                                                  const FLAC__int32* const buffer[]) override {
        // The loop below reads channels_ buffers, which a frame with fewer channels would not
        // have.
        if (static_cast<int>(frame->header.channels) != channels_) {
            broken_ = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        const size_t blockBytes = size_t{frame->header.blocksize} * channels_ * bytes_;
        // The block only grows, so after a shorter frame it still holds old bytes at its end; the
        // write below therefore takes blockBytes, not the vector's size.
        if (block_.size() < blockBytes) block_.resize(blockBytes);
        char* at = block_.data();
        for (unsigned i = 0; i < frame->header.blocksize; ++i) {
            for (int c = 0; c < channels_; ++c, at += bytes_) {
                // Widened before the shift, so that a 32-bit sample type cannot overflow.
                EncodeSample(at, encoding_, int64_t{buffer[c][i]} << shift_);
            }
        }
        out_.Write({block_.data(), blockBytes});
        frames_ += frame->header.blocksize;
        return out_.Failed() ? FLAC__STREAM_DECODER_WRITE_STATUS_ABORT : FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    void error_callback(FLAC__StreamDecoderErrorStatus) override { broken_ = true; }

private:
    OutputFile& out_;
    int channels_;
    int bytes_;
    int shift_;
    SampleEncoding encoding_;
    std::vector<char> block_;
    bool broken_ = false;
    int64_t frames_ = 0;
};

DecodeEnd DecodeFlac(const std::string& path, const SoundFileLoop& file, OutputFile& out,
                     const std::function<bool(int64_t)>& keepRunning) {
    FlacToRaw decoder(file, out);
    // Must be set before init, as libFLAC takes this setting only while the decoder is
    // uninitialised.
    decoder.set_md5_checking(true);
    if (decoder.init(path) != FLAC__STREAM_DECODER_INIT_STATUS_OK) return DecodeEnd::Broken;
    while (decoder.get_state() != FLAC__STREAM_DECODER_END_OF_STREAM) {
        if (!keepRunning(decoder.Frames())) return DecodeEnd::Stopped;
        // An error report need not make process_single fail, so the flag is tested as well.
        if (!decoder.process_single() || decoder.Broken()) break;
    }
    // Tested before the stream's own state, because a failed write aborts the decoder and would
    // otherwise be reported as a broken file.
    if (out.Failed()) return DecodeEnd::WriteFailed;
    const bool whole = decoder.get_state() == FLAC__STREAM_DECODER_END_OF_STREAM && !decoder.Broken() &&
                       decoder.Frames() == file.LengthFrames;
    // The order matters: finish runs even when the file is already known not to be whole.
    if (!decoder.finish() || !whole) return DecodeEnd::Broken;  // finish checks the MD5 sum
    return DecodeEnd::Whole;
}

DecodeEnd DecodeOggVorbis(const std::string& path, const SoundFileLoop& file, OutputFile& out,
                          const std::function<bool(int64_t)>& keepRunning) {
    OggVorbis_File vorbis;
    if (ov_fopen(path.c_str(), &vorbis) != 0) return DecodeEnd::Broken;
    const int64_t frameBytes = int64_t{file.Channels} * 2;
    int64_t frames = 0;
    DecodeEnd end = DecodeEnd::Whole;
    for (;;) {
        if (!keepRunning(frames)) {
            end = DecodeEnd::Stopped;
            break;
        }
        // The library decodes straight into the output's buffer, and Filled then reports how many
        // of the bytes were used.
        const std::span<char> space = out.FreeSpace(OutputFile::kBlockSize / 16);
        if (out.Failed()) {
            end = DecodeEnd::WriteFailed;
            break;
        }
        int link = 0;
        // Asks for little-endian, 16-bit, signed samples, the 2 bytes a sample that frameBytes and
        // SamplesFormat count on. It returns bytes, 0 at the end of the stream and a negative
        // number for an error.
        const long got = ov_read(&vorbis, space.data(), static_cast<int>(space.size()), 0, 2, 1, &link);
        if (got == 0) break;
        if (got < 0 || ov_info(&vorbis, link)->channels != file.Channels) {
            end = DecodeEnd::Broken;  // a hole, a bad link, or a chained stream of another layout
            break;
        }
        out.Filled(static_cast<size_t>(got));
        frames += got / frameBytes;
    }
    // Every way out of the loop is a break, so the decoder and the file it owns are released here
    // in each case.
    ov_clear(&vorbis);
    // A stream cut short can end like a complete one, so the count decides.
    if (end == DecodeEnd::Whole && frames != file.LengthFrames) return DecodeEnd::Broken;
    return end;
}

}  // namespace

AudioFormat SamplesFormat(const SoundFileLoop& file) {
    // Vorbis has no sample width of its own, so the width is the one asked of ov_read.
    const int bytes = file.Container == SoundContainer::OggVorbis ? 2 : StoredBytes(file.BitsPerSample);
    AudioFormat format;
    format.SampleRate = static_cast<int32_t>(file.SampleRate);
    format.Channels = static_cast<int16_t>(file.Channels);
    format.BytePerSample = static_cast<int16_t>(bytes);
    format.BytePerSec = static_cast<int32_t>(file.SampleRate * file.Channels * bytes);
    if (file.FloatSamples) format.Encoding = SampleEncoding::F32LE;
    return format;
}

DecodeEnd DecodeSoundFile(const std::string& path, const SoundFileLoop& file, OutputFile& out,
                          const std::function<bool(int64_t framesDone)>& keepRunning) {
    // Any container other than Flac is taken as Ogg Vorbis.
    if (file.Container == SoundContainer::Flac) return DecodeFlac(path, file, out, keepRunning);
    return DecodeOggVorbis(path, file, out, keepRunning);
}
