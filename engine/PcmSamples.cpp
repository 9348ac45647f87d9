#include "PcmSamples.h"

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
