/*
 * Checks that format detection, the loop search and the loop end fit stay within their reading
 * limits on an input of 6 GiB, and still give exact results. A SparseInput makes up the bytes on
 * demand from a few pieces, so nothing of that size is held in memory. Each test puts generated
 * music at chosen offsets, runs an analysis, then compares the result with the generated piece and
 * the input's counters with the limits. The last test runs the three analyses through one
 * signature to check how they end on a stop request and on a failed read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "engine/analysis/FormatDetection.h"
#include "engine/analysis/LoopSearch.h"
#include "tests/analysis/MusicGenerator.h"

namespace {

constexpr int32_t kRate = 22050;
// A frame is 2 channels of 2 bytes, which is the bare 4 that turns frames into bytes in the tests
// below.
constexpr PcmLayout kStereo16{SampleEncoding::S16LE, 2};
// Past the range of 32 bits, so a byte offset narrowed to int32_t or uint32_t on the way would
// give wrong results here.
constexpr int64_t kHuge = int64_t{6} << 30;

// A huge input read as a sparse file reads: pieces of bytes at places, zeros between. It
// keeps account of what the analyses ask of it, can ask them to stop once they have read
// something, and can fail to give the bytes from a place on.
class SparseInput final : public ByteSource {
public:
    explicit SparseInput(int64_t size) : size_(size) {}

    // Puts bytes at `at`, `times` times one after the other.
    void Put(int64_t at, std::vector<char> bytes, int64_t times = 1) {
        pieces_.push_back({at, std::move(bytes), times});
    }
    // Copies of a stop_source share one state, so a token the test took from its own source sees
    // the request made here.
    void StopOnFirstRead(std::stop_source stop) { stop_ = stop; }
    void FailFrom(int64_t position) { failFrom_ = position; }

    int64_t Size() const override { return size_; }
    size_t ReadAt(int64_t position, char* into, size_t size) const override {
        if (position < 0 || position >= size_) return 0;
        // A read across the failing place comes back short, and one that starts at or after it
        // gives 0, while Size() still reports the full length. That mismatch is how a reader can
        // tell a failure from the end of the input.
        const int64_t end = std::min({position + static_cast<int64_t>(size), size_, failFrom_});
        if (end <= position) return 0;
        std::memset(into, 0, static_cast<size_t>(end - position));
        for (const Piece& piece : pieces_) {
            const auto length = static_cast<int64_t>(piece.Bytes.size());
            // Starts at the copy that holds `position` instead of walking through the earlier
            // ones. With At 1002, a length of 100 and position 1250, (1250 - 1002) / 100 = 2, and
            // copy 2 covers 1202 to 1302. A position before the piece is raised to copy 0.
            for (int64_t t = std::max<int64_t>(0, (position - piece.At) / length); t < piece.Times; ++t) {
                const int64_t from = std::max(position, piece.At + t * length);
                const int64_t to = std::min(end, piece.At + (t + 1) * length);
                // Copies lie in rising order, so once one starts at or past the end the rest do
                // too.
                if (from >= end) break;
                if (from < to) {
                    std::memcpy(into + (from - position), piece.Bytes.data() + (from - piece.At - t * length),
                                static_cast<size_t>(to - from));
                }
            }
        }
        // Counts the bytes handed over, not the size of the buffer, and counts a byte again when
        // it is read again.
        asked_ += end - position;
        lowest_ = std::min(lowest_, position);
        furthest_ = std::max(furthest_, end);
        // Requested after the bytes are filled in, so this read still succeeds and the analysis
        // has to notice the stop by itself before it reads on.
        if (stop_) stop_->request_stop();
        return static_cast<size_t>(end - position);
    }

    int64_t Asked() const { return asked_; }
    int64_t Lowest() const { return lowest_; }
    int64_t Furthest() const { return furthest_; }

private:
    struct Piece {
        int64_t At;
        std::vector<char> Bytes;
        int64_t Times;
    };

    int64_t size_;
    std::vector<Piece> pieces_;
    std::optional<std::stop_source> stop_;
    int64_t failFrom_ = INT64_MAX;
    // Mutable because ReadAt is const. The counters have no lock, so they are right only while one
    // thread reads at a time.
    mutable int64_t asked_ = 0;
    mutable int64_t lowest_ = INT64_MAX;
    mutable int64_t furthest_ = 0;
};

// Holds just the start and end of each candidate, in order, so comparing two descriptions leaves
// scores out.
std::string Describe(const LoopSuggestions& result) {
    std::string text;
    for (const LoopCandidate& c : result.Candidates) {
        text += std::to_string(c.LoopStart) + "-" + std::to_string(c.LoopEnd) + "; ";
    }
    return text.empty() ? "nothing" : text;
}

}  // namespace

TEST(BigInput, DetectionReadsOnlyTheStartAndTakesSoundThatRunsOnToTheEnd) {
    const Piece piece = GeneratePiece({PieceKind::NoRepeat, 2, kRate, 4});
    SparseInput input(kHuge);
    input.Put(0, RandomBytes(1002, 3));
    input.Put(1002, EncodePiece(piece, kStereo16), 40);  // some 80 MiB of sound, then silence
    AnalysisProgress progress;
    const FormatDetection result = DetectFormat(input, std::stop_source().get_token(), progress);

    ASSERT_FALSE(result.Guesses.empty());
    const FormatGuess& best = result.Guesses[0];
    EXPECT_EQ(best.Layout, kStereo16);
    EXPECT_NEAR(static_cast<double>(best.DataStart), 1002.0, 16.0);
    // The end is cut to whole frames from the start found. For a start of 1002, kHuge - 1002
    // leaves 2 over when divided by 4, so the end is kHuge - 2.
    EXPECT_EQ(best.DataEnd, best.DataStart + (kHuge - best.DataStart) / 4 * 4);
    EXPECT_EQ(progress.Percent.load(), 100);
    EXPECT_LE(input.Furthest(), kDetectionBytes);
    // Furthest bounds where the detection reads and Asked how much: going over the full stretch
    // twice would pass the first check and fail this one.
    EXPECT_LE(input.Asked(), kDetectionBytes);
}

TEST(BigInput, TheLoopSearchReadsOnlyItsWindowAndFindsWhatItFindsInTheSoundAlone) {
    const Piece piece = GeneratePiece({PieceKind::ShortTail, 3, kRate, 4});
    const std::vector<char> sound = EncodePiece(piece, kStereo16);
    // In bytes: each second is 22050 * 4 = 88200.
    const int64_t window = kLoopSearchSeconds * kRate * kStereo16.FrameBytes();
    SparseInput input(kHuge);
    input.Put(0, sound);
    input.Put(window, RandomBytes(1 << 20, 4));  // past the window: never looked at
    AnalysisProgress progress;
    const LoopSuggestions found = SuggestLoops(input, kStereo16, kRate, std::stop_source().get_token(), progress);
    // The same sound with nothing after it. Equal descriptions show that the zeros following it in
    // the huge input neither add nor move a candidate.
    const LoopSuggestions alone =
        SuggestLoops(MemoryBytes(sound), kStereo16, kRate, std::stop_source().get_token(), progress);

    ASSERT_FALSE(found.Candidates.empty());
    EXPECT_EQ(found.Candidates[0].LoopEnd - found.Candidates[0].LoopStart, piece.LoopFrames) << Describe(found);
    EXPECT_EQ(Describe(found), Describe(alone));
    // Equality, not a limit: the window is read right to its end, and not a byte further.
    EXPECT_EQ(input.Furthest(), window);
    // At most the window once for the search and once for following the repeats, and the
    // stretches each match is timed in: a few of a fraction of a second each.
    EXPECT_LE(input.Asked(), 2 * window + (int64_t{2} << 20));
}

TEST(BigInput, TheFitReadsOnlyAroundTheLoopStartAndTheRoughEnd) {
    const Piece piece = GeneratePiece({PieceKind::PassesWithFade, 5, kRate, 4});
    const int64_t at = int64_t{5} << 30;  // 5 GiB into the input
    SparseInput input(kHuge);
    input.Put(at, EncodePiece(piece, kStereo16));
    // In frames, hence at / 4. The start lies two seconds after the piece's own loop start, and
    // the end passed below is kRate / 4 = 5512 frames too late, so the fit has to find the true
    // length instead of returning what it was given.
    const int64_t loopStart = at / 4 + piece.LoopStart + 2 * kRate;
    AnalysisProgress progress;
    const LoopEndFit fit = FitLoopEnd(input, kStereo16, kRate, loopStart, loopStart + piece.LoopFrames + kRate / 4,
                                      std::stop_source().get_token(), progress);

    ASSERT_TRUE(fit.LoopEnd.has_value());
    EXPECT_EQ(*fit.LoopEnd, loopStart + piece.LoopFrames);
    // The seam after the loop start, and the reach either side of the rough end with a seam
    // after each, from whole decimated samples.
    const double seconds = kSeamSeconds + 2 * kFitReachSeconds + kSeamSeconds;
    EXPECT_LE(input.Asked(), static_cast<int64_t>(seconds * kRate * 4) + 3 * 8 * 4);
    EXPECT_GE(input.Lowest(), 4 * loopStart - 8 * 4);
    // The allowance is 22050 * 6 / 10 = 13230 frames, 0.6 seconds past the rough end, and one
    // frame for rounding.
    EXPECT_LE(input.Furthest(), 4 * (loopStart + piece.LoopFrames + kRate / 4 + kRate * 6 / 10 + 1));
}

TEST(BigInput, EachAnalysisStopsWithinABlockAndTellsBytesThatCannotBeRead) {
    const Piece piece = GeneratePiece({PieceKind::PassesWithFade, 5, kRate, 4});
    const std::vector<char> sound = EncodePiece(piece, kStereo16);
    const int64_t loopStart = piece.LoopStart + 2 * kRate;
    using Analysis = std::function<AnalysisEnd(const ByteSource&, std::stop_token)>;
    const struct {
        const char* name;
        Analysis run;
    } analyses[] = {
        {"detection",
         [](const ByteSource& in, std::stop_token stop) {
             AnalysisProgress progress;
             return DetectFormat(in, stop, progress).End;
         }},
        {"loop search",
         [](const ByteSource& in, std::stop_token stop) {
             AnalysisProgress progress;
             return SuggestLoops(in, kStereo16, kRate, stop, progress).End;
         }},
        {"fit",
         [&](const ByteSource& in, std::stop_token stop) {
             AnalysisProgress progress;
             return FitLoopEnd(in, kStereo16, kRate, loopStart, loopStart + piece.LoopFrames, stop, progress).End;
         }},
    };
    for (const auto& analysis : analyses) {
        // A fresh input for each run, since the counters and the stop source would carry over.
        SparseInput stopped(kHuge);
        stopped.Put(0, sound);
        std::stop_source stop;
        stopped.StopOnFirstRead(stop);
        EXPECT_EQ(analysis.run(stopped, stop.get_token()), AnalysisEnd::Stopped) << analysis.name;
        EXPECT_LE(stopped.Asked(), kReadBlockBytes) << analysis.name;

        SparseInput failing(kHuge);
        failing.Put(0, sound);
        // Cut at the loop start because the fit reads from about there on; a cut beyond the
        // stretches it reads would go unnoticed.
        failing.FailFrom(4 * loopStart);  // the file was cut short while it was read, say
        EXPECT_EQ(analysis.run(failing, std::stop_source().get_token()), AnalysisEnd::ReadFailed) << analysis.name;
    }
}
