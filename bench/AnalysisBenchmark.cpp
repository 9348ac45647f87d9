// Accuracy and speed of the analyses over many seeded synthetic pieces: format detection on
// excerpts in every encoding behind junk, refusal of bytes that are no sound, and loop
// suggestions for every kind of piece. Then the time and the peak memory of detection and the
// loop search on files of 64 MiB to 16 GiB, each run in a process of its own, and how soon
// they stop when asked. Not a test: it prints figures against the goals.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/ChildRun.h"
#include "engine/analysis/FileBytes.h"
#include "engine/analysis/FormatDetection.h"
#include "engine/analysis/LoopSearch.h"
#include "tests/analysis/MusicGenerator.h"
#include "tests/TestFiles.h"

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
    // The time that this share of the runs took at most.
    double Share(double share) const {
        if (Seconds.empty()) return 0;
        std::vector<double> sorted = Seconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())))];
    }
};

FormatDetection Detect(const std::vector<char>& bytes, Timing& timing) {
    std::stop_source source;
    AnalysisProgress progress;
    const double start = Now();
    FormatDetection result = DetectFormat(MemoryBytes(bytes), source.get_token(), progress);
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
    std::printf(
        "detection speed:  %.1f ms per file on average, %.1f ms for 99 %% of them, %.1f ms at most (goal <= 100 ms)\n",
        1000 * timing.Mean(), 1000 * timing.Share(0.99), 1000 * timing.Share(1.0));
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

// The piece's loop: its length to the frame, starting no later than three seconds after the
// music starts to repeat, and seamless (within -20 dB) from there, reverb and all.
bool IsTheLoop(const Piece& piece, const LoopCandidate& c) {
    return c.LoopEnd - c.LoopStart == piece.LoopFrames && c.LoopEnd <= piece.Frames() &&
           c.LoopStart <= piece.LoopStart + 3 * int64_t{piece.SampleRate} &&
           LoopSeamError(piece, c.LoopStart, c.LoopEnd) <= 0.01;
}

constexpr const char* kKindNames[] = {"passes with a fade", "a short tail", "an intro that ends like the loop",
                                      "a phrase repeated inside the loop", "no repeat"};

// Loop suggestions for pieces of every kind: right when a suggestion has the piece's loop
// length to the frame and starts where the music repeats, before the reverb of the intro
// has died away at the latest.
void BenchmarkLoops(uint32_t seeds, bool verbose) {
    constexpr PcmLayout kLayouts[] = {{SampleEncoding::S16LE, 2},
                                      {SampleEncoding::S16LE, 1},
                                      {SampleEncoding::U8, 2},
                                      {SampleEncoding::F32LE, 2},
                                      {SampleEncoding::S24BE, 1}};
    constexpr int32_t kLoopRates[] = {22050, 32000, 44100, 48000};
    double searchSeconds = 0, audioMinutes = 0;
    for (int kind = 0; kind < 5; ++kind) {
        int64_t first = 0, topFive = 0, claimed = 0;
        for (uint32_t seed = 1; seed <= seeds; ++seed) {
            std::mt19937 rng(seed * 31 + static_cast<uint32_t>(kind));
            PieceSettings settings;
            settings.Kind = static_cast<PieceKind>(kind);
            settings.Seed = seed * 101 + static_cast<uint32_t>(kind);
            settings.SampleRate = kLoopRates[rng() % std::size(kLoopRates)];
            const Piece piece = GeneratePiece(settings);
            const PcmLayout layout = kLayouts[rng() % std::size(kLayouts)];
            const std::vector<char> bytes = EncodePiece(piece, layout);

            std::stop_source source;
            AnalysisProgress progress;
            const double start = Now();
            const LoopSuggestions result =
                SuggestLoops(MemoryBytes(bytes), layout, settings.SampleRate, source.get_token(), progress);
            searchSeconds += Now() - start;
            audioMinutes += static_cast<double>(piece.Frames()) / settings.SampleRate / 60;

            auto right = [&](const LoopCandidate& c) { return IsTheLoop(piece, c); };
            const auto& candidates = result.Candidates;
            const size_t shown = std::min<size_t>(candidates.size(), 5);
            const bool isFirst = !candidates.empty() && right(candidates[0]);
            const bool inTopFive =
                std::any_of(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(shown), right);
            first += isFirst ? 1 : 0;
            topFive += inTopFive ? 1 : 0;
            claimed += candidates.empty() ? 0 : 1;
            const bool wrong = piece.LoopFrames == 0 ? !candidates.empty() : !isFirst;
            if (verbose && wrong) {
                std::printf("  %s, seed %u, %s %dch %d Hz: loop %lld from %lld:", kKindNames[kind], settings.Seed,
                            std::string(EncodingName(layout.Encoding)).c_str(), layout.Channels, settings.SampleRate,
                            static_cast<long long>(piece.LoopFrames), static_cast<long long>(piece.LoopStart));
                for (size_t i = 0; i < shown; ++i) {
                    std::printf(" [%lld from %lld, conf %.2f, %.0f dB]",
                                static_cast<long long>(candidates[i].LoopEnd - candidates[i].LoopStart),
                                static_cast<long long>(candidates[i].LoopStart), candidates[i].Confidence,
                                candidates[i].SeamMismatchDb);
                }
                std::printf("\n");
            }
        }
        if (kind == 4) {
            std::printf("%-34s no repeat claimed in %.1f %% of %u (goal >= 99 %%)\n", kKindNames[kind],
                        Percent(seeds - claimed, seeds), seeds);
        } else {
            std::printf("%-34s first %.1f %%, top five %.1f %% of %u (goal: %s)\n", kKindNames[kind],
                        Percent(first, seeds), Percent(topFive, seeds), seeds,
                        kind == 3 ? "top five >= 98 %" : "first >= 95 %");
        }
    }
    std::printf("suggestion speed: %.3f s per minute of audio (goal <= 0.5 s)\n", searchSeconds / audioMinutes);
}

constexpr int64_t MiB = int64_t{1} << 20;
constexpr int32_t kBigRate = 44100;
constexpr PcmLayout kBigLayout{SampleEncoding::S16LE, 2};

// Music on the disk for real for the first `sound` bytes (a piece over and over), then a hole
// to `size`: what lies past the analyses' reach need not be written to show they never go there.
bool WriteInput(const std::filesystem::path& path, int64_t sound, int64_t size) {
    std::vector<char> pcm = EncodePiece(GeneratePiece({PieceKind::PassesWithFade, 1, kBigRate, 8}), kBigLayout);
    const FileDescriptor fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    for (int64_t written = 0; fd.IsOpen() && written < sound;) {
        const auto count = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(pcm.size()), sound - written));
        if (write(fd.Get(), pcm.data(), count) != static_cast<ssize_t>(count)) break;
        written += static_cast<int64_t>(count);
        if (written == sound) return ftruncate(fd.Get(), size) == 0 && fdatasync(fd.Get()) == 0;
    }
    std::perror("writing the input");
    return false;
}

