/*
 * Decodes, encodes, converts and scales PCM samples. One table row per encoding gives the width,
 * byte order and kind of number, found by the enum's value. DecodeSample and EncodeSample work
 * with integers centred on zero, DecodeNormalised with doubles whose full scale is 1, and fading
 * and 16-bit levels build on these. DecodeLevels and DecodeFrames have faster loops with the
 * encoding fixed at compile time, which must keep giving the same values as the single-sample
 * functions. Nothing here keeps state between calls, and the caller provides every buffer.
 */
#include "engine/PcmSamples.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

enum class NumberKind { Unsigned, Signed, Float };

// Bytes also fixes the bit width used in the shifts, 8 * Bytes. BigEndian is false for single
// bytes, so a conversion between u8 and s8 never swaps.
struct Traits {
    std::string_view Name;
    int Bytes;
    bool BigEndian;
    NumberKind Kind;
};

// In the order of SampleEncoding.
constexpr Traits kTraits[] = {
    {"u8", 1, false, NumberKind::Unsigned},
    {"s8", 1, false, NumberKind::Signed},
    {"s16le", 2, false, NumberKind::Signed},
    {"s16be", 2, true, NumberKind::Signed},
    {"s24le", 3, false, NumberKind::Signed},
    {"s24be", 3, true, NumberKind::Signed},
    {"s32le", 4, false, NumberKind::Signed},
    {"s32be", 4, true, NumberKind::Signed},
    {"f32le", 4, false, NumberKind::Float},
    {"f32be", 4, true, NumberKind::Float},
};
// Catches a missing or surplus row only; rows in the wrong order would compile and decode samples
// as another encoding.
static_assert(std::size(kTraits) == kAllEncodings.size());

const Traits& TraitsOf(SampleEncoding encoding) { return kTraits[static_cast<size_t>(encoding)]; }

// The sample's bytes as one unsigned number, most significant byte as the byte order says.
uint64_t ReadRaw(const char* p, const Traits& t) {
    uint64_t raw = 0;
    for (int i = 0; i < t.Bytes; ++i) {
        // Visits the bytes from the most significant down. For s16le bytes 34 12 (hex), index 1
        // comes first and the result is 0x1234.
        const int at = t.BigEndian ? i : t.Bytes - 1 - i;
        raw = (raw << 8) | static_cast<uint8_t>(p[at]);
    }
    return raw;
}

// One loop per encoding, with the width known, so that the compiler vectorizes it.

void DecodeUnsignedLevels(const char* p, std::span<int16_t> levels) {
    // Unsigned samples have silence at 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    for (int16_t& level : levels) level = static_cast<int16_t>((static_cast<uint8_t>(*p++) - 128) * 256);
}

// Signed little-endian samples of Bytes bytes: their top two bytes.
template <int Bytes>
void DecodeSignedLevels(const char* p, std::span<int16_t> levels) {
    for (int16_t& level : levels) {
        // Dropping the lower bytes equals an arithmetic shift right, so the result matches
        // SampleLevel for negative samples too.
        const auto b0 = static_cast<uint8_t>(p[Bytes - 2]), b1 = static_cast<uint8_t>(p[Bytes - 1]);
        level = static_cast<int16_t>(static_cast<uint16_t>(b0 | b1 << 8));
        p += Bytes;
    }
}

// Reverses the bytes of every whole sample of width bytes, one loop per width so that the
// compiler vectorizes it: a conversion keeps up with a copy.
void SwapBytes(std::span<char> samples, int width) {
    char* p = samples.data();
    // Bytes after the last whole sample are left as they are.
    const size_t count = samples.size() / static_cast<size_t>(width);
    switch (width) {
    case 2:
        for (size_t i = 0; i < count; ++i, p += 2) {
            uint16_t v;
            // The samples may start at any address, so they go through memcpy and not through a
            // cast pointer.
            std::memcpy(&v, p, 2);
            v = static_cast<uint16_t>(__builtin_bswap16(v));
            std::memcpy(p, &v, 2);
        }
        break;
    case 3:
        // The middle byte of three keeps its place.
        for (size_t i = 0; i < count; ++i, p += 3) std::swap(p[0], p[2]);
        break;
    case 4:
        for (size_t i = 0; i < count; ++i, p += 4) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            v = __builtin_bswap32(v);
            std::memcpy(p, &v, 4);
        }
        break;
    default:
        break;
    }
}

}  // namespace

