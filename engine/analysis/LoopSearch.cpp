#include "engine/analysis/LoopSearch.h"

#include <algorithm>
#include <cmath>

#include "engine/analysis/ExactRepeat.h"
#include "engine/analysis/MonoSignal.h"
#include "engine/analysis/TemplateMatcher.h"

namespace {

// Templates of a second, every half second back from the end of the sound: first those no more
// than 20 dB below the loudest of the last ten seconds, so that a fade's tail is passed by.
constexpr double kTemplateSeconds = 1.0;
constexpr double kTemplateSpacingSeconds = 0.5;
constexpr int kTemplatePlaces = 20;
constexpr size_t kTemplates = 6;
constexpr double kTemplateShare = 0.01;
// Shorter repeats are beats and bars, not loops.
constexpr double kMinLoopSeconds = 1.0;
// Each template keeps its best matches above this correlation.
constexpr float kMinCorrelation = 0.5F;
constexpr size_t kMatchesPerTemplate = 6;
// A match at the decimated rate is timed to the frame within this reach, over this many frames.
constexpr int64_t kRefineReach = 12;
constexpr int64_t kRefineFrames = 8192;
// The repeat is followed back from the end in blocks; a block matches its copy one loop earlier
// within this mismatch, and quiet blocks neither count nor break the run.
constexpr int64_t kBlockFrames = 2048;
constexpr double kMatchDb = -15;
constexpr double kQuietPower = 1e-7;    // mean square, -70 dB of full scale
constexpr double kRoundingMargin = 30;  // and no less than this many times the rounding's
// The loop ends where the repeat is clean: this far below the sound, or within the margin of
// the run's median if that is noisier (8-bit sound, say), judged over windows this long.
constexpr double kCleanDb = -40;
constexpr double kCleanMarginDb = 10;
constexpr int64_t kCleanWindow = 1024;
// A loop needs this much sound matched before it is suggested.
constexpr double kMinEvidenceSeconds = 1.0;
constexpr double kEvidenceScaleSeconds = 3.0;
constexpr size_t kMaxCandidates = 10;
// Exact copies of stretches this long, every so far back from the end of the sound, give loop
// lengths at once: a file that runs on a quarter of a second past its loop end holds one.
constexpr double kStretchSeconds = 0.05;
constexpr double kStretchSpacingSeconds = 0.25;
constexpr int kStretches = 4;
// An exact repeat counts once it holds this much sound.
constexpr double kMinExactSeconds = 0.1;
// A repeat within one step counts as bit for bit when the bit-for-bit run holds this share of
// its sound: only copies that were rounded apart (lossy decoding, float arithmetic) need the step.
constexpr double kBitExactShare = 0.5;
// A near loop is never told as sure as an exact one.
constexpr double kMaxNearConfidence = 0.99;

// Mean squares below this hold too little sound to compare: -70 dB of full scale, or more
// for 8-bit sound, whose rounding alone makes copies differ by that much.
double QuietPower(const MonoSignal& signal) { return std::max(kQuietPower, kRoundingMargin * signal.RoundingPower); }

double Power(const float* p, int64_t count) {
    double sum = 0;
    for (int64_t i = 0; i < count; ++i) sum += double{p[i]} * p[i];
    return count > 0 ? sum / static_cast<double>(count) : 0;
}

// One past the last frame louder than -80 dB of full scale: trailing silence holds no repeat.
int64_t SoundEnd(const std::vector<float>& x) {
    int64_t end = static_cast<int64_t>(x.size());
    while (end > 0 && std::abs(x[static_cast<size_t>(end - 1)]) < 1e-4F) --end;
    return end;
}

// The value in [from, to] for which cost is least, the first of equal ones; with that cost.
template <typename Cost>
std::pair<int64_t, double> LeastCost(int64_t from, int64_t to, Cost cost) {
    std::pair<int64_t, double> best{from, cost(from)};
    for (int64_t v = from + 1; v <= to; ++v) {
        const double c = cost(v);
        if (c < best.second) best = {v, c};
    }
    return best;
}

// Where the templates start, in decimated samples.
std::vector<int64_t> TemplatePlaces(const MonoSignal& signal, int64_t soundEnd) {
    const int64_t d = MonoSignal::kDecimation;
    const int64_t length = signal.Seconds(kTemplateSeconds) / d;
    const int64_t earliest = signal.Seconds(kMinLoopSeconds) / d;
    std::vector<std::pair<int64_t, double>> places;
    double loudest = 0;
    for (int t = 0; t < kTemplatePlaces; ++t) {
        const int64_t at = soundEnd / d - length - t * signal.Seconds(kTemplateSpacingSeconds) / d;
        if (at < earliest) break;
        places.emplace_back(at, Power(signal.Coarse.data() + at, length));
        loudest = std::max(loudest, places.back().second);
    }
    // The loud places first, then the quieter ones from the end: a loop may be far quieter than
    // an intro that ends within the last seconds.
    std::vector<int64_t> chosen;
    for (const bool loud : {true, false}) {
        for (const auto& [at, power] : places) {
            if (chosen.size() < kTemplates && (power >= kTemplateShare * loudest) == loud &&
                power >= QuietPower(signal)) {
                chosen.push_back(at);
            }
        }
    }
    return chosen;
}

// Lags, to the frame, at which the last seconds of sound recur earlier: each template's best
// correlations in the decimated sound, each timed again at the full rate, read from the data
// for the comparison alone. Complete, or how the reading ended.
AnalysisEnd RecurringLags(const ByteSource& data, PcmLayout layout, const MonoSignal& signal, int64_t soundEnd,
                          std::stop_token stop, AnalysisProgress& progress, std::vector<int64_t>& lags) {
    const int64_t d = MonoSignal::kDecimation;
    const int64_t length = signal.Seconds(kTemplateSeconds) / d;
    const int64_t minLag = signal.Seconds(kMinLoopSeconds) / d;
    const std::vector<int64_t> places = TemplatePlaces(signal, soundEnd);
    TemplateMatcher matcher(signal.Coarse);
    for (size_t t = 0; t < places.size() && !stop.stop_requested(); ++t) {
        const int64_t at = places[t];
        const std::span<const float> ncc = matcher.Correlate(static_cast<size_t>(at), static_cast<size_t>(length),
                                                             static_cast<size_t>(at - minLag + 1), 0.01);
        std::vector<size_t> peaks;
        for (size_t q = 1; q + 1 < ncc.size(); ++q) {
            if (ncc[q] >= kMinCorrelation && ncc[q] >= ncc[q - 1] && ncc[q] > ncc[q + 1]) peaks.push_back(q);
        }
        const size_t kept = std::min(peaks.size(), kMatchesPerTemplate);
        std::partial_sort(peaks.begin(), peaks.begin() + static_cast<std::ptrdiff_t>(kept), peaks.end(),
                          [&](size_t a, size_t b) { return ncc[a] > ncc[b]; });
        const int64_t fullAt = at * d;
        const int64_t fullLength = std::min(length * d, kRefineFrames);
        MonoSignal stretch, earlier;
        AnalysisEnd read = MonoMix(data, layout, signal.Rate, fullAt, fullAt + fullLength, stop, stretch);
        for (size_t i = 0; i < kept && read == AnalysisEnd::Complete; ++i) {
            const int64_t guess = (at - static_cast<int64_t>(peaks[i])) * d;
            const int64_t from = std::max(guess - kRefineReach, signal.Seconds(kMinLoopSeconds));
            const int64_t to = std::min(guess + kRefineReach, fullAt);
            if (from > to) continue;
            read = MonoMix(data, layout, signal.Rate, (fullAt - to) / d * d, fullAt - from + fullLength, stop, earlier);
            if (read != AnalysisEnd::Complete) break;
            lags.push_back(LeastCost(from, to, [&](int64_t lag) {
                               return Mismatch(stretch.At(fullAt), earlier.At(fullAt - lag), fullLength);
                           }).first);
        }
        if (read != AnalysisEnd::Complete) return read;
        progress.Set(10 + static_cast<int32_t>(50 * (t + 1) / places.size()));
    }
    std::sort(lags.begin(), lags.end());
    lags.erase(std::unique(lags.begin(), lags.end()), lags.end());
    return AnalysisEnd::Complete;
}

// The earliest frame t from which every window of kCleanWindow frames in [t, from) differs
// from its copy a lag earlier, at the gain, by no more than the share of the copy's energy;
// no earlier than limit. Windows of silence in both count as clean.
int64_t CleanFrom(const std::vector<float>& x, int64_t lag, int64_t from, int64_t limit, double gain, double share) {
    // Sums from limit + i to from, for i falling as the walk goes back: a window's sums are the
    // differences of two kCleanWindow apart, so no more are kept than that.
    constexpr int64_t kKept = kCleanWindow + 1;
    struct Sums {
        double Residual = 0;
        double Energy = 0;
    };
    std::vector<Sums> sums(kKept);
    int64_t summed = from - limit;  // the lowest i summed, the sums there none
    const auto sumFrom = [&](int64_t i) {
        for (; summed > i; --summed) {
            const double copy = x[static_cast<size_t>(limit + summed - 1 - lag)];
            const double difference = x[static_cast<size_t>(limit + summed - 1)] - gain * copy;
            const Sums& later = sums[static_cast<size_t>(summed % kKept)];
            sums[static_cast<size_t>((summed - 1) % kKept)] = {later.Residual + difference * difference,
                                                               later.Energy + copy * copy};
        }
        return sums[static_cast<size_t>(i % kKept)];
    };
    int64_t t = from - kCleanWindow;
    while (t > limit) {
        const int64_t i = t - 1 - limit;
        const Sums window = sumFrom(i), after = sums[static_cast<size_t>((i + kCleanWindow) % kKept)];
        const double r = window.Residual - after.Residual, e = window.Energy - after.Energy;
        if (r > share * e && r > 1e-12) break;
        --t;
    }
    return t;
}

// How far back from the end of the sound it repeats with a lag, block by block, and where the
// loop should end: from the first block whose repeat is clean (the sound of what came before
// has died away) back to the frame where it stops being clean.
struct Run {
    int64_t LoopEnd = 0;         // the first frame that plays as the one a lag earlier
    double EvidenceSeconds = 0;  // the sound matched on the way, quiet blocks left out
    int64_t From = 0;            // the first frame of the earliest block matched
};

Run MatchingRun(const MonoSignal& signal, int64_t soundEnd, int64_t lag) {
    const std::vector<float>& x = signal.Full;
    const double quiet = QuietPower(signal);
    std::vector<std::pair<int64_t, double>> blocks;  // matching blocks and their mismatch, last first
    for (int64_t at = soundEnd - kBlockFrames; at - lag >= 0; at -= kBlockFrames) {
        const float* a = x.data() + at;
        if (Power(a, kBlockFrames) < quiet) continue;
        const double db = MismatchDb(FadeMismatch(a, a - lag, kBlockFrames));
        if (db > kMatchDb) break;
        blocks.emplace_back(at, db);
    }
    if (blocks.empty()) return {soundEnd, 0, soundEnd};

    std::vector<double> dbs;
    for (const auto& block : blocks) dbs.push_back(block.second);
    std::nth_element(dbs.begin(), dbs.begin() + static_cast<std::ptrdiff_t>(dbs.size() / 2), dbs.end());
    const double clean = std::max(kCleanDb, dbs[dbs.size() / 2] + kCleanMarginDb);
    auto first = std::find_if(blocks.rbegin(), blocks.rend(), [clean](const auto& b) { return b.second <= clean; });
    const int64_t cleanBlock = first == blocks.rend() ? blocks.front().first : first->first;

    const float* a = x.data() + cleanBlock;
    double ab = 0, bb = 0;
    for (int64_t i = 0; i < kBlockFrames; ++i) {
        ab += double{a[i]} * a[i - lag];
        bb += double{a[i - lag]} * a[i - lag];
    }
    const double gain = bb > 0 ? ab / bb : 1;
    const int64_t limit = std::max(blocks.back().first - kBlockFrames, lag);
    const int64_t end = CleanFrom(x, lag, cleanBlock + kBlockFrames, limit, gain, std::pow(10.0, clean / 10));
    return {end, static_cast<double>(blocks.size() * kBlockFrames) / signal.Rate, blocks.back().first};
}

// A format typed as zero or fewer channels, or at zero hertz or less, has no frames or no time
// to search in.
bool HasFrames(PcmLayout layout, int32_t sampleRate) { return layout.Channels > 0 && sampleRate > 0; }

// The mismatch of what plays after the jump from loopEnd to loopStart with what would have
// played on.
double SeamMismatchDb(const MonoSignal& signal, int64_t loopStart, int64_t loopEnd, int64_t frames) {
    const float* x = signal.Full.data();
    return MismatchDb(Mismatch(x + loopEnd, x + loopStart, std::min(frames, signal.Frames() - loopEnd)));
}

// Where the stretches that may recur bit for bit lie: the last of the sound, and a few before it.
std::vector<int64_t> StretchPlaces(const MonoSignal& signal, int64_t soundEnd) {
    std::vector<int64_t> places;
    for (int i = 0; i < kStretches; ++i) {
        places.push_back(soundEnd - signal.Seconds(kStretchSeconds) - i * signal.Seconds(kStretchSpacingSeconds));
    }
    return places;
}

// The exact repeat with a lag that reaches into the stretch the repeat is heard in from the end
// of the sound (from `from` on): bit for bit, or within a step where only that holds long.
// Checked channel by channel at its start in the data; none when it holds too little sound or
// the check fails. Complete, or how the reading ended.
AnalysisEnd FindExactRun(const ByteSource& data, PcmLayout layout, const MonoSignal& signal, int64_t soundEnd,
                         int64_t lag, int64_t from, std::stop_token stop, std::optional<ExactRun>& found) {
    found.reset();
    const double step = SampleStep(layout.Encoding);
    const auto silence = static_cast<float>(std::max(1e-4, 2 * step));
    const int64_t minSounding = signal.Seconds(kMinExactSeconds);
    const int64_t searchFrom = std::min(from, soundEnd - kBlockFrames) - kBlockFrames;
    const std::optional<ExactRun> bitExact =
        LongestExactRun(signal.Full, lag, searchFrom, soundEnd, 0.0F, silence, minSounding);
    const std::optional<ExactRun> withinStep =
        LongestExactRun(signal.Full, lag, searchFrom, soundEnd, static_cast<float>(step), silence, minSounding);
    const bool useBitExact =
        bitExact && (!withinStep || static_cast<double>(bitExact->Sounding) >= kBitExactShare * withinStep->Sounding);
    const std::optional<ExactRun> run = useBitExact ? bitExact : withinStep;
    if (!run) return AnalysisEnd::Complete;

    // The mean of the channels can hide channels that differ in opposite ways.
    const int64_t frameBytes = layout.FrameBytes();
    const int64_t count = std::min(run->End - run->Start, signal.Seconds(kSeamSeconds));
    std::vector<char> copy, original;
    const auto read = [&](int64_t frame, std::vector<char>& into) {
        into.clear();
        return ReadInBlocks(
            data, frame * frameBytes, (frame + count) * frameBytes, frameBytes, stop,
            [&](int64_t, std::span<const char> block) { into.insert(into.end(), block.begin(), block.end()); });
    };
    AnalysisEnd end = read(run->Start, copy);
    if (end == AnalysisEnd::Complete) end = read(run->Start - lag, original);
    if (end == AnalysisEnd::Complete && SameFrames(copy, original, layout, useBitExact ? 0.0 : step)) found = run;
    return end;
}

}  // namespace

