#include "engine/analysis/FormatDetection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/analysis/MonoSignal.h"
#include "engine/analysis/SoundOnset.h"

namespace {

// Windows of whole frames for every layout (1, 2, 3, 4, 6 and 8 bytes), spread over the bytes.
constexpr int64_t kWindowBytes = 3072;
constexpr int64_t kWindows = 32;
// Blocks in which the PCM-like region is looked for.
constexpr int64_t kBlockFrames = 1024;
// A mean square below this (about -90 dB of full scale) leaves nothing to judge by.
constexpr double kSilentPower = 1e-9;
// White noise has a roughness of 6. A reading this rough or rougher is no sound; one this
// smooth or smoother surely is; a window of junk counts as the roughest, however wild.
constexpr double kNoiseRoughness = 3.0;
constexpr double kSoundRoughness = 1.0;
constexpr double kRoughest = 10.0;
// The low lane of white noise scores 1, that of a smooth signal near 0.
constexpr double kMinLaneNoise = 0.1;
// A float beyond this is no sound.
constexpr double kFloatLimit = 4.0;
constexpr double kConfident = 0.5;
constexpr double kListed = 0.01;
constexpr size_t kMaxGuesses = 5;
constexpr double kInfinite = std::numeric_limits<double>::infinity();
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

struct Reading {
    PcmLayout Layout;
    int32_t Alignment = 0;
};

// Every reading. Stereo alignments of a whole sample or more repeat those below with the
// channels swapped, so they are left out.
std::vector<Reading> AllReadings() {
    std::vector<Reading> readings;
    for (SampleEncoding encoding : kAllEncodings) {
        for (int32_t channels : {1, 2}) {
            for (int32_t alignment = 0; alignment < SampleBytes(encoding); ++alignment) {
                readings.push_back({{encoding, channels}, alignment});
            }
        }
    }
    return readings;
}

// The bits below the top of an integer sample that sound fills with noise: the low byte, or
// the low 16 bits of a 32-bit sample. None for 8-bit and float samples.
int LaneBits(SampleEncoding encoding) {
    if (IsFloat(encoding) || SampleBytes(encoding) == 1) return 0;
    return SampleBytes(encoding) == 4 ? 16 : 8;
}

int64_t FirstFrameFrom(int64_t from, const Reading& r) {
    const int64_t frameBytes = r.Layout.FrameBytes();
    return from + ((r.Alignment - from) % frameBytes + frameBytes) % frameBytes;
}

// The interleaved samples of a reading's whole frames in a stretch of bytes; a float that is
// no sound reads as infinite. Lanes are kept for readings that have them.
struct Samples {
    int64_t First = 0;  // the byte of the first sample
    std::vector<double> Values;
    std::vector<uint32_t> Lanes;
};

void Decode(std::span<const char> bytes, const Reading& r, int64_t from, int64_t to, Samples& out) {
    const SampleEncoding encoding = r.Layout.Encoding;
    const int64_t sampleBytes = SampleBytes(encoding);
    const int laneBits = LaneBits(encoding);
    const uint32_t laneMask = (uint32_t{1} << laneBits) - 1;
    out.First = FirstFrameFrom(from, r);
    const int64_t frames = std::max<int64_t>(0, (to - out.First) / r.Layout.FrameBytes());
    const auto count = static_cast<size_t>(frames * r.Layout.Channels);
    out.Values.resize(count);
    out.Lanes.resize(laneBits == 0 ? 0 : count);
    if (count == 0) return;
    const char* p = bytes.data() + out.First;
    if (IsFloat(encoding)) {
        for (size_t i = 0; i < count; ++i, p += sampleBytes) {
            const double value = DecodeNormalised(p, encoding);
            out.Values[i] = std::abs(value) <= kFloatLimit ? value : kInfinite;
        }
        return;
    }
    const double scale = std::ldexp(1.0, 1 - 8 * static_cast<int>(sampleBytes));
    for (size_t i = 0; i < count; ++i, p += sampleBytes) {
        const int64_t value = DecodeSample(p, encoding);
        out.Values[i] = static_cast<double>(value) * scale;
        if (laneBits != 0) out.Lanes[i] = static_cast<uint32_t>(value) & laneMask;
    }
}

// The second difference at sample j of interleaved samples, within j's channel.
double Curvature(const std::vector<double>& values, size_t j, size_t channels) {
    return values[j] - 2 * values[j - channels] + values[j - 2 * channels];
}

// Σ(Δ²x)² / Σ(x − x̄)² over all channels, Δ²x the second difference within a channel: 6 for
// white noise and far less for sound. The second difference rather than the first, because a
// reading that pairs each high byte with its neighbour's low byte (s16le read as s16be one
// byte on) is as smooth at large and rough only in the finest detail. None when the stretch
// is silent, infinite when a sample is no sound.
//
// A mono reading is multiplied by how much its steps from even to odd samples outweigh those
// from odd to even, or the other way: sound read as it is has no such rhythm, stereo read as
// mono has, between steps within a frame and steps to the next frame (all within-frame steps
// are 0 when the channels are the same).
// Readings have one channel or two.
double Roughness(const std::vector<double>& values, size_t channels) {
    const size_t frames = values.size() / channels;
    if (frames < 8) return kNone;
    double sum[2] = {0, 0}, squares = 0, curvature = 0, steps[2] = {0, 0};
    for (size_t j = 0; j < values.size(); ++j) {
        const double x = values[j];
        if (std::isinf(x)) return kInfinite;
        sum[j % channels] += x;
        squares += x * x;
        if (j >= 2 * channels) {
            const double d = Curvature(values, j, channels);
            curvature += d * d;
        }
        if (j >= 1) steps[j % 2] += (x - values[j - 1]) * (x - values[j - 1]);
    }
    const double spread = squares - (sum[0] * sum[0] + sum[1] * sum[1]) / static_cast<double>(frames);
    if (spread < kSilentPower * static_cast<double>(values.size())) return kNone;
    if (channels > 1) return curvature / spread;
    const double rhythm = std::max(steps[0], steps[1]) / std::min(steps[0], steps[1]);
    return curvature / spread * rhythm;
}

// How much the low lane looks like noise where the samples take steps of a lane or more:
// 12·mean(u²) for the lane's steps u, wrapped to ±½ lane; 1 for noise, near 0 for a smooth
// signal. Smaller steps are left out because the low lane of quiet sound is as smooth as the
// sound. None when fewer than 16 steps count, or when the lane never changes (a narrower
// sound padded with zeros).
double LaneNoise(const Samples& samples, size_t channels, int laneBits, int sampleBytes) {
    const std::vector<uint32_t>& lanes = samples.Lanes;
    const double lane = std::ldexp(1.0, laneBits);
    const double toLanes = std::ldexp(1.0, 8 * sampleBytes - 1 - laneBits);
    double sum = 0;
    size_t count = 0;
    bool changes = false;
    for (size_t i = channels; i < lanes.size(); ++i) {
        changes = changes || lanes[i] != lanes[i - channels];
        if (std::abs(samples.Values[i] - samples.Values[i - channels]) * toLanes < 1) continue;
        double u = (static_cast<double>(lanes[i]) - static_cast<double>(lanes[i - channels])) / lane;
        u -= std::round(u);
        sum += u * u;
        ++count;
    }
    return changes && count >= 16 ? 12 * sum / static_cast<double>(count) : kNone;
}

// The median of the values that are not none; none when there are none.
double Median(std::vector<double> values) {
    std::erase_if(values, [](double v) { return std::isnan(v); });
    if (values.empty()) return kNone;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

struct Score {
    std::vector<double> LogRoughness;  // window by window, none where silent
    double Roughness = kNone;          // their geometric mean
    double LaneNoise = kNone;          // the median over the windows

    bool LooksLikeSound() const { return Roughness < kNoiseRoughness && !(LaneNoise < kMinLaneNoise); }
};

std::vector<int64_t> WindowStarts(int64_t size) {
    std::vector<int64_t> starts;
    if (size <= kWindows * kWindowBytes) {
        for (int64_t at = 0; at < size; at += kWindowBytes) starts.push_back(at);
    } else {
        for (int64_t i = 0; i < kWindows; ++i) starts.push_back(i * (size - kWindowBytes) / (kWindows - 1));
    }
    return starts;
}

Score ScoreReading(std::span<const char> bytes, const Reading& r, const std::vector<int64_t>& starts, Samples& buffer) {
    const auto size = static_cast<int64_t>(bytes.size());
    const auto channels = static_cast<size_t>(r.Layout.Channels);
    const int laneBits = LaneBits(r.Layout.Encoding);
    Score score;
    std::vector<double> laneNoise;
    double sum = 0;
    size_t counted = 0;
    for (int64_t start : starts) {
        Decode(bytes, r, start, std::min(start + kWindowBytes, size), buffer);
        const double roughness = std::log(std::min(Roughness(buffer.Values, channels), kRoughest));
        score.LogRoughness.push_back(roughness);
        if (!std::isnan(roughness)) {
            sum += roughness;
            ++counted;
        }
        if (laneBits != 0) {
            laneNoise.push_back(LaneNoise(buffer, channels, laneBits, SampleBytes(r.Layout.Encoding)));
        }
    }
    if (counted > 0) score.Roughness = std::exp(sum / static_cast<double>(counted));
    score.LaneNoise = Median(std::move(laneNoise));
    return score;
}

// The chance that reading a is truly smoother than reading b, from their windows side by
// side: a t-test on the differences of log roughness. Two readings that differ by little
// but in every window are told apart surely; two that are the same are even.
double ChanceSmoother(const Score& a, const Score& b) {
    double sum = 0, squares = 0;
    size_t n = 0;
    for (size_t w = 0; w < a.LogRoughness.size(); ++w) {
        const double d = b.LogRoughness[w] - a.LogRoughness[w];
        if (std::isnan(d)) continue;
        sum += d;
        squares += d * d;
        ++n;
    }
    if (n < 2) return 0.5;
    const double mean = sum / static_cast<double>(n);
    const double variance = (squares - mean * sum) / static_cast<double>(n - 1);
    if (!(variance > 1e-12)) return mean > 1e-6 ? 1.0 : mean < -1e-6 ? 0.0 : 0.5;
    const double t = mean / std::sqrt(variance / static_cast<double>(n));
    return 0.5 * std::erfc(-t / std::sqrt(2.0));
}

// 0 for a reading as rough as kNoiseRoughness, 1 from kSoundRoughness down.
double Soundness(const Score& score) {
    const double s = std::log(kNoiseRoughness / score.Roughness) / std::log(kNoiseRoughness / kSoundRoughness);
    return std::clamp(s, 0.0, 1.0);
}

// Each reading's chance of being the right one: the chance that it is smoother than every
// other reading that looks like sound, shared out over them, times how clearly it is sound.
std::vector<double> Confidences(const std::vector<Score>& scores) {
    std::vector<double> chances(scores.size(), 0.0);
    double total = 0;
    for (size_t i = 0; i < scores.size(); ++i) {
        if (!scores[i].LooksLikeSound()) continue;
        double chance = 1;
        for (size_t j = 0; j < scores.size(); ++j) {
            if (j != i && scores[j].LooksLikeSound()) chance *= ChanceSmoother(scores[i], scores[j]);
        }
        chances[i] = chance;
        total += chance;
    }
    for (size_t i = 0; i < scores.size(); ++i) {
        if (total > 0) chances[i] *= Soundness(scores[i]) / total;
    }
    return chances;
}

struct Region {
    int64_t Start = 0;
    int64_t End = 0;
    bool ReachesEnd = false;  // the sound runs on to the last whole frame of the bytes
};

// How much a block tells for sound in the search for where it lies: smooth blocks for it, rough
// ones (junk, or sound read wrongly) against it, silence neither way. Rough stretches of sound
// (noise drums, say) do not cut a piece in two unless they outlast twice the sound around them.
int BlockWeight(double roughness) {
    if (std::isnan(roughness)) return 0;
    return roughness < kNoiseRoughness ? 2 : -1;
}

// The stretch of blocks that tells most for sound (the most smooth blocks for the fewest rough
// ones), its start found to the sample by prediction and its end where junk follows; none when
// asked to stop on the way.
std::optional<Region> FindRegion(std::span<const char> bytes, const Reading& r, Samples& buffer, std::stop_token stop) {
    const auto size = static_cast<int64_t>(bytes.size());
    const auto channels = static_cast<size_t>(r.Layout.Channels);
    const int64_t sampleBytes = SampleBytes(r.Layout.Encoding);
    const int64_t frameBytes = r.Layout.FrameBytes();
    const int64_t blockBytes = kBlockFrames * frameBytes;
    const int64_t first = FirstFrameFrom(0, r);
    const int64_t blocks = (size - first + blockBytes - 1) / blockBytes;
    auto blockStart = [&](int64_t b) { return std::min(first + b * blockBytes, size); };
    std::vector<int> weights(static_cast<size_t>(std::max<int64_t>(blocks, 0)));
    for (int64_t b = 0; b < blocks; ++b) {
        if (b % 256 == 0 && stop.stop_requested()) return std::nullopt;
        Decode(bytes, r, blockStart(b), blockStart(b + 1), buffer);
        weights[static_cast<size_t>(b)] = BlockWeight(Roughness(buffer.Values, channels));
    }
    // The greatest sum of weights over a stretch: of equal ones, the latest start and the earliest end.
    int64_t bestFirst = -1, bestLast = -1, best = 0, runFirst = 0, sum = 0;
    for (int64_t b = 0; b < blocks; ++b) {
        if (sum <= 0) {
            sum = 0;
            runFirst = b;
        }
        sum += weights[static_cast<size_t>(b)];
        if (sum > best) {
            best = sum;
            bestFirst = runFirst;
            bestLast = b;
        }
    }
    if (bestFirst < 0) return Region{first, first};

    // The walk back starts a block into the sound and may go back through silence before it.
    int64_t from = bestFirst;
    while (from > 0 && weights[static_cast<size_t>(from - 1)] == 0) --from;
    from = std::max<int64_t>(from - 2, 0);
    const int64_t sure = std::min(bestFirst + 1, bestLast);
    Decode(bytes, r, blockStart(from),
           std::min(size, blockStart(sure) + static_cast<int64_t>(kOnsetFitFrames + 16) * frameBytes), buffer);
    const size_t k =
        FirstSoundSample(buffer.Values, channels, static_cast<size_t>((blockStart(sure) - buffer.First) / sampleBytes),
                         SampleStep(r.Layout.Encoding), buffer.First == 0);
    const int64_t start = buffer.First + static_cast<int64_t>(k) * sampleBytes;

    // The end likewise, from the last smooth block on to the next rough one, walking forward:
    // sound predicted backwards is predicted as well. At the end of the bytes the sound is taken
    // to run to the last whole frame unless junk outweighs a few frames of it.
    int64_t to = bestLast + 1;
    while (to < blocks && weights[static_cast<size_t>(to)] == 0) ++to;
    const int64_t endSure = blockStart(bestLast);
    Decode(bytes, r, std::max(start, endSure - static_cast<int64_t>(kOnsetFitFrames + 16) * frameBytes),
           blockStart(to + 1), buffer);
    const auto count = static_cast<int64_t>(buffer.Values.size());
    const int64_t bufferEnd = buffer.First + count * sampleBytes;
    std::reverse(buffer.Values.begin(), buffer.Values.end());
    const size_t j = FirstSoundSample(buffer.Values, channels, static_cast<size_t>((bufferEnd - endSure) / sampleBytes),
                                      SampleStep(r.Layout.Encoding), bufferEnd + frameBytes > size);
    // The reading's frames may be a sample off the sound's (its channels swapped): sound that
    // runs to the end of the buffer runs to the end of the bytes when they end within a frame.
    const bool toBytesEnd = j == 0 && bufferEnd + frameBytes > size;
    const int64_t end = toBytesEnd ? size : bufferEnd - static_cast<int64_t>(j) * sampleBytes;
    return Region{start, start + std::max<int64_t>(0, end - start) / frameBytes * frameBytes, toBytesEnd};
}

// The first kDetectionBytes of bytes, read in blocks; none when asked to stop or the bytes
// cannot be read, with how it ended.
std::optional<std::vector<char>> ReadStart(const ByteSource& bytes, std::stop_token stop, AnalysisProgress& progress,
                                           AnalysisEnd& end) {
    const int64_t size = std::min(bytes.Size(), kDetectionBytes);
    std::vector<char> start;
    start.reserve(static_cast<size_t>(size));
    end = ReadInBlocks(bytes, 0, size, 1, stop, [&](int64_t, std::span<const char> block) {
        start.insert(start.end(), block.begin(), block.end());
        progress.Set(static_cast<int32_t>(20 * static_cast<int64_t>(start.size()) / size));
    });
    if (end != AnalysisEnd::Complete) return std::nullopt;
    return start;
}

}  // namespace

FormatDetection DetectFormat(const ByteSource& source, std::stop_token stop, AnalysisProgress& progress) {
    AnalysisEnd readEnd = AnalysisEnd::Complete;
    const std::optional<std::vector<char>> read = ReadStart(source, stop, progress, readEnd);
    if (!read) return {readEnd, {}};
    const std::span<const char> bytes = *read;
    const bool bytesGoOn = source.Size() > static_cast<int64_t>(bytes.size());
    const std::vector<Reading> readings = AllReadings();
    const std::vector<int64_t> starts = WindowStarts(static_cast<int64_t>(bytes.size()));
    Samples buffer;
    std::vector<Score> scores;
    for (size_t i = 0; i < readings.size(); ++i) {
        if (stop.stop_requested()) return {AnalysisEnd::Stopped, {}};
        scores.push_back(ScoreReading(bytes, readings[i], starts, buffer));
        progress.Set(static_cast<int32_t>(20 + 60 * (i + 1) / readings.size()));
    }
    const std::vector<double> confidences = Confidences(scores);

    std::vector<size_t> order(readings.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return confidences[a] > confidences[b]; });
    FormatDetection result;
    const bool confident = confidences[order[0]] >= kConfident;
    for (size_t n = 0; confident && n < kMaxGuesses && confidences[order[n]] >= kListed; ++n) {
        const Reading& r = readings[order[n]];
        const std::optional<Region> region = FindRegion(bytes, r, buffer, stop);
        if (!region) return {AnalysisEnd::Stopped, {}};
        const int64_t frameBytes = r.Layout.FrameBytes();
        const int64_t end = region->ReachesEnd && bytesGoOn
                                ? region->Start + (source.Size() - region->Start) / frameBytes * frameBytes
                                : region->End;
        result.Guesses.push_back(
            {r.Layout, static_cast<int32_t>(region->Start % frameBytes), confidences[order[n]], region->Start, end});
        progress.Set(static_cast<int32_t>(80 + 20 * (n + 1) / kMaxGuesses));
    }
    progress.Set(100);
    return result;
}