std::string_view EncodingName(SampleEncoding encoding) { return TraitsOf(encoding).Name; }

std::optional<SampleEncoding> EncodingFromName(std::string_view name) {
    for (SampleEncoding encoding : kAllEncodings) {
        if (EncodingName(encoding) == name) return encoding;
    }
    return std::nullopt;
}

int SampleBytes(SampleEncoding encoding) { return TraitsOf(encoding).Bytes; }

bool IsFloat(SampleEncoding encoding) { return TraitsOf(encoding).Kind == NumberKind::Float; }

// One byte means unsigned, as WAV stores it; the wider encodings are signed and little-endian. Any
// width other than 1, 3 or 4 counts as 16-bit.
SampleEncoding IntegerEncodingForWidth(int bytePerSample) {
    switch (bytePerSample) {
    case 1:
        return SampleEncoding::U8;
    case 3:
        return SampleEncoding::S24LE;
    case 4:
        return SampleEncoding::S32LE;
    default:
        return SampleEncoding::S16LE;
    }
}

// The result is centred on zero in every integer encoding: u8 128 gives 0. For a float it would be
// the bare bit pattern, so ScaleSample, DecodeNormalised and SampleLevel branch on the kind before
// they call this.
int64_t DecodeSample(const char* p, SampleEncoding encoding) {
    const Traits& t = TraitsOf(encoding);
    const uint64_t raw = ReadRaw(p, t);
    const int bits = 8 * t.Bytes;
    if (t.Kind == NumberKind::Unsigned) return static_cast<int64_t>(raw) - (int64_t{1} << (bits - 1));
    const int shift = 64 - bits;
    // Moves the sample's sign bit to bit 63 and back down with an arithmetic shift. For 16 bits
    // the shift is 48, and 0xFF38 becomes -200.
    return static_cast<int64_t>(raw << shift) >> shift;  // sign-extend
}

// The inverse of DecodeSample. The value must fit the encoding, since bits above its width are
// dropped: for u8, -128 to 127 become 0 to 255.
void EncodeSample(char* p, SampleEncoding encoding, int64_t value) {
    const Traits& t = TraitsOf(encoding);
    if (t.Kind == NumberKind::Unsigned) value += int64_t{1} << (8 * t.Bytes - 1);
    const auto raw = static_cast<uint64_t>(value);
    for (int i = 0; i < t.Bytes; ++i) {
        const int at = t.BigEndian ? t.Bytes - 1 - i : i;
        p[at] = static_cast<char>(static_cast<uint8_t>(raw >> (8 * i)));
    }
}

// WAV holds 8-bit samples unsigned and wider ones little-endian. The answer always has the width
// of the input, which is what lets ConvertSamples work in place.
SampleEncoding WaveEncodingOf(SampleEncoding encoding) {
    switch (encoding) {
    case SampleEncoding::S8:
        return SampleEncoding::U8;
    case SampleEncoding::S16BE:
        return SampleEncoding::S16LE;
    case SampleEncoding::S24BE:
        return SampleEncoding::S24LE;
    case SampleEncoding::S32BE:
        return SampleEncoding::S32LE;
    case SampleEncoding::F32BE:
        return SampleEncoding::F32LE;
    default:
        return encoding;
    }
}

// Works in place, so both encodings must have the same width, and their kinds may differ only
// between u8 and s8. The pairs WaveEncodingOf gives meet both rules. The span has to start on a
// sample boundary, or the swap would mix neighbouring samples.
void ConvertSamples(std::span<char> samples, SampleEncoding from, SampleEncoding to) {
    const Traits& f = TraitsOf(from);
    const Traits& t = TraitsOf(to);
    if (f.Kind != t.Kind) {  // the sign of 8-bit samples, 128 away
        // Flipping the top bit adds or takes 128: s8 -128 (0x80) becomes 0, and 0 becomes 128. The
        // same step serves both directions.
        for (char& b : samples) b = static_cast<char>(b ^ 0x80);
    }
    if (f.BigEndian != t.BigEndian) SwapBytes(samples, f.Bytes);
}

