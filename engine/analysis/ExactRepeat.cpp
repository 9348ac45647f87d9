/*
 * Finds and checks exact repeats in sound. ExactRecurrences scans for lags with a rolling hash,
 * LongestExactRun measures how far a given lag holds, and SameFrames compares two stretches of raw
 * bytes. The first compares bits, the other two allow a tolerance. Nothing is kept between calls.
 */
#include "engine/analysis/ExactRepeat.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// A stretch this quiet throughout (-80 dB of full scale) is taken for silence.
constexpr float kSilentPeak = 1e-4F;

uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// A polynomial hash of the bits of count values, rolled one value on at a time: equal
// stretches hash alike, and a hash met by chance is checked before it counts.
constexpr uint64_t kBase = 0x9E3779B97F4A7C15ULL;

// Squares and multiplies: exponent 5, binary 101, takes base and its fourth power. Overflow wraps
// modulo 2^64, just as the hash itself does.
uint64_t Power(uint64_t base, int64_t exponent) {
    uint64_t result = 1;
    for (; exponent > 0; exponent >>= 1, base *= base) {
        if (exponent & 1) result *= base;
    }
    return result;
}

}  // namespace

std::vector<int64_t> ExactRecurrences(std::span<const float> x, const std::vector<int64_t>& places, int64_t length,
                                      int64_t minLag) {
    const auto size = static_cast<int64_t>(x.size());
    struct Target {
        uint64_t Hash = 0;
        int64_t At = 0;
    };
    std::vector<Target> targets;
    int64_t scanTo = 0;  // the stretches that may be copies start before this
    for (const int64_t at : places) {
        if (length <= 0 || at < minLag || at + length > size) continue;
        const auto stretch = x.subspan(static_cast<size_t>(at), static_cast<size_t>(length));
        const auto [low, high] = std::minmax_element(stretch.begin(), stretch.end());
        if (*low == *high || std::max(std::abs(*low), std::abs(*high)) < kSilentPeak) continue;
        uint64_t hash = 0;
        for (const float v : stretch) hash = hash * kBase + Bits(v);
        targets.push_back({hash, at});
        // The last start a copy may have is at - minLag: a place at 1000 with minLag 200 is
        // scanned for from 0 to 800. With minLag of at least 1 this also keeps x[i + length]
        // inside x while the hash rolls.
        scanTo = std::max(scanTo, at - minLag + 1);
    }
    std::vector<int64_t> lags;
    if (targets.empty()) return lags;
    // The weight of a window's oldest value, which was multiplied by kBase once for each of the
    // length - 1 values after it.
    const uint64_t leaving = Power(kBase, length - 1);
    uint64_t hash = 0;
    for (int64_t i = 0; i < length; ++i) hash = hash * kBase + Bits(x[static_cast<size_t>(i)]);
    for (int64_t i = 0; i < scanTo; ++i) {
        for (const Target& t : targets) {
            // scanTo serves the latest target, so an earlier one needs its own check of the lag.
            if (hash == t.Hash && i <= t.At - minLag &&
                std::memcmp(&x[static_cast<size_t>(i)], &x[static_cast<size_t>(t.At)],
                            static_cast<size_t>(length) * sizeof(float)) == 0) {
                lags.push_back(t.At - i);
            }
        }
        // With length 3, a·B² + b·B + c loses a·B², is multiplied by B and gains d, which leaves
        // b·B² + c·B + d.
        hash = (hash - Bits(x[static_cast<size_t>(i)]) * leaving) * kBase + Bits(x[static_cast<size_t>(i + length)]);
    }
    std::sort(lags.begin(), lags.end(), std::greater<>());
    // Two places can yield the same lag, and unique drops only neighbours, so the sort must come
    // first.
    lags.erase(std::unique(lags.begin(), lags.end()), lags.end());
    return lags;
}

std::optional<ExactRun> LongestExactRun(std::span<const float> x, int64_t lag, int64_t searchFrom, int64_t searchTo,
                                        float tolerance, float silence, int64_t minSounding) {
    searchTo = std::min(searchTo, static_cast<int64_t>(x.size()));
    std::optional<ExactRun> best;
    int64_t end = -1, sounding = 0;  // the run being followed back, none when end < 0
    for (int64_t u = searchTo - 1;; --u) {
        // A run already begun may be followed below searchFrom, but not below lag, where the
        // earlier copy would lie before the start of x.
        const bool inside = u >= lag && lag > 0 && (u >= searchFrom || end >= 0);
        if (inside) {
            const float a = x[static_cast<size_t>(u)], b = x[static_cast<size_t>(u - lag)];
            if (std::abs(a - b) <= tolerance) {
                if (end < 0) end = u + 1;
                if (std::max(std::abs(a), std::abs(b)) > silence) ++sounding;
                continue;
            }
        }
        // Frame u broke the run or lies outside, so the run starts at u + 1. This comes before the
        // return, so that a run reaching the boundary still counts. On a tie the later run stays,
        // as it was found first.
        if (end >= 0 && sounding >= minSounding && (!best || sounding > best->Sounding)) best = {u + 1, end, sounding};
        end = -1;
        sounding = 0;
        if (!inside) return best;
    }
}

bool SameFrames(std::span<const char> a, std::span<const char> b, PcmLayout layout, double tolerance) {
    if (a.size() != b.size()) return false;
    if (tolerance <= 0) return std::memcmp(a.data(), b.data(), a.size()) == 0;
    const auto sampleBytes = static_cast<size_t>(SampleBytes(layout.Encoding));
    for (size_t at = 0; at + sampleBytes <= a.size(); at += sampleBytes) {
        const double x = DecodeNormalised(a.data() + at, layout.Encoding);
        const double y = DecodeNormalised(b.data() + at, layout.Encoding);
        // Written as a negated comparison so that a NaN counts as a difference; the tiny factor
        // lets rounding pass at the very edge of the tolerance.
        if (!(std::abs(x - y) <= tolerance * (1 + 1e-9))) return false;
    }
    return true;
}