LoopSuggestions SuggestLoops(const ByteSource& data, PcmLayout layout, int32_t sampleRate, std::stop_token stop,
                             AnalysisProgress& progress) {
    if (!HasFrames(layout, sampleRate)) {
        progress.Set(100);
        return {};
    }
    // The search in the decimated sound and the following of repeats at the full rate each
    // have the memory to themselves: the full rate is let go between them and read again.
    const int64_t window = kLoopSearchSeconds * sampleRate;
    MonoSignal signal;
    AnalysisEnd read = MonoMix(data, layout, sampleRate, 0, window, stop, signal);
    if (read != AnalysisEnd::Complete) return {read, {}};
    progress.Set(10);
    const int64_t soundEnd = SoundEnd(signal.Full);
    signal.Full = std::vector<float>();
    std::vector<int64_t> lags;
    read = RecurringLags(data, layout, signal, soundEnd, stop, progress, lags);
    if (read == AnalysisEnd::Complete) read = MonoMix(data, layout, sampleRate, 0, window, stop, signal);
    if (read != AnalysisEnd::Complete) return {read, {}};
    const int64_t minLag = signal.Seconds(kMinLoopSeconds);
    for (const int64_t lag :
         ExactRecurrences(signal.Full, StretchPlaces(signal, soundEnd), signal.Seconds(kStretchSeconds), minLag)) {
        lags.push_back(lag);
    }
    std::sort(lags.begin(), lags.end());
    lags.erase(std::unique(lags.begin(), lags.end()), lags.end());

    struct Found {
        int64_t Lag = 0;
        Run Near;
        std::optional<ExactRun> Exact;
    };
    std::vector<Found> found;
    for (size_t i = 0; i < lags.size(); ++i) {
        if (stop.stop_requested()) return {AnalysisEnd::Stopped, {}};
        Found f{lags[i], MatchingRun(signal, soundEnd, lags[i]), std::nullopt};
        read = FindExactRun(data, layout, signal, soundEnd, f.Lag, f.Near.From, stop, f.Exact);
        if (read != AnalysisEnd::Complete) return {read, {}};
        if (f.Exact || f.Near.EvidenceSeconds >= kMinEvidenceSeconds) found.push_back(f);
        progress.Set(60 + static_cast<int32_t>(40 * (i + 1) / lags.size()));
    }
    if (stop.stop_requested()) return {AnalysisEnd::Stopped, {}};
    // A near loop within the timing's reach of an exact one is that loop timed less well.
    std::erase_if(found, [&](const Found& f) {
        return !f.Exact && std::any_of(found.begin(), found.end(), [&](const Found& e) {
            return e.Exact && std::abs(e.Lag - f.Lag) <= kRefineReach;
        });
    });
    // Exact loops first, the one that explains the most of the sound after it before the others;
    // then near ones: the longer the repeat is heard, the surer it is; of two as long, the
    // shorter loop.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.Exact.has_value() != b.Exact.has_value()) return a.Exact.has_value();
        if (a.Exact) return a.Exact->Sounding > b.Exact->Sounding;
        return a.Near.EvidenceSeconds > b.Near.EvidenceSeconds;
    });
    if (found.size() > kMaxCandidates) found.resize(kMaxCandidates);

    LoopSuggestions result;
    const auto firstNear = std::find_if(found.begin(), found.end(), [](const Found& f) { return !f.Exact; });
    for (const Found& f : found) {
        LoopCandidate c;
        if (f.Exact) {
            c.LoopEnd = f.Exact->Start;
            c.Exact = true;
            c.Confidence = static_cast<double>(f.Exact->Sounding) / static_cast<double>(found.front().Exact->Sounding);
        } else {
            const double evidence = f.Near.EvidenceSeconds;
            c.LoopEnd = f.Near.LoopEnd;
            c.Confidence = std::min(kMaxNearConfidence, (1 - std::exp(-evidence / kEvidenceScaleSeconds)) * evidence /
                                                            firstNear->Near.EvidenceSeconds);
        }
        c.LoopStart = c.LoopEnd - f.Lag;
        c.SeamMismatchDb = SeamMismatchDb(signal, c.LoopStart, c.LoopEnd, signal.Seconds(kSeamSeconds));
        result.Candidates.push_back(c);
    }
    progress.Set(100);
    return result;
}

