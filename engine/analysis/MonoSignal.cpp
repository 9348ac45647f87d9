/*
 * Decodes a stretch of raw frames into a mono signal and measures how alike two stretches of
 * samples are. MonoMix fills the full-rate samples block by block, then averages them into the
 * decimated ones once the whole read is complete. The mismatch functions work on plain sample
 * pointers and keep no state, so callers must make sure that count samples are readable from both.
 */
#include "engine/analysis/MonoSignal.h"

#include <algorithm>
#include <cmath>
#include <numeric>

double SampleStep(SampleEncoding encoding) {
    return IsFloat(encoding) ? std::ldexp(1.0, -23) : std::ldexp(1.0, 1 - 8 * SampleBytes(encoding));
}

AnalysisEnd MonoMix(const ByteSource& bytes, PcmLayout layout, int32_t sampleRate, int64_t from, int64_t to,
                    std::stop_token stop, MonoSignal& signal) {
    signal.Rate = sampleRate;
    if (!IsFloat(layout.Encoding)) {
        const double step = SampleStep(layout.Encoding);
        // Rounding errors spread evenly over one step have a mean square of step²/12; for floats
        // the field is left as it was.
        signal.RoundingPower = step * step / 12;
    }
    const int64_t frameBytes = layout.FrameBytes();
    to = std::max(from, std::min(to, bytes.Size() / frameBytes));
    signal.First = from;
    // Grown block by block, so that the system's filling of the pages waits on no stop request.
    signal.Full.clear();
    signal.Full.reserve(static_cast<size_t>(to - from));
    const AnalysisEnd end = ReadInBlocks(bytes, from * frameBytes, to * frameBytes, frameBytes, stop,
                                         [&](int64_t, std::span<const char> block) {
                                             const size_t at = signal.Full.size();
                                             signal.Full.resize(at + block.size() / static_cast<size_t>(frameBytes));
                                             DecodeFrames(block, layout, kMixedChannels,
                                                          std::span(signal.Full).subspan(at));
                                         });
    // After a stop or failed read, Full holds just the blocks decoded so far and Coarse is not
    // updated.
    if (end != AnalysisEnd::Complete) return end;
    signal.Coarse.resize(signal.Full.size() / MonoSignal::kDecimation);
    for (size_t k = 0; k < signal.Coarse.size(); ++k) {
        const float* p = signal.Full.data() + k * MonoSignal::kDecimation;
        signal.Coarse[k] = std::accumulate(p, p + MonoSignal::kDecimation, 0.0F) / MonoSignal::kDecimation;
    }
    return end;
}

double Mismatch(const float* a, const float* b, int64_t count) {
    double ab = 0, aa = 0, bb = 0;
    for (int64_t i = 0; i < count; ++i) {
        ab += double{a[i]} * b[i];
        aa += double{a[i]} * a[i];
        bb += double{b[i]} * b[i];
    }
    if (aa <= 0 || bb <= 0) return 1;
    // Squaring ab drops its sign, so an inverted copy also gives 0.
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
    // Gain and slope cannot be told apart here, as with a single sample, where u is 0, so one
    // constant gain is fitted instead.
    if (determinant <= 1e-12 * bb * ubub) return Mismatch(a, b, count);
    // For a = (1, 3) and b = (1, 1), explained is 10, all of aa, giving 0 where Mismatch gives
    // 0.2.
    const double explained = (ab * (ubub * ab - bub * aub) + aub * (bb * aub - bub * ab)) / determinant;
    return std::clamp(1 - explained / aa, 0.0, 1.0);
}

double MismatchDb(double mismatch) { return 10 * std::log10(std::max(mismatch, 1e-12)); }
