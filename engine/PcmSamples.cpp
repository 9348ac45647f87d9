#include "PcmSamples.h"

namespace {

// One loop per encoding, with the width known, so that the compiler vectorizes it.

void DecodeUnsignedLevels(const char* p, std::span<int16_t> levels) {
    for (int16_t& level : levels) level = static_cast<int16_t>((static_cast<uint8_t>(*p++) - 128) * 256);
}

// Signed little-endian samples of Bytes bytes: their top two bytes.
template <int Bytes>
void DecodeSignedLevels(const char* p, std::span<int16_t> levels) {
    for (int16_t& level : levels) {
        const auto b0 = static_cast<uint8_t>(p[Bytes - 2]), b1 = static_cast<uint8_t>(p[Bytes - 1]);
        level = static_cast<int16_t>(static_cast<uint16_t>(b0 | b1 << 8));
        p += Bytes;
    }
}

}  // namespace

int SampleBytes(SampleEncoding encoding) {
    switch (encoding) {
    case SampleEncoding::U8:
        return 1;
    case SampleEncoding::S16LE:
        return 2;
    case SampleEncoding::S24LE:
        return 3;
    case SampleEncoding::S32LE:
        break;
    }
    return 4;
}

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

int64_t DecodeSample(const char* p, SampleEncoding encoding) {
    if (encoding == SampleEncoding::U8) return int64_t{static_cast<uint8_t>(p[0])} - 128;
    const int bytes = SampleBytes(encoding);
    uint64_t raw = 0;
    for (int i = 0; i < bytes; ++i) raw |= uint64_t{static_cast<uint8_t>(p[i])} << (8 * i);
    const int shift = 64 - 8 * bytes;
    return static_cast<int64_t>(raw << shift) >> shift;  // sign-extend
}

void EncodeSample(char* p, SampleEncoding encoding, int64_t value) {
    if (encoding == SampleEncoding::U8) value += 128;
    const auto raw = static_cast<uint64_t>(value);
    const int bytes = SampleBytes(encoding);
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<char>(static_cast<uint8_t>(raw >> (8 * i)));
}

int16_t SampleLevel(const char* p, SampleEncoding encoding) {
    const int64_t value = DecodeSample(p, encoding);
    const int shift = 8 * SampleBytes(encoding) - 16;
    return static_cast<int16_t>(shift >= 0 ? value >> shift : value * (int64_t{1} << -shift));
}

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
    }
}
