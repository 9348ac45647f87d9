#include "WaveFile.h"

#include <array>
#include <string_view>

namespace {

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
    std::array<char, kWaveHeaderSize> bytes_{};
    size_t size_ = 0;
};

}  // namespace

void WriteWaveHeader(OutputFile& out, const AudioFormat& format, int32_t dataSize) {
    const auto size = static_cast<uint32_t>(dataSize);
    HeaderBytes h;
    h.Literal("RIFF");
    h.U32(size + 36u);
    h.Literal("WAVEfmt ");
    h.U32(16);
    h.U16(1);  // PCM
    h.U16(static_cast<uint16_t>(format.Channels));
    h.U32(static_cast<uint32_t>(format.SampleRate));
    h.U32(static_cast<uint32_t>(format.BytePerSec));
    h.U16(static_cast<uint16_t>(format.BytePerSample * format.Channels));
    h.U16(static_cast<uint16_t>(format.BytePerSample * 8));
    h.Literal("data");
    h.U32(size);
    out.Write(h.Bytes());
}

bool RewriteWaveSizes(OutputFile& out, int32_t dataSize) {
    const auto size = static_cast<uint32_t>(dataSize);
    HeaderBytes riff;
    riff.U32(size + 36u);
    HeaderBytes data;
    data.U32(size);
    return out.Overwrite(4, riff.Bytes()) && out.Overwrite(40, data.Bytes());
}
