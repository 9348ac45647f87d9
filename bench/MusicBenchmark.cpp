// The analyses on real music: rips built by a seeded builder from the WAV files that
// bench/fetch-music.sh leaves in FOLDER/SOURCE (game music from Debian's packages), the way
// rips come out of a game. Each rip is written to a scratch file and searched by a fresh
// process of this program, so that its time and its peak memory are its own. Not a test: it
// prints figures against the goals, kind by kind.
//   dravolin_music_bench FOLDER SOURCE [RIPS] [-v]
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ChildRun.h"
#include "engine/analysis/FileBytes.h"
#include "engine/analysis/FormatDetection.h"
#include "engine/analysis/LoopSearch.h"
#include "tests/TestFiles.h"

namespace {

// The processor time this process has taken, so that the figures hold on a busy machine: the
// analyses run on one thread, so on an idle one it is their time as well.
double Now() {
    // The count covers user and system time of the whole process since it started, so only the
    // difference between two calls is a duration. The seconds and the microseconds are summed
    // apart, and the latter are scaled by 1e6.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A decoded piece of music: interleaved 16-bit samples.
struct Track {
    std::string Name;
    int32_t Rate = 0;
    int32_t Channels = 0;
    std::vector<int16_t> Samples;
    // Divides by Channels, which is 0 in a fresh Track. ReadWave hands a track out only after a
    // fmt chunk has set it above 0.
    int64_t Frames() const { return static_cast<int64_t>(Samples.size()) / Channels; }
};

// The fmt and data chunks of a 16-bit PCM WAV file; none for anything else.
std::optional<Track> ReadWave(const std::filesystem::path& path) {
    // A file that can't be opened leaves the vector empty, and the size check below then turns it
    // away.
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto u32 = [&](size_t at) { return U32At(bytes, at); };
    auto u16 = [&](size_t at) {
        // Each byte goes through uint8_t first, or a char above 0x7F could sign-extend and spoil
        // the other half: 0x80 0xFF must give 0xFF80.
        return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return std::nullopt;
    Track track;
    track.Name = path.stem().string();
    // The first chunk follows the 12 bytes of tag, size and form type. The loop needs 8 readable
    // bytes for a chunk's name and size, and a file that ends without a usable data chunk falls
    // through to nullopt.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const size_t size = u32(at + 4);
        const size_t body = at + 8;
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && body + 16 <= bytes.size()) {
            // Format tag 1 is plain integer PCM, and the field at offset 14 is the bits per
            // sample. Anything else ends the whole read, since the samples are copied as they
            // stand.
            if (u16(body) != 1 || u16(body + 14) != 16) return std::nullopt;
            track.Channels = u16(body + 2);
            track.Rate = static_cast<int32_t>(u32(body + 4));
        } else if (std::memcmp(&bytes[at], "data", 4) == 0 && track.Channels > 0) {
            // The stated size is cut to what the file holds, so a truncated file still gives its
            // samples. The channel count has to be known by now, so a data chunk that comes before
            // fmt is skipped.
            const size_t count = std::min(size, bytes.size() - body) / 2;
            // Drops a last partial frame: 7 samples in stereo become 6. Code further on indexes by
            // frame times channels and relies on this.
            track.Samples.resize(count - count % static_cast<size_t>(track.Channels));
            std::memcpy(track.Samples.data(), &bytes[body], track.Samples.size() * 2);
            return track;
        }
        // RIFF pads chunks to an even length and doesn't count the pad byte: a chunk of 5 bytes
        // moves on by 8 + 5 + 1 = 14.
        at = body + size + size % 2;
    }
    return std::nullopt;
}

// How a rip is built around its loop.
enum class Kind { Plain, ShortTail, FadingTail, FadeIntoPass, Encoded, NoRepeat };
// The order here is the order of the report. The enumerator's own number goes into each rip's
// seed, so renumbering Kind builds different rips.
constexpr std::array kKinds{Kind::Plain,        Kind::ShortTail, Kind::FadingTail,
                            Kind::FadeIntoPass, Kind::Encoded,   Kind::NoRepeat};
const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Plain:
        return "intro, loop x2, tail 0.3-5 s";
    case Kind::ShortTail:
        return "intro, loop, tail 0.25-1.2 s";
    case Kind::FadingTail:
        return "loop x2, a tail that fades";
    case Kind::FadeIntoPass:
        return "loop x2, fade into the 2nd pass";
    case Kind::Encoded:
        return "other encodings behind headers";
    case Kind::NoRepeat:
        return "a cut with no repeat";
    }
    return "";
}