LoopEndFit FitLoopEnd(const ByteSource& data, PcmLayout layout, int32_t sampleRate, int64_t loopStart, int64_t roughEnd,
                      std::stop_token stop, AnalysisProgress& progress) {
    if (!HasFrames(layout, sampleRate)) {
        progress.Set(100);
        return {};
    }
    const int64_t d = MonoSignal::kDecimation;
    const int64_t length = MonoSignal::FramesIn(kSeamSeconds, sampleRate);
    const int64_t reach = MonoSignal::FramesIn(kFitReachSeconds, sampleRate);
    const int64_t shortest = std::max<int64_t>(roughEnd - reach - loopStart, 1);
    const int64_t longest = std::min(roughEnd + reach, data.Size() / layout.FrameBytes() - length) - loopStart;
    if (loopStart < 0 || shortest > longest) {
        progress.Set(100);
        return {};
    }
    // The sound after the loop start and after every end tried, each read from a whole
    // decimated sample on.
    MonoSignal start, ends;
    AnalysisEnd read = MonoMix(data, layout, sampleRate, loopStart / d * d, loopStart + length, stop, start);
    if (read == AnalysisEnd::Complete) {
        read = MonoMix(data, layout, sampleRate, (loopStart / d + shortest / d) * d, loopStart + longest + length, stop,
                       ends);
    }
    if (read != AnalysisEnd::Complete) return {read, std::nullopt, 0};
    progress.Set(20);
    if (Power(start.At(loopStart), length) < QuietPower(start)) {
        progress.Set(100);
        return {};
    }
    // Every eighth loop length on the decimated sound first, then to the frame around the best.
    const float* coarse = start.CoarseAt(loopStart / d);
    const int64_t coarseLag = LeastCost(shortest / d, longest / d, [&](int64_t lag) {
                                  return Mismatch(ends.CoarseAt(loopStart / d + lag), coarse, length / d);
                              }).first;
    if (stop.stop_requested()) return {AnalysisEnd::Stopped, std::nullopt, 0};
    progress.Set(70);
    const auto fine =
        LeastCost(std::max(coarseLag * d - kRefineReach, shortest), std::min(coarseLag * d + kRefineReach, longest),
                  [&](int64_t lag) { return Mismatch(ends.At(loopStart + lag), start.At(loopStart), length); });
    progress.Set(100);
    return {AnalysisEnd::Complete, loopStart + fine.first, MismatchDb(fine.second)};
}