void ScaleSample(char* p, SampleEncoding encoding, int64_t numerator, int64_t denominator) {
    const Traits& t = TraitsOf(encoding);
    if (t.Kind != NumberKind::Float) {
        // Multiplying first keeps the fraction, since 3 / 4 alone would be 0 in integers. 1001
        // scaled by 3 / 4 is 3003 / 4 = 750, and -1001 gives -750, as the division truncates
        // toward zero. The denominator must not be 0.
        EncodeSample(p, encoding, DecodeSample(p, encoding) * numerator / denominator);
        return;
    }
    // Calculated in double and rounded to float at the end. The bits then go back in the sample's
    // own byte order, because EncodeSample takes integers only.
    const auto value = static_cast<float>(DecodeNormalised(p, encoding) * static_cast<double>(numerator) /
                                          static_cast<double>(denominator));
    const auto raw = std::bit_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        const int at = t.BigEndian ? 3 - i : i;
        p[at] = static_cast<char>(static_cast<uint8_t>(raw >> (8 * i)));
    }
}

double DecodeNormalised(const char* p, SampleEncoding encoding) {
    const Traits& t = TraitsOf(encoding);
    // Floats pass through unscaled and unclamped, so values beyond 1, infinities and NaN reach the
    // caller.
    if (t.Kind == NumberKind::Float) return std::bit_cast<float>(static_cast<uint32_t>(ReadRaw(p, t)));
    // Divides by half the integer range: for 16 bits the exponent is -15, so -32768 becomes -1 and
    // 16384 becomes 0.5. Positive full scale stays just below 1.
    return std::ldexp(static_cast<double>(DecodeSample(p, encoding)), 1 - 8 * t.Bytes);
}

namespace {

// DecodeNormalised with the encoding known when compiled, so that a loop over frames makes no
// lookup and no call per sample.
template <SampleEncoding Encoding>
double NormalisedAt(const char* p) {
    constexpr Traits t = kTraits[static_cast<size_t>(Encoding)];
    uint64_t raw = 0;
    for (int i = 0; i < t.Bytes; ++i) raw = (raw << 8) | static_cast<uint8_t>(p[t.BigEndian ? i : t.Bytes - 1 - i]);
    if constexpr (t.Kind == NumberKind::Float) {
        return std::bit_cast<float>(static_cast<uint32_t>(raw));
    } else {
        constexpr int bits = 8 * t.Bytes;
        constexpr double scale = 1.0 / static_cast<double>(int64_t{1} << (bits - 1));  // a power of two: exact
        if constexpr (t.Kind == NumberKind::Unsigned)
            return static_cast<double>(static_cast<int64_t>(raw) - (int64_t{1} << (bits - 1))) * scale;
        constexpr int shift = 64 - bits;
        return static_cast<double>(static_cast<int64_t>(raw << shift) >> shift) * scale;
    }
}

template <SampleEncoding Encoding>
void DecodeFramesAs(const char* p, size_t frames, size_t frameBytes, size_t count, float* out) {
    constexpr size_t sampleBytes = kTraits[static_cast<size_t>(Encoding)].Bytes;
    // p points at the first wanted channel of the first frame. Each step covers a whole frame, so
    // the channels outside the count are skipped.
    for (size_t f = 0; f < frames; ++f, p += frameBytes) {
        double sum = 0;
        for (size_t c = 0; c < count; ++c) {
            const double value = NormalisedAt<Encoding>(p + c * sampleBytes);
            // One NaN or infinity would spoil the whole average. A skipped channel still counts in
            // the divisor, as if it were silent: 0.5 and NaN give 0.25.
            if (std::isfinite(value)) sum += value;
        }
        out[f] = static_cast<float>(sum / static_cast<double>(count));
    }
}

using FramesDecoder = void (*)(const char* p, size_t frames, size_t frameBytes, size_t count, float* out);

template <size_t... I>
constexpr std::array<FramesDecoder, sizeof...(I)> FrameDecoders(std::index_sequence<I...>) {
    // Instantiates one decoder for each row of kTraits at compile time, so a new encoding gets its
    // entry here without a change.
    return {&DecodeFramesAs<static_cast<SampleEncoding>(I)>...};
}

// In the order of SampleEncoding.
constexpr auto kFrameDecoders = FrameDecoders(std::make_index_sequence<std::size(kTraits)>());

}  // namespace

