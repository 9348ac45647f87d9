#include "MonoSignal.h"

#include <algorithm>
#include <cmath>
#include <numeric>

MonoSignal MonoMix(std::span<const char> data, PcmLayout layout, int32_t sampleRate) {
    MonoSignal signal;
    signal.Rate = sampleRate;
    if (!IsFloat(layout.Encoding)) {
        const double step = std::ldexp(1.0, 1 - 8 * SampleBytes(layout.Encoding));
        signal.RoundingPower = step * step / 12;
    }
    signal.Full.resize(data.size() / static_cast<size_t>(layout.FrameBytes()));
    DecodeFrames(data, layout, kMixedChannels, signal.Full);
    signal.Coarse.resize(signal.Full.size() / MonoSignal::kDecimation);
    for (size_t k = 0; k < signal.Coarse.size(); ++k) {
        const float* p = signal.Full.data() + k * MonoSignal::kDecimation;
        signal.Coarse[k] = std::accumulate(p, p + MonoSignal::kDecimation, 0.0F) / MonoSignal::kDecimation;
    }
    return signal;
}

double Mismatch(const float* a, const float* b, int64_t count) {
    double ab = 0, aa = 0, bb = 0;
    for (int64_t i = 0; i < count; ++i) {
        ab += double{a[i]} * b[i];
        aa += double{a[i]} * a[i];
        bb += double{b[i]} * b[i];
    }
    if (aa <= 0 || bb <= 0) return 1;
    return std::max(0.0, 1 - ab * ab / (aa * bb));
}

double FadeMismatch(const float* a, const float* b, int64_t count) {
    // Least squares of a against b and b·u, u running evenly from -1 to 1.
    double ab = 0, aub = 0, aa = 0, bb = 0, bub = 0, ubub = 0;
    for (int64_t i = 0; i < count; ++i) {
        const double u = count > 1 ? 2.0 * static_cast<double>(i) / static_cast<double>(count - 1) - 1 : 0;
        const double x = a[i], y = b[i];
        ab += x * y;
        aub += x * y * u;
        aa += x * x;
        bb += y * y;
        bub += y * y * u;
        ubub += y * y * u * u;
    }
    const double determinant = bb * ubub - bub * bub;
    if (aa <= 0 || bb <= 0) return 1;
    if (determinant <= 1e-12 * bb * ubub) return Mismatch(a, b, count);
    const double explained = (ab * (ubub * ab - bub * aub) + aub * (bb * aub - bub * ab)) / determinant;
    return std::clamp(1 - explained / aa, 0.0, 1.0);
}

double MismatchDb(double mismatch) { return 10 * std::log10(std::max(mismatch, 1e-12)); }
