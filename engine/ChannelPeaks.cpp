#include "engine/ChannelPeaks.h"

#include <array>
#include <limits>

namespace {

// Samples folded side by side. When a whole number of frames fits, lane i always holds channel
// i mod channels; the lanes live in registers and the compiler folds them with vector min and
// max, ten times as fast as sample by sample.
constexpr size_t kLanes = 32;

}  // namespace

void MeasureChannels(std::span<const int16_t> levels, int32_t channels, PeakPair* out) {
    const auto c = static_cast<size_t>(channels);
    const int16_t* v = levels.data();
    size_t at = 0;
    if (kLanes % c == 0) {
        std::array<int16_t, kLanes> low, high;
        low.fill(std::numeric_limits<int16_t>::max());
        high.fill(std::numeric_limits<int16_t>::min());
        for (; at + kLanes <= levels.size(); at += kLanes) {
            for (size_t i = 0; i < kLanes; ++i) {
                const int16_t x = v[at + i];  // no std::min: its reference keeps the lanes out of registers
                low[i] = x < low[i] ? x : low[i];
                high[i] = x > high[i] ? x : high[i];
            }
        }
        // Halve the lanes, whole frames at a time, down to one frame: channel k in lane k.
        for (size_t half = kLanes / 2; half >= c; half /= 2) {
            for (size_t i = 0; i < half; ++i) {
                low[i] = std::min(low[i], low[i + half]);
                high[i] = std::max(high[i], high[i + half]);
            }
        }
        for (size_t k = 0; k < c; ++k) out[k].Take({low[k], high[k]});
    }
    for (; at < levels.size(); at += c) {
        for (size_t k = 0; k < c; ++k) out[k].Take({v[at + k], v[at + k]});
    }
}