size_t DecodeFrames(std::span<const char> bytes, PcmLayout layout, int32_t channel, std::span<float> out) {
    const auto frameBytes = static_cast<size_t>(layout.FrameBytes());
    const auto sampleBytes = static_cast<size_t>(SampleBytes(layout.Encoding));
    // Limited by whichever is smaller, the room in out or the whole frames in bytes; a partial
    // frame at the end is left out. The result tells the caller how many floats were written.
    const size_t frames = std::min(out.size(), frameBytes == 0 ? 0 : bytes.size() / frameBytes);
    // channel is kMixedChannels or an index below layout.Channels; it is not checked here. For
    // channel 1 of 16-bit stereo, decoding starts 2 bytes in and moves 4 bytes a frame.
    const size_t first = channel == kMixedChannels ? 0 : static_cast<size_t>(channel);
    const size_t count = channel == kMixedChannels ? static_cast<size_t>(layout.Channels) : 1;
    kFrameDecoders[static_cast<size_t>(layout.Encoding)](bytes.data() + first * sampleBytes, frames, frameBytes, count,
                                                         out.data());
    return frames;
}

int16_t SampleLevel(const char* p, SampleEncoding encoding) {
    if (IsFloat(encoding)) {
        const double value = DecodeNormalised(p, encoding);
        if (!(value == value)) return 0;  // not a number draws as silence
        // Full scale 1.0 would be 32768, one more than int16_t holds, so it is clamped to 32767.
        // Infinities end at the limits in the same way, but a NaN would pass through the clamp,
        // hence the test above.
        return static_cast<int16_t>(std::clamp(value * 32768.0, -32768.0, 32767.0));
    }
    const int64_t value = DecodeSample(p, encoding);
    const int shift = 8 * SampleBytes(encoding) - 16;
    // Wider samples lose their low bits and 8-bit ones are scaled up: 24-bit 0x123456 shifts by 8
    // to 0x1234, and 8-bit -128 times 256 is -32768.
    return static_cast<int16_t>(shift >= 0 ? value >> shift : value * (int64_t{1} << -shift));
}

// bytes must hold a sample for every entry of levels, as no length is passed to check against. The
// general loop at the end would give the same levels for the encodings handled in the switch, only
// more slowly.
void DecodeLevels(const char* bytes, SampleEncoding encoding, std::span<int16_t> levels) {
    switch (encoding) {
    case SampleEncoding::U8:
        return DecodeUnsignedLevels(bytes, levels);
    case SampleEncoding::S16LE:
        return DecodeSignedLevels<2>(bytes, levels);
    case SampleEncoding::S24LE:
        return DecodeSignedLevels<3>(bytes, levels);
    case SampleEncoding::S32LE:
        return DecodeSignedLevels<4>(bytes, levels);
    default:  // the rarer encodings take the general road
        break;
    }
    const int step = SampleBytes(encoding);
    for (int16_t& level : levels) {
        level = SampleLevel(bytes, encoding);
        bytes += step;
    }
}

// 24-bit samples are widened to 32 bits; the others take the form WaveEncodingOf gives them.
// ToDeviceEncoding writes this encoding, so size its target by this one and not by the source.
SampleEncoding DeviceEncoding(SampleEncoding encoding) {
    const SampleEncoding wave = WaveEncodingOf(encoding);
    return wave == SampleEncoding::S24LE ? SampleEncoding::S32LE : wave;
}

void ToDeviceEncoding(const char* from, SampleEncoding encoding, size_t count, char* to) {
    const SampleEncoding wave = WaveEncodingOf(encoding);
    if (wave != SampleEncoding::S24LE) {
        // The width does not change on this path, so the samples are copied as they are and then
        // converted in the target. The source stays untouched and must not overlap the target.
        const size_t bytes = count * static_cast<size_t>(SampleBytes(encoding));
        std::memcpy(to, from, bytes);
        ConvertSamples(std::span(to, bytes), encoding, wave);
        return;
    }
    for (size_t i = 0; i < count; ++i, from += 3, to += 4) {
        // The new lowest byte is zero, which multiplies the sample by 256 and so keeps its level
        // relative to full scale. Big-endian 12 34 56 (hex) is copied behind it, and the swap
        // makes 00 56 34 12, which is 0x12345600 in little-endian order.
        to[0] = 0;
        std::memcpy(to + 1, from, 3);
        if (encoding == SampleEncoding::S24BE) std::swap(to[1], to[3]);
    }
}
