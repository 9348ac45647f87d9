#include "engine/encoders/IntegerSamples.h"

// Every encoding is named here, without a default, so that a new one is a compile error
// until someone decides whether it holds integers.
std::optional<int> IntegerBits(SampleEncoding encoding) {
    switch (encoding) {
    case SampleEncoding::U8:
    case SampleEncoding::S8:
    case SampleEncoding::S16LE:
    case SampleEncoding::S16BE:
    case SampleEncoding::S24LE:
    case SampleEncoding::S24BE:
    case SampleEncoding::S32LE:
    case SampleEncoding::S32BE:
        return 8 * SampleBytes(encoding);
    case SampleEncoding::F32LE:
    case SampleEncoding::F32BE:
        break;
    }
    return std::nullopt;
}
