#include <gtest/gtest.h>

#include <string>

#include "LoopSearch.h"
#include "MusicGenerator.h"

namespace {

constexpr int32_t kRate = 22050;
constexpr PcmLayout kStereo16{SampleEncoding::S16LE, 2};

Piece Make(PieceKind kind, uint32_t seed) { return GeneratePiece({kind, seed, kRate, 4}); }

LoopSuggestions Suggest(const std::vector<char>& bytes, PcmLayout layout) {
    AnalysisProgress progress;
    LoopSuggestions result = SuggestLoops(MemoryBytes(bytes), layout, kRate, std::stop_source().get_token(), progress);
    EXPECT_EQ(progress.Percent.load(), 100);
    return result;
}

std::string Describe(const LoopSuggestions& result) {
    std::string text;
    for (const LoopCandidate& c : result.Candidates) {
        text += std::to_string(c.LoopStart) + "-" + std::to_string(c.LoopEnd) + " (" + std::to_string(c.Confidence) +
                ", " + std::to_string(c.SeamMismatchDb) + " dB); ";
    }
    return text.empty() ? "nothing" : text;
}

// The loop of the piece: its length to the frame, starting no later than three seconds after
// the music starts to repeat (the reverb of what came before needs time to die away), and
// seamless from there in the piece as made; its seam judged clean by the search as well (less
// so for 8-bit sound, whose rounding is heard).
void ExpectTheLoop(const Piece& piece, const LoopCandidate& c, const std::string& what, double seamDb = -30) {
    EXPECT_EQ(c.LoopEnd - c.LoopStart, piece.LoopFrames) << what;
    EXPECT_LE(c.LoopStart, piece.LoopStart + 3 * kRate) << what;
    EXPECT_LT(LoopSeamError(piece, c.LoopStart, c.LoopEnd), 0.01) << what;
    EXPECT_LE(c.LoopEnd, piece.Frames()) << what;
    EXPECT_LT(c.SeamMismatchDb, seamDb) << what;
    EXPECT_GT(c.Confidence, 0.3) << what;
}

}  // namespace

TEST(LoopSearch, FindsTheLoopOfEveryKindOfPieceFirst) {
    const struct {
        PieceKind kind;
        const char* name;
    } cases[] = {
        {PieceKind::PassesWithFade, "passes with a fade"},
        {PieceKind::ShortTail, "a short tail"},
        {PieceKind::IntroEndsLikeLoop, "an intro that ends like the loop"},
        {PieceKind::PhraseInsideLoop, "a phrase repeated inside the loop"},
    };
    for (const auto& c : cases) {
        for (uint32_t seed : {1u, 2u}) {
            const Piece piece = Make(c.kind, seed);
            const LoopSuggestions result = Suggest(EncodePiece(piece, kStereo16), kStereo16);
            const std::string what = std::string(c.name) + ", seed " + std::to_string(seed) + ": loop " +
                                     std::to_string(piece.LoopFrames) + " from " + std::to_string(piece.LoopStart) +
                                     "; found " + Describe(result);
            ASSERT_FALSE(result.Candidates.empty()) << what;
            ExpectTheLoop(piece, result.Candidates[0], what);
        }
    }
}

TEST(LoopSearch, FindsAnExactCopyToTheFrame) {
    // An intro, then three and a half passes of a loop copied sample for sample: the seam has
    // no reverb to blur it.
    const Piece source = Make(PieceKind::NoRepeat, 6);
    const int64_t intro = 3 * kRate + 123, loop = 4 * kRate + 4567, body = 9 * kRate;
    Piece piece;
    piece.SampleRate = kRate;
    auto append = [&](int64_t from, int64_t count) {
        for (int64_t i = from; i < from + count; ++i) {
            piece.Left.push_back(source.Left[static_cast<size_t>(i)]);
            piece.Right.push_back(source.Right[static_cast<size_t>(i)]);
        }
    };
    append(0, intro);
    for (int pass = 0; pass < 3; ++pass) append(body, loop);
    append(body, loop / 2);
    const LoopSuggestions result = Suggest(EncodePiece(piece, kStereo16), kStereo16);
    ASSERT_FALSE(result.Candidates.empty());
    EXPECT_EQ(result.Candidates[0].LoopStart, intro) << Describe(result);
    EXPECT_EQ(result.Candidates[0].LoopEnd, intro + loop) << Describe(result);
    EXPECT_EQ(result.Candidates[0].SeamMismatchDb, -120) << "an exact copy";
}

TEST(LoopSearch, EightBitRoundingDoesNotHideAFadingLoop) {
    const PcmLayout layout{SampleEncoding::U8, 2};
    for (uint32_t seed : {1u, 2u, 3u}) {
        const Piece piece = Make(PieceKind::PassesWithFade, seed);
        const LoopSuggestions result = Suggest(EncodePiece(piece, layout), layout);
        ASSERT_FALSE(result.Candidates.empty()) << "seed " << seed;
        ExpectTheLoop(piece, result.Candidates[0], "seed " + std::to_string(seed) + ": " + Describe(result), -20);
    }
}

TEST(LoopSearch, TwoPassesAlsoMakeALoopOfTwiceTheLengthButLessSure) {
    const Piece piece = Make(PieceKind::PassesWithFade, 3);
    const LoopSuggestions result = Suggest(EncodePiece(piece, kStereo16), kStereo16);
    ASSERT_GE(result.Candidates.size(), 2u) << Describe(result);
    EXPECT_EQ(result.Candidates[0].LoopEnd - result.Candidates[0].LoopStart, piece.LoopFrames) << Describe(result);
    EXPECT_EQ(result.Candidates[1].LoopEnd - result.Candidates[1].LoopStart, 2 * piece.LoopFrames) << Describe(result);
    EXPECT_LT(result.Candidates[1].Confidence, result.Candidates[0].Confidence);
}

