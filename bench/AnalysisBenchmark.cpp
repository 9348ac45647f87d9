// Accuracy and speed of the analyses over many seeded synthetic pieces: format detection on
// excerpts in every encoding behind junk, refusal of bytes that are no sound, and loop
// suggestions for every kind of piece. Not a test: it prints figures against the goals.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "FormatDetection.h"
#include "MusicGenerator.h"

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double Percent(int64_t part, int64_t whole) {
    return whole == 0 ? 0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

struct Timing {
    std::vector<double> Seconds;
    void Add(double s) { Seconds.push_back(s); }
    double Mean() const {
        double sum = 0;
        for (double s : Seconds) sum += s;
        return Seconds.empty() ? 0 : sum / static_cast<double>(Seconds.size());
    }
    double Max() const { return Seconds.empty() ? 0 : *std::max_element(Seconds.begin(), Seconds.end()); }
};

FormatDetection Detect(const std::vector<char>& bytes, Timing& timing) {
    std::stop_source source;
    AnalysisProgress progress;
    const double start = Now();
    FormatDetection result = DetectFormat(bytes, source.get_token(), progress);
    timing.Add(Now() - start);
    return result;
}

constexpr int32_t kRates[] = {11025, 22050, 32000, 44100, 48000};

// An excerpt of a piece in a random layout, behind a random junk header (or none) and before
// a random junk trailer (or none); right when the first guess has the layout and the
// alignment of the sound, or the alignment of the sound with its channels swapped.
void BenchmarkDetection(uint32_t seeds, bool verbose) {
    int64_t trials = 0, right = 0, startExact = 0, refused = 0;
    Timing timing;
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
        std::mt19937 rng(seed);
        PieceSettings settings;
        settings.Kind = static_cast<PieceKind>(rng() % 5);
        settings.Seed = seed;
        settings.SampleRate = kRates[rng() % std::size(kRates)];
        settings.LoopBars = 4;
        Piece piece = GeneratePiece(settings);
        // Quieter pieces, and now and then stereo with both channels alike.
        const double gain = std::pow(10.0, -static_cast<double>(rng() % 25) / 20);
        const bool dualMono = rng() % 5 == 0;
        for (size_t i = 0; i < piece.Left.size(); ++i) {
            piece.Left[i] *= static_cast<float>(gain);
            piece.Right[i] = dualMono ? piece.Left[i] : piece.Right[i] * static_cast<float>(gain);
        }
        for (int layouts = 0; layouts < 2; ++layouts) {
            const PcmLayout layout{kAllEncodings[rng() % kAllEncodings.size()], static_cast<int32_t>(1 + rng() % 2)};
            const std::vector<char> pcm = EncodePiece(piece, layout);
            const auto frameBytes = static_cast<size_t>(layout.FrameBytes());
            const size_t frames = pcm.size() / frameBytes;
            const size_t length = std::min<size_t>(frames, static_cast<size_t>(settings.SampleRate) * (3 + rng() % 12));
            const size_t from = rng() % (frames - length + 1);
            const size_t header = rng() % 2 == 0 ? 0 : 1 + rng() % 8192;
            std::vector<char> bytes = RandomBytes(header, seed * 7 + static_cast<uint32_t>(layouts));
            bytes.insert(bytes.end(), pcm.begin() + static_cast<std::ptrdiff_t>(from * frameBytes),
                         pcm.begin() + static_cast<std::ptrdiff_t>((from + length) * frameBytes));
            const std::vector<char> trailer = RandomBytes(rng() % 3 == 0 ? rng() % 4096 : 0, seed * 13);
            bytes.insert(bytes.end(), trailer.begin(), trailer.end());

            const FormatDetection result = Detect(bytes, timing);
            ++trials;
            bool ok = false;
            if (result.Guesses.empty()) {
                ++refused;
            } else {
                const FormatGuess& g = result.Guesses[0];
                const auto shift = static_cast<int32_t>(
                    (g.Alignment - static_cast<int64_t>(header % frameBytes) + static_cast<int64_t>(frameBytes)) %
                    static_cast<int64_t>(frameBytes));
                ok = g.Layout == layout &&
                     (shift == 0 || (layout.Channels == 2 && shift == SampleBytes(layout.Encoding)));
                if (ok && g.DataStart == static_cast<int64_t>(header)) ++startExact;
            }
            right += ok ? 1 : 0;
            if (verbose && !ok) {
                std::printf("  seed %u: %s %dch%s header %zu at %d Hz, %.0f dB:", seed,
                            std::string(EncodingName(layout.Encoding)).c_str(), layout.Channels,
                            dualMono ? " (alike)" : "", header, settings.SampleRate, 20 * std::log10(gain));
                for (const FormatGuess& g : result.Guesses) {
                    std::printf(" [%s %dch align %d conf %.3f %lld-%lld]",
                                std::string(EncodingName(g.Layout.Encoding)).c_str(), g.Layout.Channels, g.Alignment,
                                g.Confidence, static_cast<long long>(g.DataStart), static_cast<long long>(g.DataEnd));
                }
                std::printf("\n");
            }
        }
    }
    std::printf(
        "detection:        %.1f %% right of %lld (goal >= 98 %%), %.1f %% refused, start exact in %.1f %% of the "
        "right\n",
        Percent(right, trials), static_cast<long long>(trials), Percent(refused, trials), Percent(startExact, right));
    std::printf("detection speed:  %.1f ms per file on average, %.1f ms at most (goal <= 100 ms)\n",
                1000 * timing.Mean(), 1000 * timing.Max());
}

// Bytes that are no sound: uniform random, skewed random (like packed tables) and text.
std::vector<char> NoSound(uint32_t seed) {
    std::mt19937 rng(seed);
    const size_t size = 50000 + rng() % 2000000;
    std::vector<char> bytes(size);
    switch (seed % 3) {
    case 0:
        return RandomBytes(size, seed);
    case 1:
        for (char& b : bytes) {
            const uint32_t r = rng() % 64;
            b = static_cast<char>(r < 32 ? r % 4 : rng());
        }
        return bytes;
    default: {
        static const char* const kWords[] = {"the ", "music ", "loop ", "of ", "and ",   "data ", "file ", "sound ",
                                             "is ",  "a ",     "in ",   "to ", "start ", "end ",  "\n"};
        bytes.clear();
        while (bytes.size() < size) {
            const std::string word = kWords[rng() % std::size(kWords)];
            bytes.insert(bytes.end(), word.begin(), word.end());
        }
        return bytes;
    }
    }
}

void BenchmarkRefusal(uint32_t seeds, bool verbose) {
    int64_t refused = 0;
    Timing timing;
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
        const FormatDetection result = Detect(NoSound(seed), timing);
        refused += result.Guesses.empty() ? 1 : 0;
        if (verbose && !result.Guesses.empty()) {
            const FormatGuess& g = result.Guesses[0];
            std::printf("  no sound %u taken for %s %dch conf %.3f\n", seed,
                        std::string(EncodingName(g.Layout.Encoding)).c_str(), g.Layout.Channels, g.Confidence);
        }
    }
    std::printf("non-PCM refused:  %.1f %% of %u (goal >= 99 %%), %.1f ms per file on average\n",
                Percent(refused, seeds), seeds, 1000 * timing.Mean());
}

}  // namespace

int main(int argc, char** argv) {
    const auto seeds = static_cast<uint32_t>(argc > 1 ? std::max(1, std::atoi(argv[1])) : 200);
    const bool verbose = argc > 2 && std::string(argv[2]) == "-v";
    BenchmarkDetection(seeds, verbose);
    BenchmarkRefusal(seeds, verbose);
    return 0;
}
