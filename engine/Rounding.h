#pragma once

#include <cstdint>

// Integer divisions rounded the way frames and pixels need them, for any sign of the
// numerator and a positive divisor.

constexpr int64_t FloorDiv(int64_t a, int64_t c) { return a / c - (a % c != 0 && a < 0 ? 1 : 0); }
constexpr int64_t CeilDiv(int64_t a, int64_t c) { return a / c + (a % c != 0 && a > 0 ? 1 : 0); }

// a * b / c rounded down or up, the product formed in 128 bits: a frame count times a pixel
// count can pass 64 bits. The quotient must fit in 64 bits.
__extension__ using WideProduct = __int128;

constexpr int64_t MulDivFloor(int64_t a, int64_t b, int64_t c) {
    const WideProduct p = WideProduct{a} * b;
    return static_cast<int64_t>(p / c - (p % c != 0 && p < 0 ? 1 : 0));
}

constexpr int64_t MulDivCeil(int64_t a, int64_t b, int64_t c) {
    const WideProduct p = WideProduct{a} * b;
    return static_cast<int64_t>(p / c + (p % c != 0 && p > 0 ? 1 : 0));
}
