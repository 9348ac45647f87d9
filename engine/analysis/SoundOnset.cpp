#include "engine/analysis/SoundOnset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// A predictor of this many samples of a channel: sound is smooth enough that they tell the
// next far better than junk could ever be guessed.
constexpr size_t kOrder = 8;
// A sample is predicted well when its error is within this many times the usual error of the
// samples of its channel just after it (the root mean square of the next so many): sound is
// told by what it is like where it is, digital silence exactly. Yet never beyond a multiple of
// the median error of the sound after `sure`, lest junk be told by junk: a tight one for
// samples taken for junk, a loose one for samples taken for sound, so that neither junk
// guessed by chance nor a transient of the sound moves the start.
constexpr double kLocalMargin = 4;
constexpr size_t kLocalSamples = 16;
constexpr double kTightCap = 8;
constexpr double kLooseCap = 25;
// At the start of the bytes the sound is taken to begin at once unless junk outweighs this many
// frames of it: a decoder's first samples often click.
constexpr size_t kHeaderPriorFrames = 8;
// Sound that starts with digital silence starts with it: a few samples before this many frames
// of it are junk that only looks smooth.
constexpr size_t kSilentFrames = 32;
constexpr size_t kJunkBeforeSilence = 16;

using Predictor = std::array<double, kOrder>;

// The least-squares predictor of x[n] from x[n+1] … x[n+kOrder] of one channel, from the
// autocorrelation of its samples in [from, to) (Levinson–Durbin); none for silence.
Predictor Fit(std::span<const double> values, size_t channels, size_t channel, size_t from, size_t to) {
    std::array<double, kOrder + 1> r{};
    for (size_t i = from + channel; i < to; i += channels) {
        for (size_t k = 0; k <= kOrder && i + k * channels < to; ++k) r[k] += values[i] * values[i + k * channels];
    }
    Predictor a{};
    if (!(r[0] > 0)) return a;
    r[0] *= 1 + 1e-9;  // a little white noise keeps the recursion stable
    double error = r[0];
    for (size_t m = 0; m < kOrder; ++m) {
        double acc = r[m + 1];
        for (size_t k = 0; k < m; ++k) acc -= a[k] * r[m - k];
        const double reflection = acc / error;
        Predictor next = a;
        next[m] = reflection;
        for (size_t k = 0; k < m; ++k) next[k] = a[k] - reflection * a[m - 1 - k];
        a = next;
        error *= 1 - reflection * reflection;
        if (!(error > 0)) break;
    }
    return a;
}

double PredictionError(std::span<const double> values, size_t channels, size_t i, const Predictor& a) {
    double predicted = 0;
    for (size_t k = 0; k < kOrder; ++k) predicted += a[k] * values[i + (k + 1) * channels];
    return std::abs(values[i] - predicted);
}

}  // namespace

size_t FirstSoundSample(std::span<const double> values, size_t channels, size_t sure, double step, bool atBytesStart) {
    const size_t fitTo = std::min(values.size(), sure + kOnsetFitFrames * channels);
    if (channels == 0 || fitTo < sure + (kOrder + kLocalSamples + 1) * channels) return sure;
    std::vector<Predictor> predictors;
    for (size_t c = 0; c < channels; ++c) predictors.push_back(Fit(values, channels, c, sure, fitTo));
    std::vector<double> errors(sure + kLocalSamples * channels);
    for (size_t i = 0; i < errors.size(); ++i)
        errors[i] = PredictionError(values, channels, i, predictors[i % channels]);
    std::vector<double> usual;  // the median error of each channel's sound
    for (size_t c = 0; c < channels; ++c) {
        std::vector<double> sound;
        for (size_t i = sure + c; i + kOrder * channels < fitTo; i += channels) {
            sound.push_back(PredictionError(values, channels, i, predictors[c]));
        }
        const auto middle = sound.begin() + static_cast<std::ptrdiff_t>(sound.size() / 2);
        std::nth_element(sound.begin(), middle, sound.end());
        usual.push_back(*middle);
    }
    // The split before which the fewest samples are surely predicted and after which the fewest
    // are not even loosely: junk guessed by chance and a transient in the sound each cost only
    // themselves. Of equal splits the earliest that takes in only samples loosely predicted.
    std::vector<bool> surely(sure), loosely(sure);
    size_t missesAfter = 0;  // for the split at 0
    for (size_t i = 0; i < sure; ++i) {
        double power = 0;
        for (size_t k = 1; k <= kLocalSamples; ++k) power += errors[i + k * channels] * errors[i + k * channels];
        const double local = std::sqrt(power / kLocalSamples);
        const double tolerance = local > 0 ? std::max(kLocalMargin * local, step / 2) : 0;
        surely[i] = errors[i] <= std::min(tolerance, kTightCap * usual[i % channels]);
        loosely[i] = errors[i] <= std::min(tolerance, kLooseCap * usual[i % channels]);
        missesAfter += loosely[i] ? 0 : 1;
    }
    const size_t prior = atBytesStart ? kHeaderPriorFrames * channels : 0;
    size_t best = 0, bestCost = missesAfter, predictedBefore = 0;
    for (size_t k = 1; k <= sure; ++k) {
        predictedBefore += surely[k - 1] ? 1 : 0;
        missesAfter -= loosely[k - 1] ? 0 : 1;
        if (predictedBefore + missesAfter + prior <= bestCost) {
            bestCost = predictedBefore + missesAfter + prior;
            best = k;
        }
    }
    while (best > 0 && loosely[best - 1]) --best;
    for (size_t at = best; at < best + kJunkBeforeSilence * channels && at < sure; at += channels) {
        const auto from = values.begin() + static_cast<std::ptrdiff_t>(at);
        const size_t count = std::min(kSilentFrames * channels, values.size() - at);
        if (count == kSilentFrames * channels &&
            std::all_of(from, from + static_cast<std::ptrdiff_t>(count), [](double v) { return v == 0; })) {
            return at;
        }
    }
    return best;
}