struct Rip {
    std::vector<char> Bytes;
    // The search is given this as the offset to start from, while detection has to find it.
    int64_t Header = 0;  // bytes before the sound
    PcmLayout Layout;
    int32_t Rate = 0;
    int64_t LoopFrames = 0;  // 0: nothing repeats
    // Counted in frames from the end of the header, like the loop starts the search reports. It
    // can lie before the end of the intro that was cut.
    int64_t LoopStart = 0;   // the earliest frame from which the sound repeats exactly
    int64_t SoundFrames = 0;
    int64_t Silent = 0;  // frames of digital silence at the sound's start
};

class Rng {
public:
    explicit Rng(uint32_t seed) : engine_(seed) {}
    // Maps a 32-bit draw evenly onto low to high, by dividing by 2^32: a draw of 2147483648 gives
    // the midpoint.
    double Real(double low, double high) { return low + (high - low) * (engine_() / 4294967296.0); }
    // Both ends are included, so Int(0, 2) gives 0, 1 or 2. It needs low <= high: at high = low -
    // 1 the modulus would be zero.
    int64_t Int(int64_t low, int64_t high) {
        return low + static_cast<int64_t>(engine_() % static_cast<uint64_t>(high - low + 1));
    }
    // The standard fixes the sequence of mt19937 for a seed, but not the results of its
    // distributions. Plain arithmetic on raw draws keeps the integers the same with any standard
    // library.
    uint32_t Next() { return engine_(); }

private:
    std::mt19937 engine_;
};

// The bytes before the sound in a container: random bytes, a compressible header (tags, small
// numbers, zeros, a text), or none.
std::vector<char> Header(Rng& rng) {
    // Any length from 1 byte up, so the sound may start at an odd offset that is no multiple of
    // its frame size.
    const auto size = static_cast<size_t>(rng.Int(1, 8192));
    std::vector<char> bytes(size);
    switch (rng.Int(0, 2)) {
    case 0:
        for (char& b : bytes) b = static_cast<char>(rng.Next() >> 24);
        return bytes;
    case 1: {
        static const char* const kWords[] = {"RIFF", "LIST", "INFO", "name", "loop", "bank", "BGM_", "data"};
        // Each entry is a four-letter word and 12 bytes, about three in four of them zero, which
        // makes 16. The last is clipped to the room left: a header of 20 bytes gets one whole
        // entry and the 4 letters of a second.
        for (size_t at = 0; at < size; at += 16) {
            std::string entry = kWords[rng.Int(0, 7)];
            for (int i = 0; i < 12; ++i) entry += static_cast<char>(rng.Int(0, 3) == 0 ? rng.Int(1, 255) : 0);
            std::copy_n(entry.begin(), std::min(entry.size(), size - at), bytes.begin() + static_cast<ptrdiff_t>(at));
        }
        return bytes;
    }
    default:
        // Printable characters, with about one byte in ten a zero, as if ending a string.
        for (char& b : bytes) b = static_cast<char>(rng.Int(0, 9) == 0 ? 0 : rng.Int(32, 126));
        return bytes;
    }
}

void Append(std::vector<char>& out, const char* p, size_t n) { out.insert(out.end(), p, p + n); }

