#include "IntegerSamples.h"

// Every encoding is named here, without a default, so that a new one is a compile error
// until someone decides whether it holds integers.
std::optional<int> IntegerBits(SampleEncoding encoding) {
    switch (encoding) {
    case SampleEncoding::U8:
    case SampleEncoding::S16LE:
    case SampleEncoding::S24LE:
    case SampleEncoding::S32LE:
        return 8 * SampleBytes(encoding);
    }
    return std::nullopt;
}
