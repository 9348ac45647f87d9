/*
 * Builds WAV headers in memory and patches them in place once the real length of the data is
 * known. WriteWaveHeader lays down the chunks in one write; RewriteWaveSizes and BlankSamplerChunk
 * later overwrite fields at offsets worked out from the WaveLayout. They must get the layout the
 * header was written with, and a change to the chunks or their order has to be made in HeaderSize
 * and SamplerChunkOffset as well.
 */
#include "engine/WaveFile.h"

#include <array>
#include <string_view>

namespace {

constexpr int64_t kRiffHeader = 12;   // "RIFF", its size, "WAVE"
constexpr int64_t kFormatChunk = 24;  // plain PCM's format chunk
constexpr int64_t kFormatExtension = 2;
constexpr int64_t kFactChunk = 12;
constexpr int64_t kSamplerChunk = 68;
constexpr int64_t kDataChunkHeader = 8;
constexpr uint16_t kPcm = 1;
constexpr uint16_t kIeeeFloat = 3;
constexpr uint32_t kUnityNote = 60;  // middle C: the sound plays at its own pitch

// Holds the largest header, float samples with a loop: 12 + 24 + 2 + 12 + 68 + 8 = 126 bytes. Byte
// does not check for room, so one object must not be given more. The span from Bytes points into
// the object and must not outlive it.
class HeaderBytes {
public:
    void Literal(std::string_view text) {
        for (char c : text) Byte(static_cast<uint8_t>(c));
    }
    // Low byte first, as RIFF stores numbers, whatever the machine's own order: 0x1234 goes out as
    // 34 12.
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
    std::array<char, kRiffHeader + kFormatChunk + kFormatExtension + kFactChunk + kSamplerChunk + kDataChunkHeader>
        bytes_{};
    size_t size_ = 0;
};

// Counts whole frames only: 10 bytes of 16-bit stereo, at 4 bytes a frame, make 2. A format
// without channels or sample width gives 0 instead of a division by zero.
uint32_t FramesOf(const AudioFormat& format, int32_t dataSize) {
    const int64_t frameBytes = int64_t{format.Channels} * format.BytePerSample;
    return frameBytes > 0 ? static_cast<uint32_t>(dataSize / frameBytes) : 0;
}

void WriteFormatChunk(HeaderBytes& h, const AudioFormat& format, bool floatSamples) {
    h.Literal("fmt ");
    // A chunk's size leaves out its own name and size field, 8 bytes: 24 - 8 = 16 for plain PCM,
    // 18 with the extension size.
    h.U32(static_cast<uint32_t>(kFormatChunk - 8 + (floatSamples ? kFormatExtension : 0)));
    h.U16(floatSamples ? kIeeeFloat : kPcm);
    h.U16(static_cast<uint16_t>(format.Channels));
    h.U32(static_cast<uint32_t>(format.SampleRate));
    h.U32(static_cast<uint32_t>(format.BytePerSec));
    h.U16(static_cast<uint16_t>(format.BytePerSample * format.Channels));
    h.U16(static_cast<uint16_t>(format.BytePerSample * 8));
    if (floatSamples) h.U16(0);  // no extension
}

void WriteFactChunk(HeaderBytes& h, uint32_t frames) {
    h.Literal("fact");
    h.U32(4);
    h.U32(frames);
}

// Where the sampler chunk starts: behind the format chunk, and the fact chunk of float samples.
int64_t SamplerChunkOffset(const WaveLayout& layout) {
    return kRiffHeader + kFormatChunk + (layout.FloatSamples ? kFormatExtension + kFactChunk : 0);
}

void WriteSamplerChunk(HeaderBytes& h, const AudioFormat& format, const LoopPoints& loop) {
    h.Literal("smpl");
    h.U32(static_cast<uint32_t>(kSamplerChunk - 8));
    h.U32(0);  // manufacturer
    h.U32(0);  // product
    // Whole nanoseconds, the fraction cut off: 22675 at 44100 Hz.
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
    // A loop from frame 1000 with 500 frames ends at 1499.
    h.U32(static_cast<uint32_t>(loop.StartFrame + loop.LengthFrames - 1));  // the last frame, inclusive
    h.U32(0);  // fraction
    h.U32(0);  // play count: endless
}

}  // namespace

int64_t WaveLayout::HeaderSize() const {
    return kRiffHeader + kFormatChunk + (FloatSamples ? kFormatExtension + kFactChunk : 0) + (Loop ? kSamplerChunk : 0) +
           kDataChunkHeader;
}

void WriteWaveHeader(OutputFile& out, const AudioFormat& format, int32_t dataSize, const WaveLayout& layout) {
    const auto size = static_cast<uint32_t>(dataSize);
    HeaderBytes h;
    h.Literal("RIFF");
    // The RIFF size counts what follows its first 8 bytes: 1000 bytes of plain PCM data give 1000
    // + 44 - 8 = 1036.
    h.U32(size + static_cast<uint32_t>(layout.HeaderSize() - 8));
    h.Literal("WAVE");
    WriteFormatChunk(h, format, layout.FloatSamples);
    if (layout.FloatSamples) WriteFactChunk(h, FramesOf(format, dataSize));
    if (layout.Loop) WriteSamplerChunk(h, format, *layout.Loop);
    h.Literal("data");
    h.U32(size);
    out.Write(h.Bytes());
}

bool RewriteWaveSizes(OutputFile& out, const AudioFormat& format, const WaveLayout& layout, int32_t dataSize) {
    const auto size = static_cast<uint32_t>(dataSize);
    HeaderBytes riff;
    riff.U32(size + static_cast<uint32_t>(layout.HeaderSize() - 8));
    HeaderBytes data;
    data.U32(size);
    // The RIFF size lies behind the four letters of its name, the data size in the header's last 4
    // bytes.
    bool rewritten = out.Overwrite(4, riff.Bytes()) && out.Overwrite(layout.HeaderSize() - 4, data.Bytes());
    if (layout.FloatSamples) {
        HeaderBytes frames;
        frames.U32(FramesOf(format, dataSize));
        // The fact chunk starts at 12 + 24 + 2 = 38, and its count lies behind its name and size,
        // at 46.
        const int64_t factCount = kRiffHeader + kFormatChunk + kFormatExtension + 8;
        rewritten = rewritten && out.Overwrite(factCount, frames.Bytes());
    }
    return rewritten;
}

bool BlankSamplerChunk(OutputFile& out, const WaveLayout& layout) {
    if (!layout.Loop) return true;
    HeaderBytes junk;
    junk.Literal("JUNK");
    junk.U32(static_cast<uint32_t>(kSamplerChunk - 8));
    // 15 zero fields cover the old 60 bytes of content, so the chunk keeps its 68 bytes and the
    // data chunk its place.
    for (int64_t i = 8; i < kSamplerChunk; i += 4) junk.U32(0);
    return out.Overwrite(SamplerChunkOffset(layout), junk.Bytes());
}