// Drops the file's pages, so that the analysis reads from the disk.
void DropFromCache(const std::filesystem::path& path) {
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_DONTNEED);
}

AnalysisEnd DetectAll(const ByteSource& bytes, std::stop_token stop) {
    AnalysisProgress progress;
    return DetectFormat(bytes, stop, progress).End;
}

AnalysisEnd SuggestAll(const ByteSource& bytes, std::stop_token stop) {
    AnalysisProgress progress;
    return SuggestLoops(bytes, kBigLayout, kBigRate, stop, progress).End;
}

// In the child: runs the analysis ("detect" or "suggest") over the file and writes the seconds
// it took to standard output.
int RunChild(const std::string& analysis, const std::string& path) {
    const std::optional<FileBytes> bytes = FileBytes::Open(path, 0, -1);
    const double start = Now();
    const AnalysisEnd end = !bytes                 ? AnalysisEnd::ReadFailed
                            : analysis == "detect" ? DetectAll(*bytes, {})
                                                   : SuggestAll(*bytes, {});
    if (end != AnalysisEnd::Complete) return 1;
    std::printf("%.6f\n", Now() - start);
    return 0;
}

struct Run {
    double Seconds = 0;
    double PeakMiB = 0;
    bool Ok = false;
};

// Runs the analysis over the file in a fresh process of this program, so that its peak
// resident size is its own, with the file dropped from the page cache first.
Run InChild(const char* analysis, const std::filesystem::path& path) {
    DropFromCache(path);
    const SelfRun self = RunSelf("dravolin_analysis_bench", {"--child", analysis, path.string()});
    Run run;
    run.Ok = self.Ok && !self.Output.empty();
    run.Seconds = std::atof(self.Output.c_str());
    run.PeakMiB = self.PeakMiB;
    return run;
}

// The median time of three runs (the machine may be busy), beside the largest peak; none
// when a run failed.
std::optional<Run> MedianRun(const char* analysis, const std::filesystem::path& path) {
    std::vector<double> seconds;
    double peak = 0;
    for (int i = 0; i < 3; ++i) {
        const Run run = InChild(analysis, path);
        if (!run.Ok) return std::nullopt;
        seconds.push_back(run.Seconds);
        peak = std::max(peak, run.PeakMiB);
    }
    std::sort(seconds.begin(), seconds.end());
    return Run{seconds[1], peak, true};
}