// The frames of a 16-bit stereo rip in another layout.
std::vector<char> Encode(const std::vector<int16_t>& samples, int32_t channels, PcmLayout layout) {
    std::vector<char> bytes;
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    bytes.reserve(frames * static_cast<size_t>(layout.FrameBytes()));
    for (size_t f = 0; f < frames; ++f) {
        for (int32_t c = 0; c < layout.Channels; ++c) {
            // The modulo lets a mono track fill a stereo layout: both channels then take the same
            // sample.
            int32_t v = samples[f * static_cast<size_t>(channels) + static_cast<size_t>(c % channels)];
            // Mixes stereo down to mono. The sum is made in int, so two samples of 32767 average
            // to 32767 without overflowing.
            if (layout.Channels == 1 && channels == 2) v = (samples[2 * f] + samples[2 * f + 1]) / 2;
            char p[4];
            switch (layout.Encoding) {
            case SampleEncoding::U8:
                // Keeps the high byte and moves the midpoint to 128: -32768 becomes 0, 0 becomes
                // 128 and 32767 becomes 255. Samples that differed only in their low byte become
                // equal, so frames can match here that did not match in the music.
                p[0] = static_cast<char>((v >> 8) + 128);
                Append(bytes, p, 1);
                break;
            case SampleEncoding::S24LE:
                // Scales 16 bits up to the 24-bit range: 32767 becomes 8388352.
                EncodeSample(p, layout.Encoding, int64_t{v} * 256);
                Append(bytes, p, 3);
                break;
            case SampleEncoding::F32LE: {
                // Full scale is 1.0, so -32768 becomes exactly -1.0. The bits are written from the
                // lowest byte up, which is little-endian on any host.
                const auto bits = std::bit_cast<uint32_t>(static_cast<float>(v) / 32768.0F);
                for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(bits >> (8 * i));
                Append(bytes, p, 4);
                break;
            }
            default:
                EncodeSample(p, layout.Encoding, v);
                Append(bytes, p, 2);
                break;
            }
        }
    }
    return bytes;
}

