#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/encoders/EncodedOutput.h"

using OutputMaker = std::function<std::unique_ptr<EncodedOutput>(std::FILE*)>;

inline size_t FrameBytes(const EncoderFormat& format) {
    return static_cast<size_t>(SampleBytes(format.Encoding) * format.Channels);
}

// The largest magnitude of the encoding's width: 2^(bits - 1).
double FullScale(SampleEncoding encoding);

// Interleaved samples stored in the encoding.
std::vector<char> StoreSamples(const std::vector<int64_t>& samples, SampleEncoding encoding);

// Samples that reach every corner of FLAC's coding, from a seeded generator: the extremes of
// the width (the channels opposite, so that their difference needs one bit more), a smooth
// stretch that prediction handles, then full-range noise.
std::vector<char> TestPcm(const EncoderFormat& format, int64_t frames, uint32_t seed);

// A sine of amplitude 0.5 in every channel, each channel at a low frequency of its own (an
// encoder may keep only the low end of a channel it takes for the subwoofer); the
// unquantized values are returned too, channel by channel.
struct SineSignal {
    std::vector<char> Pcm;
    std::vector<std::vector<double>> Channels;
};
SineSignal SinePcm(const EncoderFormat& format, int64_t frames);

// Hands pcm to the output in pieces of awkward sizes, cutting frames and samples; false when
// any call said so.
bool WriteInPieces(EncodedOutput& output, std::span<const char> pcm);

// Encodes pcm into a new file at path, in pieces; fails the test when any call fails.
void EncodeFile(const std::string& path, const OutputMaker& make, std::span<const char> pcm);

// The exit status of a shell command.
int RunCommand(const std::string& command);