// How long the analysis takes to return once asked to stop, this long after it began.
double StopSeconds(const std::filesystem::path& path, std::chrono::milliseconds after,
                   AnalysisEnd (*analysis)(const ByteSource&, std::stop_token)) {
    DropFromCache(path);
    const std::optional<FileBytes> bytes = FileBytes::Open(path.string(), 0, -1);
    if (!bytes) return -1;
    double asked = 0;
    {
        std::jthread worker([&](std::stop_token stop) { analysis(*bytes, stop); });
        std::this_thread::sleep_for(after);
        asked = Now();
        worker.request_stop();
    }
    return Now() - asked;
}

// Detection and the loop search on 16-bit stereo at 44.1 kHz from 64 MiB (less than the
// search's ten minutes) to 16 GiB, in the temporary folder (some 170 MiB of it written), the
// input dropped from the page cache before each run.
bool BenchmarkBigInputs() {
    const ScratchDir scratch;
    const int64_t window = kLoopSearchSeconds * kBigRate * kBigLayout.FrameBytes();
    const int64_t sound = std::max(window, kDetectionBytes) + MiB;
    std::printf(
        "big inputs: 16-bit stereo at 44100 Hz, music for the first %lld MiB, read from the disk;\n"
        "            the median time of three runs, the largest peak\n",
        static_cast<long long>(sound / MiB));
    const std::filesystem::path small = scratch.Path() / "small.raw", big = scratch.Path() / "big.raw";
    if (!WriteInput(small, 64 * MiB, 64 * MiB)) return false;
    double worstPeak = 0;
    std::vector<double> beyond;  // the search's times from 256 MiB on, all past its window
    for (const int64_t size : {64 * MiB, 256 * MiB, 4096 * MiB, 16384 * MiB}) {
        const bool isSmall = size == 64 * MiB;
        if (!isSmall && !WriteInput(big, sound, size)) return false;
        const std::optional<Run> detect = MedianRun("detect", isSmall ? small : big);
        const std::optional<Run> suggest = MedianRun("suggest", isSmall ? small : big);
        if (!detect || !suggest) {
            std::fprintf(stderr, "an analysis of %lld MiB failed\n", static_cast<long long>(size / MiB));
            return false;
        }
        std::printf("  %6lld MiB: detect %6.2f s, peak %6.1f MiB; suggest %6.2f s, peak %6.1f MiB\n",
                    static_cast<long long>(size / MiB), detect->Seconds, detect->PeakMiB, suggest->Seconds,
                    suggest->PeakMiB);
        worstPeak = std::max({worstPeak, detect->PeakMiB, suggest->PeakMiB});
        if (!isSmall) beyond.push_back(suggest->Seconds);
    }
    std::printf("peak memory:      %.1f MiB at most (goal <= 256 MiB)\n", worstPeak);
    std::printf("past the window:  the search takes %.2f to %.2f s whatever the size (goal: no growth)\n",
                *std::min_element(beyond.begin(), beyond.end()), *std::max_element(beyond.begin(), beyond.end()));
    using namespace std::chrono_literals;
    std::printf(
        "stop on 16 GiB:   detect returns in %.1f ms while it reads, suggest in %.1f ms while it reads and\n"
        "                  %.1f ms when asked after a second, in the search\n",
        1000 * StopSeconds(big, 20ms, DetectAll), 1000 * StopSeconds(big, 20ms, SuggestAll),
        1000 * StopSeconds(big, 1000ms, SuggestAll));
    return true;
}

}  // namespace

// dravolin_analysis_bench [SEEDS] [-v]: the big inputs, then the accuracy over the seeds.
// dravolin_analysis_bench --big: the big inputs alone.
int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--child") return RunChild(argv[2], argv[3]);
    const bool bigOnly = argc > 1 && std::string(argv[1]) == "--big";
    if (!BenchmarkBigInputs()) return 1;
    if (bigOnly) return 0;
    const auto seeds = static_cast<uint32_t>(argc > 1 ? std::max(1, std::atoi(argv[1])) : 200);
    const bool verbose = argc > 2 && std::string(argv[2]) == "-v";
    BenchmarkLoops(seeds / 4, verbose);
    BenchmarkDetection(seeds, verbose);
    BenchmarkRefusal(seeds, verbose);
    return 0;
}