// Builds a rip of the kind from the track: an intro and a loop cut from the music as it runs
// on, the loop played twice (once with a short tail), then the loop's start again as a tail;
// fades scale the samples towards the end. Its loop start is where the frames start to
// repeat exactly, found in the rip's own bytes.
std::optional<Rip> BuildRip(const Track& track, Kind kind, uint32_t seed) {
    // All the chance in a rip comes from this one generator, so track, kind and seed settle it. A
    // draw added or moved changes what the later draws yield.
    Rng rng(seed);
    const double seconds = static_cast<double>(track.Frames()) / track.Rate;
    // Keeps the ranges below in order. At 4 s the loop is at most 3.5 * 0.9 = 3.15 s, which leaves
    // 0.85 s for an intro of at least 0.5 s.
    if (seconds < 4) return std::nullopt;
    const auto frames = [&](double s) { return static_cast<int64_t>(s * track.Rate); };
    // Drawn evenly on a logarithmic scale, so that short loops are as well represented as long
    // ones: 1.5 to 15 s is as likely as 15 to 150 s when the piece is long enough for both.
    const double loopSeconds = std::exp(rng.Real(std::log(1.5), std::log(std::min(150.0, (seconds - 0.5) * 0.9))));
    const double introSeconds = rng.Real(0.5, std::min(20.0, seconds - loopSeconds));
    const int64_t loop = frames(loopSeconds), intro = frames(introSeconds);
    // A game loops music, not the silence at its end: the loop is no more than 30 dB below the
    // piece as a whole.
    const auto power = [&](int64_t from, int64_t count) {
        // The mean square over all channels, so stretches of different lengths compare directly.
        double sum = 0;
        for (int64_t i = from * track.Channels; i < (from + count) * track.Channels; ++i) {
            const double v = track.Samples[static_cast<size_t>(i)];
            sum += v * v;
        }
        return sum / static_cast<double>(std::max<int64_t>(1, count * track.Channels));
    };
    const double piecePower = power(0, track.Frames());
    // About one rip in three starts where the piece does, which keeps any silence at its opening;
    // the others start anywhere that intro and loop still fit.
    int64_t from = rng.Int(0, 2) == 0 ? 0 : rng.Int(0, track.Frames() - loop - intro);
    // A ratio of 1e-3 in power is 30 dB. A loop that is too quiet is moved up to 20 times before
    // the rip is given up. A piece that is silent throughout passes, since 0 is not less than 0.
    for (int tries = 0; power(from + intro, loop) < 1e-3 * piecePower; ++tries) {
        if (tries == 20) return std::nullopt;
        from = rng.Int(0, track.Frames() - loop - intro);
    }
    // The tail is the loop's start again, no longer than the loop.
    double tail = std::min(rng.Real(0.3, 5), loopSeconds);
    int passes = 2;
    double fade = 0;
    switch (kind) {
    case Kind::ShortTail:
        // With a single pass, the tail is the only repeat there is, so the search has 0.25 to 1.2
        // s of matching sound to go on.
        passes = 1;
        tail = std::min(rng.Real(0.25, 1.2), loopSeconds);
        break;
    case Kind::FadingTail:
        tail = std::min(rng.Real(2, 10), loopSeconds);
        fade = tail;
        break;
    case Kind::FadeIntoPass:
        // Reaches back past the tail by 0.5 s up to half a loop, so the fade starts in the second
        // pass. With a loop of 10 s and a tail of 3 s it lasts 3.5 to 8 s, and the first pass
        // stays untouched.
        fade = tail + rng.Real(0.5, 0.5 * loopSeconds);
        break;
    default:
        break;
    }
    const int64_t tailFrames = frames(tail);
    const int32_t ch = track.Channels;
    std::vector<int16_t> samples;
    auto copy = [&](int64_t start, int64_t count) {
        samples.insert(samples.end(), track.Samples.begin() + start * ch, track.Samples.begin() + (start + count) * ch);
    };
    Rip rip;
    rip.Rate = track.Rate;
    if (kind == Kind::NoRepeat) {
        // One unbroken cut, as long as the looped rip would have been or up to the end of the
        // track. LoopFrames stays 0, which marks the rip as having no right answer.
        const int64_t length = std::min(track.Frames() - from, intro + 2 * loop + tailFrames);
        copy(from, length);
    } else {
        copy(from, intro);
        for (int p = 0; p < passes; ++p) copy(from + intro, loop);
        copy(from + intro, tailFrames);
        rip.LoopFrames = loop;
    }
    const int64_t total = static_cast<int64_t>(samples.size()) / ch;
    // Without a fade this is 0, the loop below does not run, and the division by fadeFrames is
    // never reached.
    const int64_t fadeFrames = std::min(frames(fade), total);
    for (int64_t f = total - fadeFrames; f < total; ++f) {
        // Falls in a straight line from 1 and stops one step short of 0: over 4 frames the gains
        // are 1, 0.75, 0.5 and 0.25.
        const double gain = static_cast<double>(total - f) / static_cast<double>(fadeFrames);
        for (int32_t c = 0; c < ch; ++c) {
            int16_t& s = samples[static_cast<size_t>(f * ch + c)];
            s = static_cast<int16_t>(std::lround(s * gain));
        }
    }

    rip.Layout = {SampleEncoding::S16LE, ch};
    if (kind == Kind::Encoded) {
        static const PcmLayout kLayouts[] = {{SampleEncoding::S16BE, 2},
                                             {SampleEncoding::U8, 2},
                                             {SampleEncoding::S24LE, 2},
                                             {SampleEncoding::F32LE, 2},
                                             {SampleEncoding::S16LE, 1}};
        // The other kinds keep the track's channels as 16-bit little-endian and have no header, so
        // their sound starts at byte 0.
        rip.Layout = kLayouts[rng.Int(0, 4)];
        rip.Bytes = Header(rng);
        rip.Header = static_cast<int64_t>(rip.Bytes.size());
    }
    const std::vector<char> pcm = Encode(samples, ch, rip.Layout);
    rip.Bytes.insert(rip.Bytes.end(), pcm.begin(), pcm.end());
    rip.SoundFrames = total;
    const auto frameBytes = static_cast<size_t>(rip.Layout.FrameBytes());
    // Frames are compared in their encoded form, header left out, because that is what the
    // analysis reads. Fades and lost precision are thus taken into account.
    auto frameAt = [&](int64_t f) { return pcm.data() + static_cast<size_t>(f) * frameBytes; };
    std::vector<char> silence(frameBytes, 0);
    // Silence in unsigned 8-bit is the midpoint 128; in the other layouts it is all zero bytes.
    if (rip.Layout.Encoding == SampleEncoding::U8) std::fill(silence.begin(), silence.end(), static_cast<char>(128));
    while (rip.Silent < total && std::memcmp(frameAt(rip.Silent), silence.data(), frameBytes) == 0) ++rip.Silent;
    if (rip.LoopFrames > 0) {
        // The cut puts the repeat at the end of the intro, but the frames before it may match too.
        // With an intro of 1000 and a loop of 5000, frame 999 is compared with frame 5999; if they
        // are equal the start moves to 999, and so on back. The expected start has to follow,
        // since a hit is judged to the frame.
        rip.LoopStart = intro;
        while (rip.LoopStart > 0 &&
               std::memcmp(frameAt(rip.LoopStart - 1), frameAt(rip.LoopStart - 1 + loop), frameBytes) == 0) {
            --rip.LoopStart;
        }
    }
    return rip;
}

