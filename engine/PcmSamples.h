#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// How the samples of raw PCM data are stored: 8-bit unsigned centred on 128, signed integers
// of 8 to 32 bits in either byte order, or 32-bit IEEE floats in either byte order.
enum class SampleEncoding { U8, S8, S16LE, S16BE, S24LE, S24BE, S32LE, S32BE, F32LE, F32BE };

// Every encoding, in the order the command line lists them.
inline constexpr std::array kAllEncodings{
    SampleEncoding::U8,    SampleEncoding::S8,    SampleEncoding::S16LE, SampleEncoding::S16BE,
    SampleEncoding::S24LE, SampleEncoding::S24BE, SampleEncoding::S32LE, SampleEncoding::S32BE,
    SampleEncoding::F32LE, SampleEncoding::F32BE,
};

// The encoding's name on the command line: u8, s8, s16le, s16be, …, f32be.
std::string_view EncodingName(SampleEncoding encoding);

// The encoding an exact name stands for; none for any other text.
std::optional<SampleEncoding> EncodingFromName(std::string_view name);

// The bytes one sample takes.
int SampleBytes(SampleEncoding encoding);

bool IsFloat(SampleEncoding encoding);

// The encoding in which samples of a format's width are read: whole samples of 1, 3 and 4
// bytes, 16-bit units for every other width.
SampleEncoding IntegerEncodingForWidth(int bytePerSample);

// The signed value of the sample at p, for the integer encodings (floats: DecodeNormalised).
int64_t DecodeSample(const char* p, SampleEncoding encoding);

// Stores value at p, for the integer encodings; bits beyond the encoding's width are dropped.
void EncodeSample(char* p, SampleEncoding encoding, int64_t value);

// The sample at p on the 16-bit scale pictures are drawn at: its top 16 bits (8-bit samples
// move up by 8), so that samples keep their order.
int16_t SampleLevel(const char* p, SampleEncoding encoding);

// SampleLevel of levels.size() consecutive samples from bytes, at the speed of a copy.
void DecodeLevels(const char* bytes, SampleEncoding encoding, std::span<int16_t> levels);

// The encoding a sound device is fed samples of encoding in: that of a WAV file
// (WaveEncodingOf), with 24-bit samples widened to 32 bits (the new low byte zero), as devices
// take no packed 24-bit samples.
SampleEncoding DeviceEncoding(SampleEncoding encoding);

// Writes count samples of encoding from `from` to `to` in DeviceEncoding(encoding).
void ToDeviceEncoding(const char* from, SampleEncoding encoding, size_t count, char* to);
// The encoding a WAV file holds samples of this encoding in: little-endian, 8-bit unsigned,
// floats as floats.
SampleEncoding WaveEncodingOf(SampleEncoding encoding);

// Rewrites whole samples in place from one encoding to another of the same width: a byte
// swap, or the sign of 8-bit samples.
void ConvertSamples(std::span<char> samples, SampleEncoding from, SampleEncoding to);

// Scales the sample at p by numerator / denominator: an integer with its product formed
// exactly and the quotient truncated toward zero, a float as a float.
void ScaleSample(char* p, SampleEncoding encoding, int64_t numerator, int64_t denominator);

// The sample at p on the scale where full scale is ±1: an integer divided by 2^(bits-1), a
// float as stored (which may be beyond ±1, infinite or not a number).
double DecodeNormalised(const char* p, SampleEncoding encoding);

// How raw frames are laid out: the encoding of their samples and how many channels each
// frame interleaves.
struct PcmLayout {
    SampleEncoding Encoding = SampleEncoding::S16LE;
    int32_t Channels = 2;

    int32_t FrameBytes() const { return Channels * SampleBytes(Encoding); }
    bool operator==(const PcmLayout&) const = default;
};

// The channel argument of DecodeFrames that asks for the mean of all channels.
inline constexpr int32_t kMixedChannels = -1;

// Decodes the whole frames at the start of bytes, at most out.size() of them, into one value
// per frame normalised to ±1: the given channel, or the mean of all for kMixedChannels. A
// sample that is no finite number reads 0, so that one bad float cannot poison a sum.
// Returns the number of frames decoded.
size_t DecodeFrames(std::span<const char> bytes, PcmLayout layout, int32_t channel, std::span<float> out);