TEST(LoopSearch, ClaimsNoLoopWhereNothingRepeats) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        const Piece piece = Make(PieceKind::NoRepeat, seed);
        EXPECT_EQ(Suggest(EncodePiece(piece, kStereo16), kStereo16).Candidates.size(), 0u) << "seed " << seed;
    }
    for (const std::vector<char>& bytes :
         {std::vector<char>(400000, 0), RandomBytes(400000, 1), std::vector<char>(), RandomBytes(6, 2)}) {
        EXPECT_EQ(Suggest(bytes, kStereo16).Candidates.size(), 0u) << bytes.size() << " bytes";
    }
}

TEST(LoopSearch, FindsTheSameLoopInAnyLayout) {
    const Piece piece = Make(PieceKind::ShortTail, 4);
    for (const PcmLayout layout :
         {PcmLayout{SampleEncoding::U8, 2}, PcmLayout{SampleEncoding::F32BE, 1}, PcmLayout{SampleEncoding::S24LE, 1}}) {
        const LoopSuggestions result = Suggest(EncodePiece(piece, layout), layout);
        ASSERT_FALSE(result.Candidates.empty()) << EncodingName(layout.Encoding);
        ExpectTheLoop(piece, result.Candidates[0],
                      std::string(EncodingName(layout.Encoding)) + ": " + Describe(result));
    }
}

TEST(LoopSearch, FitsARoughLoopEndToTheFrame) {
    const Piece piece = Make(PieceKind::PassesWithFade, 5);
    const std::vector<char> bytes = EncodePiece(piece, kStereo16);
    const int64_t loopStart = piece.LoopStart + 2 * kRate;  // where the reverb of the intro has died away
    for (const int64_t off : {int64_t{0}, int64_t{1}, int64_t{-7}, int64_t{kRate / 3}, int64_t{-kRate * 45 / 100}}) {
        AnalysisProgress progress;
        const LoopEndFit fit = FitLoopEnd(MemoryBytes(bytes), kStereo16, kRate, loopStart,
                                          loopStart + piece.LoopFrames + off, std::stop_source().get_token(), progress);
        ASSERT_TRUE(fit.LoopEnd.has_value()) << off;
        EXPECT_EQ(*fit.LoopEnd, loopStart + piece.LoopFrames) << off;
        EXPECT_LT(fit.SeamMismatchDb, -40) << off;
        EXPECT_EQ(progress.Percent.load(), 100);
    }
}

TEST(LoopSearch, FitsNoLoopEndWhereThereIsNothingToCompare) {
    const Piece piece = Make(PieceKind::PassesWithFade, 5);
    const std::vector<char> bytes = EncodePiece(piece, kStereo16);
    const int64_t frames = piece.Frames();
    const struct {
        int64_t loopStart, roughEnd;
        const char* why;
    } cases[] = {
        {0, kRate * 10, "the start is silent"},
        {kRate * 5, frames + kRate, "the end is beyond the data"},
        {-1, kRate * 10, "the start is before the data"},
    };
    for (const auto& c : cases) {
        AnalysisProgress progress;
        const LoopEndFit fit = FitLoopEnd(MemoryBytes(bytes), kStereo16, kRate, c.loopStart, c.roughEnd,
                                          std::stop_source().get_token(), progress);
        EXPECT_EQ(fit.End, AnalysisEnd::Complete) << c.why;
        EXPECT_FALSE(fit.LoopEnd.has_value()) << c.why;
    }
}

TEST(LoopSearch, AFormatWithoutFramesOrTimeHasNoLoop) {
    const Piece piece = Make(PieceKind::ShortTail, 1);
    const std::vector<char> bytes = EncodePiece(piece, kStereo16);
    const struct {
        PcmLayout layout;
        int32_t rate;
    } cases[] = {
        {{SampleEncoding::S16LE, 0}, kRate}, {{SampleEncoding::S16LE, -2}, kRate}, {kStereo16, 0}, {kStereo16, -1}};
    for (const auto& c : cases) {
        AnalysisProgress progress;
        const std::stop_source source;
        EXPECT_EQ(SuggestLoops(MemoryBytes(bytes), c.layout, c.rate, source.get_token(), progress).Candidates.size(),
                  0u)
            << c.rate;
        EXPECT_FALSE(
            FitLoopEnd(MemoryBytes(bytes), c.layout, c.rate, kRate * 5, kRate * 15, source.get_token(), progress)
                .LoopEnd.has_value());
    }
}

TEST(LoopSearch, StopsWhenAsked) {
    const Piece piece = Make(PieceKind::ShortTail, 1);
    const std::vector<char> bytes = EncodePiece(piece, kStereo16);
    std::stop_source source;
    source.request_stop();
    AnalysisProgress progress;
    EXPECT_EQ(SuggestLoops(MemoryBytes(bytes), kStereo16, kRate, source.get_token(), progress).End,
              AnalysisEnd::Stopped);
    EXPECT_EQ(FitLoopEnd(MemoryBytes(bytes), kStereo16, kRate, kRate * 5, kRate * 15, source.get_token(), progress).End,
              AnalysisEnd::Stopped);
}