// ---- the child: one analysis of one file, its findings on standard output ----

// The peak resident size of this process so far, in MiB, from the system's own count: that of a
// child's rusage would take in what it shared with the parent before it started.
double PeakMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The line gives the size in kB, so 51200 becomes 50 MiB. atof skips the blanks before the
        // number and stops at the unit.
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    }
    return 0;
}

// main has already stepped past --child: argv holds the analysis, the path and the byte offset,
// then for a search the encoding's number, the channels and the rate. InChild reads the output
// back, a line of time and peak and then a line per finding, so the two must change together.
int RunChild(char** argv) {
    const std::string analysis = argv[0], path = argv[1];
    const std::optional<FileBytes> bytes = FileBytes::Open(path, std::atoll(argv[2]), -1);
    if (!bytes) return 1;
    AnalysisProgress progress;
    // Taken once the file is open, so opening it is left out of the time.
    const double start = Now();
    if (analysis == "detect") {
        const FormatDetection result = DetectFormat(*bytes, {}, progress);
        std::printf("%.6f %.1f\n", Now() - start, PeakMiB());
        for (const FormatGuess& g : result.Guesses) {
            std::printf("%d %d %lld\n", static_cast<int>(g.Layout.Encoding), g.Layout.Channels,
                        static_cast<long long>(g.DataStart));
        }
        return 0;
    }
    // The encoding travels as its enum number. Parent and child are the same program, so the
    // numbers agree.
    const PcmLayout layout{static_cast<SampleEncoding>(std::atoi(argv[3])), std::atoi(argv[4])};
    const LoopSuggestions result = SuggestLoops(*bytes, layout, std::atoi(argv[5]), {}, progress);
    std::printf("%.6f %.1f\n", Now() - start, PeakMiB());
    for (const LoopCandidate& c : result.Candidates) {
        // Five fields for a loop against three for a format guess: Describe tells the two apart by
        // their count.
        std::printf("%lld %lld %d %.4f %.1f\n", static_cast<long long>(c.LoopStart), static_cast<long long>(c.LoopEnd),
                    c.Exact ? 1 : 0, c.Confidence, c.SeamMismatchDb);
    }
    return 0;
}

struct ChildRun {
    bool Ok = false;
    double Seconds = 0;
    double PeakMiB = 0;
    // One row per finding, in the order the child printed them. A double holds whole numbers
    // exactly up to 2^53, so frame positions and byte offsets survive the trip.
    std::vector<std::vector<double>> Lines;
};

