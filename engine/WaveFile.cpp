#include "WaveFile.h"

#include <array>
#include <string_view>

namespace {

constexpr uint32_t kUnityNote = 60;  // middle C: the sound plays at its own pitch

class HeaderBytes {
public:
    void Literal(std::string_view text) {
        for (char c : text) Byte(static_cast<uint8_t>(c));
    }
    void U16(uint16_t v) {
        Byte(static_cast<uint8_t>(v));
        Byte(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    std::span<const char> Bytes() const { return {bytes_.data(), size_}; }

private:
    void Byte(uint8_t b) { bytes_[size_++] = static_cast<char>(b); }
    std::array<char, WaveHeaderSize(true)> bytes_{};
    size_t size_ = 0;
};

void WriteFormatChunk(HeaderBytes& h, const AudioFormat& format) {
    h.Literal("fmt ");
    h.U32(16);
    h.U16(1);  // PCM
    h.U16(static_cast<uint16_t>(format.Channels));
    h.U32(static_cast<uint32_t>(format.SampleRate));
    h.U32(static_cast<uint32_t>(format.BytePerSec));
    h.U16(static_cast<uint16_t>(format.BytePerSample * format.Channels));
    h.U16(static_cast<uint16_t>(format.BytePerSample * 8));
}

void WriteSamplerChunk(HeaderBytes& h, const AudioFormat& format, const LoopPoints& loop) {
    h.Literal("smpl");
    h.U32(static_cast<uint32_t>(kSamplerChunkSize - 8));
    h.U32(0);  // manufacturer
    h.U32(0);  // product
    h.U32(format.SampleRate > 0 ? 1000000000u / static_cast<uint32_t>(format.SampleRate) : 0);  // ns a sample
    h.U32(kUnityNote);
    h.U32(0);  // pitch fraction
    h.U32(0);  // SMPTE format
    h.U32(0);  // SMPTE offset
    h.U32(1);  // loops
    h.U32(0);  // sampler data
    h.U32(0);  // the loop's identifier
    h.U32(0);  // forward
    h.U32(static_cast<uint32_t>(loop.StartFrame));
    h.U32(static_cast<uint32_t>(loop.StartFrame + loop.LengthFrames - 1));  // the last frame, inclusive
    h.U32(0);  // fraction
    h.U32(0);  // play count: endless
}

}  // namespace

void WriteWaveHeader(OutputFile& out, const AudioFormat& format, int32_t dataSize, const std::optional<LoopPoints>& loop) {
    const auto size = static_cast<uint32_t>(dataSize);
    HeaderBytes h;
    h.Literal("RIFF");
    h.U32(size + static_cast<uint32_t>(WaveHeaderSize(loop.has_value()) - 8));
    h.Literal("WAVE");
    WriteFormatChunk(h, format);
    if (loop) WriteSamplerChunk(h, format, *loop);
    h.Literal("data");
    h.U32(size);
    out.Write(h.Bytes());
}

bool RewriteWaveSizes(OutputFile& out, int64_t headerSize, int32_t dataSize) {
    const auto size = static_cast<uint32_t>(dataSize);
    HeaderBytes riff;
    riff.U32(size + static_cast<uint32_t>(headerSize - 8));
    HeaderBytes data;
    data.U32(size);
    return out.Overwrite(4, riff.Bytes()) && out.Overwrite(headerSize - 4, data.Bytes());
}
