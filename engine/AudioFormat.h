#pragma once

#include <cstdint>
#include <optional>

#include "engine/PcmSamples.h"

// How samples of a width are stored: as encoding says, or without one as the integer encoding
// the width says (8-bit unsigned, signed little-endian), copied byte for byte.
inline SampleEncoding SamplesOf(std::optional<SampleEncoding> encoding, int bytePerSample) {
    return encoding.value_or(IntegerEncodingForWidth(bytePerSample));
}

// The format of the raw data as the user typed it. Nothing is bounded: zero and negative
// values stand as they come, and every reader copes with them.
struct AudioFormat {
    int32_t SampleRate = 44100;
    int16_t Channels = 2;
    int16_t BytePerSample = 2;
    int32_t BytePerSec = 176400;
    // How the samples are stored; none: by their width (SamplesOf). An encoding of another
    // width than BytePerSample is the user's mistake, which every reader refuses.
    std::optional<SampleEncoding> Encoding{};

    SampleEncoding Samples() const { return SamplesOf(Encoding, BytePerSample); }
    int64_t FrameBytes() const { return int64_t{Channels} * BytePerSample; }

    bool operator==(const AudioFormat&) const = default;
};

// The encoding a format keeps for samples of encoding: none where their width alone says it.
inline std::optional<SampleEncoding> EncodingBeyondWidth(SampleEncoding encoding) {
    if (encoding == IntegerEncodingForWidth(SampleBytes(encoding))) return std::nullopt;
    return encoding;
}