ChildRun InChild(const std::vector<std::string>& args) {
    // This word must come first, as main looks for it before anything else and then runs one
    // analysis instead of the whole benchmark.
    std::vector<std::string> childArgs{"--child"};
    childArgs.insert(childArgs.end(), args.begin(), args.end());
    const SelfRun self = RunSelf("dravolin_music_bench", childArgs);
    ChildRun run;
    run.Ok = self.Ok;
    std::istringstream lines(self.Output);
    std::string line;
    // With no output at all, the time and the peak stay 0 and there are no rows.
    if (std::getline(lines, line)) std::istringstream(line) >> run.Seconds >> run.PeakMiB;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<double> values{std::istream_iterator<double>(fields), std::istream_iterator<double>()};
        run.Lines.push_back(values);
    }
    return run;
}

// Keeps a missed rip as NAME-ENCODING-CHANNELS-RATE-HEADER.raw, to look into.
void KeepMiss(const std::filesystem::path& folder, const Rip& rip, const std::string& what) {
    WriteBytes((folder / (what + "-" + std::string(EncodingName(rip.Layout.Encoding)) + "-" +
                          std::to_string(rip.Layout.Channels) + "-" + std::to_string(rip.Rate) + "-" +
                          std::to_string(rip.Header) + ".raw"))
                   .string(),
               rip.Bytes);
}

// ---- the figures ----

struct Figures {
    // Rips counts the searches that ran to the end and is what the loop percentages are taken of.
    // Detection has its own count, since only some kinds are tried.
    int Rips = 0, First = 0, TopFive = 0, Claimed = 0, FalseExact = 0, Detected = 0, DetectTrials = 0;
    std::vector<double> SecondsPerMinute;
    double PeakMiB = 0;
};

double Percent(int part, int whole) { return whole == 0 ? 0 : 100.0 * part / whole; }

double Share(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // The index is clipped to the last value, so a share of 1.0 gives the worst. For 4 values a
    // share of 0.5 picks the third in order, the upper of the middle two.
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

// Right when the first guess has the layout and starts on a frame of the sound, no earlier
// than the header's end (or the zeros it ends in, when the sound opens with silence) and no
// later than the sound's first frame that is not silent.
bool DetectedRight(const Rip& rip, const ChildRun& run) {
    if (run.Lines.empty() || run.Lines[0].size() < 3) return false;
    const auto& g = run.Lines[0];
    if (static_cast<SampleEncoding>(g[0]) != rip.Layout.Encoding || static_cast<int32_t>(g[1]) != rip.Layout.Channels)
        return false;
    const auto start = static_cast<int64_t>(g[2]);
    const int64_t frameBytes = rip.Layout.FrameBytes();
    int64_t earliest = rip.Header;
    if (rip.Silent > 0) {
        // Steps back by whole frames, to stay on the sound's frame grid. With a header of 100
        // bytes ending in 10 zeros and frames of 4 bytes, the earliest start accepted is 92.
        while (earliest >= frameBytes && std::all_of(rip.Bytes.begin() + earliest - frameBytes,
                                                     rip.Bytes.begin() + earliest, [](char b) { return b == 0; }))
            earliest -= frameBytes;
    }
    // The remainder is 0 on both sides of the header's end, so an earlier start passes too if it
    // is whole frames away. With a header of 100, frames of 4 bytes and 3 silent frames, the
    // latest start accepted is 112.
    return start >= earliest && start <= rip.Header + rip.Silent * frameBytes && (start - rip.Header) % frameBytes == 0;
}

void Describe(const Rip& rip, const ChildRun& run, const std::string& what) {
    std::printf("  %s: %s %dch %d Hz, loop %lld from %lld, %.1f s:", what.c_str(),
                std::string(EncodingName(rip.Layout.Encoding)).c_str(), rip.Layout.Channels, rip.Rate,
                static_cast<long long>(rip.LoopFrames), static_cast<long long>(rip.LoopStart),
                static_cast<double>(rip.SoundFrames) / rip.Rate);
    for (size_t i = 0; i < std::min<size_t>(run.Lines.size(), 5); ++i) {
        const auto& l = run.Lines[i];
        if (l.size() >= 5) {
            std::printf(" [%lld from %lld%s %.2f %.0f dB]", static_cast<long long>(l[1] - l[0]),
                        static_cast<long long>(l[0]), l[2] != 0 ? " exact" : "", l[3], l[4]);
        } else if (l.size() >= 3) {
            std::printf(" [%s %dch at %lld]", std::string(EncodingName(static_cast<SampleEncoding>(l[0]))).c_str(),
                        static_cast<int>(l[1]), static_cast<long long>(l[2]));
        }
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--child") return RunChild(argv + 2);
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: dravolin_music_bench FOLDER SOURCE [RIPS] [-v]   (bench/fetch-music.sh fills FOLDER)\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / argv[2];
    // Looked for only in the fourth place, so RIPS has to be given along with it.
    const bool verbose = argc > 4 && std::string(argv[4]) == "-v";
    std::vector<Track> tracks;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".wav") paths.push_back(entry.path());
    }
    // A directory is listed in no fixed order, and a track's index goes into its seeds. Sorting
    // gives the same rips on each run; adding a file changes those of the pieces sorted after it.
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        if (std::optional<Track> track = ReadWave(path)) tracks.push_back(std::move(*track));
    }
    if (tracks.empty()) {
        std::fprintf(stderr, "no 16-bit WAV files in %s: run bench/fetch-music.sh first\n", folder.c_str());
        return 1;
    }
    // Enough rips per track that every kind has some forty.
    const int rips =
        argc > 3 ? std::max(1, std::atoi(argv[3])) : std::max<int>(1, (40 + tracks.size() - 1) / tracks.size());
    std::printf("%s: %zu pieces, %d rips of each kind from each\n", argv[2], tracks.size(), rips);
    const ScratchDir scratch;
    // One file, overwritten for each rip. Both analyses of a rip have to be done before the next
    // is written.
    const std::string file = scratch / "rip.raw";
    // With -v the rips that were missed are kept beside the music, named by what they hold.
    const std::filesystem::path misses = std::filesystem::path(argv[1]) / "misses";
    if (verbose) std::filesystem::create_directories(misses);
    Figures all;
    for (Kind kind : kKinds) {
        Figures f;
        for (size_t t = 0; t < tracks.size(); ++t) {
            for (int r = 0; r < rips; ++r) {
                // Track 2, rip 3 and kind 4 give 2034. The six kinds fit within the step of 10,
                // and seeds don't repeat between tracks as long as there are at most 100 rips of
                // each.
                const uint32_t seed =
                    static_cast<uint32_t>(t * 1000 + static_cast<size_t>(r) * 10) + static_cast<uint32_t>(kind);
                const std::optional<Rip> rip = BuildRip(tracks[t], kind, seed);
                if (!rip) continue;
                WriteBytes(file, rip->Bytes);
                const ChildRun run = InChild({"suggest", file, std::to_string(rip->Header),
                                              std::to_string(static_cast<int>(rip->Layout.Encoding)),
                                              std::to_string(rip->Layout.Channels), std::to_string(rip->Rate)});
                if (!run.Ok) {
                    std::printf("  %s #%d: the search failed\n", tracks[t].Name.c_str(), r);
                    continue;
                }
                ++f.Rips;
                // Scaled by the length of the sound: 1.2 s of work on a rip of 90 s is 0.8 s per
                // minute.
                const double perMinute = run.Seconds / (static_cast<double>(rip->SoundFrames) / rip->Rate / 60);
                f.SecondsPerMinute.push_back(perMinute);
                if (verbose && perMinute > 0.5) {
                    std::printf("  %s #%d: %.2f s for %.1f s of sound\n", tracks[t].Name.c_str(), r, run.Seconds,
                                static_cast<double>(rip->SoundFrames) / rip->Rate);
                }
                f.PeakMiB = std::max(f.PeakMiB, run.PeakMiB);
                auto right = [&](const std::vector<double>& l) {
                    // Length and start must both match to the frame; a near miss counts as wrong.
                    // Where nothing repeats, no candidate can be right.
                    return rip->LoopFrames > 0 && static_cast<int64_t>(l[1] - l[0]) == rip->LoopFrames &&
                           static_cast<int64_t>(l[0]) == rip->LoopStart;
                };
                const bool first = !run.Lines.empty() && right(run.Lines[0]);
                bool topFive = false;
                for (size_t i = 0; i < std::min<size_t>(5, run.Lines.size()); ++i)
                    topFive = topFive || right(run.Lines[i]);
                // Counts a first candidate that claims an exact repeat but is not the loop that
                // was built.
                const bool falseExact = !run.Lines.empty() && run.Lines[0][2] != 0 && !first;
                f.First += first ? 1 : 0;
                f.TopFive += topFive ? 1 : 0;
                f.Claimed += run.Lines.empty() ? 0 : 1;
                f.FalseExact += falseExact ? 1 : 0;
                const std::string what = tracks[t].Name + " #" + std::to_string(r);
                // A miss is a wrong first candidate where there is a loop, and any candidate at
                // all where there is none.
                if (verbose && (rip->LoopFrames > 0 ? !first : !run.Lines.empty())) {
                    Describe(*rip, run, what);
                    KeepMiss(misses, *rip, what + "-" + std::to_string(static_cast<int>(kind)));
                }

                // These two cover both cases: sound behind a header in various layouts, and bare
                // 16-bit sound from the first byte.
                if (kind == Kind::Encoded || kind == Kind::Plain) {
                    const ChildRun detect = InChild({"detect", file, "0"});
                    // Counted before the result is looked at, so a child that fails counts as not
                    // detected.
                    ++f.DetectTrials;
                    const bool ok = detect.Ok && DetectedRight(*rip, detect);
                    f.Detected += ok ? 1 : 0;
                    if (verbose && !ok) {
                        KeepMiss(misses, *rip, what + "-detect");
                        std::printf("  detection, header %lld, %lld silent frames:",
                                    static_cast<long long>(rip->Header), static_cast<long long>(rip->Silent));
                        Describe(*rip, detect, what);
                    }
                }
            }
        }
        std::printf("%-34s %3d rips: ", KindName(kind), f.Rips);
        if (kind == Kind::NoRepeat) {
            std::printf("a loop claimed in %.1f %% (goal <= 5 %%)", Percent(f.Claimed, f.Rips));
        } else {
            std::printf("first exact %.1f %%, top five %.1f %%, wrong first exact %.1f %%", Percent(f.First, f.Rips),
                        Percent(f.TopFive, f.Rips), Percent(f.FalseExact, f.Rips));
        }
        if (f.DetectTrials > 0) std::printf(", detected %.1f %%", Percent(f.Detected, f.DetectTrials));
        std::printf("\n%-34s           s per audio-minute: median %.3f, worst %.3f; peak %.0f MiB\n", "",
                    Share(f.SecondsPerMinute, 0.5), Share(f.SecondsPerMinute, 1.0), f.PeakMiB);
        // Cuts with no repeat have no loop to find and would pull the hit rates down. Their time
        // and memory still go into the totals below.
        if (kind != Kind::NoRepeat) {
            all.Rips += f.Rips;
            all.First += f.First;
            all.TopFive += f.TopFive;
            all.FalseExact += f.FalseExact;
        }
        all.Detected += f.Detected;
        all.DetectTrials += f.DetectTrials;
        all.SecondsPerMinute.insert(all.SecondsPerMinute.end(), f.SecondsPerMinute.begin(), f.SecondsPerMinute.end());
        all.PeakMiB = std::max(all.PeakMiB, f.PeakMiB);
    }
    std::printf(
        "all rips with a loop: first exact %.1f %% (goal >= 95 %%), top five %.1f %% (goal >= 98 %%), wrong first "
        "exact %.1f %%\ndetection %.1f %% (goal >= 98 %%); worst %.3f s per audio-minute (goal <= 0.5 s), peak %.0f "
        "MiB\n",
        Percent(all.First, all.Rips), Percent(all.TopFive, all.Rips), Percent(all.FalseExact, all.Rips),
        Percent(all.Detected, all.DetectTrials), Share(all.SecondsPerMinute, 1.0), all.PeakMiB);
    return 0;
}
