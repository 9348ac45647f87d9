#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <string>

#include "engine/analysis/ExactRepeat.h"
#include "engine/analysis/LoopSearch.h"
#include "engine/analysis/MonoSignal.h"
#include "tests/analysis/MusicGenerator.h"

namespace {

constexpr int32_t kRate = 22050;
constexpr PcmLayout kStereo16{SampleEncoding::S16LE, 2};

Piece Make(PieceKind kind, uint32_t seed) { return GeneratePiece({kind, seed, kRate, 4}); }

// Music that never repeats, to cut rips from.
const Piece& Music() {
    static const Piece music = Make(PieceKind::NoRepeat, 6);
    return music;
}

// How a rip is cut from music: the intro, then passes of the loop (the frames from loopFrom, or
// those after the intro), then the loop's start again as a tail; the last frames fading out.
struct RipShape {
    int64_t Intro = 0;
    int64_t Loop = 0;
    int Passes = 2;
    int64_t Tail = 0;
    int64_t Fade = 0;
    int64_t LoopFrom = -1;
};

Piece Rip(const Piece& source, const RipShape& shape) {
    Piece piece;
    piece.SampleRate = source.SampleRate;
    piece.LoopStart = shape.Intro;
    piece.LoopFrames = shape.Loop;
    const int64_t loopFrom = shape.LoopFrom < 0 ? shape.Intro : shape.LoopFrom;
    auto append = [&](int64_t from, int64_t count) {
        piece.Left.insert(piece.Left.end(), source.Left.begin() + from, source.Left.begin() + from + count);
        piece.Right.insert(piece.Right.end(), source.Right.begin() + from, source.Right.begin() + from + count);
    };
    append(0, shape.Intro);
    for (int pass = 0; pass < shape.Passes; ++pass) append(loopFrom, shape.Loop);
    append(loopFrom, shape.Tail);
    for (int64_t i = 0; i < shape.Fade; ++i) {
        const auto at = static_cast<size_t>(piece.Frames() - 1 - i);
        const auto gain = static_cast<float>(static_cast<double>(i) / static_cast<double>(shape.Fade));
        piece.Left[at] *= gain;
        piece.Right[at] *= gain;
    }
    return piece;
}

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

// Whether the frames of bytes from a and from b are the same for count frames: byte for byte, or
// each sample within a step of the encoding.
bool SameFramesAt(const std::vector<char>& bytes, PcmLayout layout, int64_t a, int64_t b, int64_t count,
                  bool withinStep) {
    const int64_t frameBytes = layout.FrameBytes();
    const auto span = [&](int64_t frame) {
        return std::span<const char>(bytes).subspan(static_cast<size_t>(frame * frameBytes),
                                                    static_cast<size_t>(count * frameBytes));
    };
    return SameFrames(span(a), span(b), layout, withinStep ? SampleStep(layout.Encoding) : 0.0);
}

// The loop of the piece: its length to the frame and seamless from its start in the piece as
// made. An exact loop starts where the frames start to repeat (within a step); where they do
// only when the reverb of the intro has faded below the rounding, that may be a few seconds
// after the music starts to repeat. A near one starts no later than three seconds after it
// (the reverb of what came before needs time to die away). The seam is judged clean by the
// search as well (less so for 8-bit sound, whose rounding is heard).
void ExpectTheLoop(const Piece& piece, const std::vector<char>& bytes, PcmLayout layout, const LoopCandidate& c,
                   const std::string& what, double seamDb = -30) {
    EXPECT_EQ(c.LoopEnd - c.LoopStart, piece.LoopFrames) << what;
    EXPECT_LT(LoopSeamError(piece, c.LoopStart, c.LoopEnd), 0.01) << what;
    EXPECT_LE(c.LoopEnd, piece.Frames()) << what;
    EXPECT_LT(c.SeamMismatchDb, seamDb) << what;
    EXPECT_GT(c.Confidence, 0.3) << what;
    if (c.Exact) {
        EXPECT_TRUE(SameFramesAt(bytes, layout, c.LoopStart, c.LoopEnd, kRate / 10, true)) << what;
        EXPECT_FALSE(SameFramesAt(bytes, layout, c.LoopStart - 1, c.LoopEnd - 1, 1, false)) << "the earliest, " << what;
    } else {
        EXPECT_LE(c.LoopStart, piece.LoopStart + 3 * kRate) << what;
    }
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
            const std::vector<char> bytes = EncodePiece(piece, kStereo16);
            const LoopSuggestions result = Suggest(bytes, kStereo16);
            const std::string what = std::string(c.name) + ", seed " + std::to_string(seed) + ": loop " +
                                     std::to_string(piece.LoopFrames) + " from " + std::to_string(piece.LoopStart) +
                                     "; found " + Describe(result);
            ASSERT_FALSE(result.Candidates.empty()) << what;
            ExpectTheLoop(piece, bytes, kStereo16, result.Candidates[0], what);
        }
    }
}

TEST(LoopSearch, FindsAnExactCopyToTheFrame) {
    // An intro, then three and a half passes of a loop copied sample for sample: the seam has
    // no reverb to blur it.
    const int64_t intro = 3 * kRate + 123, loop = 4 * kRate + 4567;
    const Piece piece = Rip(Music(), {intro, loop, 3, loop / 2, 0, 9 * kRate});
    const LoopSuggestions result = Suggest(EncodePiece(piece, kStereo16), kStereo16);
    ASSERT_FALSE(result.Candidates.empty());
    EXPECT_EQ(result.Candidates[0].LoopStart, intro) << Describe(result);
    EXPECT_EQ(result.Candidates[0].LoopEnd, intro + loop) << Describe(result);
    EXPECT_EQ(result.Candidates[0].SeamMismatchDb, -120) << "an exact copy";
    EXPECT_TRUE(result.Candidates[0].Exact);
}

TEST(LoopSearch, FindsAnExactRipToTheFrameHoweverItEnds) {
    const int64_t intro = 2 * kRate + 77, loop = 5 * kRate + 301;
    const struct {
        RipShape shape;
        const char* name;
    } cases[] = {
        {{intro, loop, 1, kRate * 3 / 10}, "one pass and a tail of 0.3 s"},
        {{intro, loop, 2, kRate / 4}, "two passes and a tail of 0.25 s"},
        {{intro, loop, 2, 3 * kRate, 3 * kRate}, "a tail that fades out"},
        {{intro, loop, 2, kRate, kRate + loop / 3}, "a fade over the end of the second pass"},
    };
    for (const auto& c : cases) {
        const LoopSuggestions result = Suggest(EncodePiece(Rip(Music(), c.shape), kStereo16), kStereo16);
        ASSERT_FALSE(result.Candidates.empty()) << c.name;
        const LoopCandidate& best = result.Candidates[0];
        EXPECT_TRUE(best.Exact) << c.name << ": " << Describe(result);
        EXPECT_EQ(best.LoopStart, intro) << c.name << ": " << Describe(result);
        EXPECT_EQ(best.LoopEnd, intro + loop) << c.name << ": " << Describe(result);
        EXPECT_EQ(best.SeamMismatchDb, -120) << c.name;
        EXPECT_EQ(best.Confidence, 1) << c.name;
    }
}

TEST(LoopSearch, AnExactStartIsNotMovedByNearRepeatsOrATransientAtIt) {
    const int64_t intro = 3 * kRate + 5, loop = 4 * kRate + 999;
    Piece piece = Rip(Music(), {intro, loop, 2, kRate});
    // The loop opens with a click, and the intro's last frames come within a few steps of the
    // loop's last ones: a walk back that tolerates a small mismatch would take them in.
    for (int64_t pass = intro; pass < piece.Frames(); pass += loop) {
        for (int64_t i = 0; i < 8 && pass + i < piece.Frames(); ++i) piece.Left[static_cast<size_t>(pass + i)] = 0.9F;
    }
    for (int64_t i = 1; i <= 40; ++i) {
        const auto at = static_cast<size_t>(intro - i), copy = static_cast<size_t>(intro + loop - i);
        piece.Left[at] = piece.Left[copy] + 3.0F / 32768;
        piece.Right[at] = piece.Right[copy] - 2.0F / 32768;
    }
    const LoopSuggestions result = Suggest(EncodePiece(piece, kStereo16), kStereo16);
    ASSERT_FALSE(result.Candidates.empty());
    EXPECT_TRUE(result.Candidates[0].Exact) << Describe(result);
    EXPECT_EQ(result.Candidates[0].LoopStart, intro) << Describe(result);
    EXPECT_EQ(result.Candidates[0].LoopEnd, intro + loop) << Describe(result);
}

TEST(LoopSearch, CopiesRoundedApartByAStepAreExactWithinIt) {
    // As after lossy decoding: here and there a sample of the second pass is one step off.
    const int64_t intro = 2 * kRate + 11, loop = 4 * kRate + 321;
    std::vector<char> bytes = EncodePiece(Rip(Music(), {intro, loop, 2, 2 * kRate}), kStereo16);
    for (int64_t frame = intro + loop; frame < intro + 2 * loop; frame += 97) {
        char* sample = bytes.data() + frame * kStereo16.FrameBytes() + (frame % 2) * 2;
        EncodeSample(sample, SampleEncoding::S16LE,
                     DecodeSample(sample, SampleEncoding::S16LE) + (frame % 3 == 0 ? 1 : -1));
    }
    const LoopSuggestions result = Suggest(bytes, kStereo16);
    ASSERT_FALSE(result.Candidates.empty());
    EXPECT_TRUE(result.Candidates[0].Exact) << Describe(result);
    EXPECT_EQ(result.Candidates[0].LoopStart, intro) << Describe(result);
    EXPECT_EQ(result.Candidates[0].LoopEnd, intro + loop) << Describe(result);
}

TEST(LoopSearch, EveryEncodingOfARipGivesTheSameExactLoop) {
    const int64_t intro = 3 * kRate + 17, loop = 4 * kRate + 2345;
    const Piece piece = Rip(Music(), {intro, loop, 2, kRate / 2});
    for (const SampleEncoding encoding : {SampleEncoding::S16LE, SampleEncoding::S16BE, SampleEncoding::U8,
                                          SampleEncoding::S24LE, SampleEncoding::F32LE}) {
        const PcmLayout layout{encoding, 2};
        const LoopSuggestions result = Suggest(EncodePiece(piece, layout), layout);
        ASSERT_FALSE(result.Candidates.empty()) << EncodingName(encoding);
        EXPECT_TRUE(result.Candidates[0].Exact) << EncodingName(encoding) << ": " << Describe(result);
        EXPECT_EQ(result.Candidates[0].LoopStart, intro) << EncodingName(encoding) << ": " << Describe(result);
        EXPECT_EQ(result.Candidates[0].LoopEnd, intro + loop) << EncodingName(encoding) << ": " << Describe(result);
    }
}

TEST(LoopSearch, AnExactLoopRanksAboveRepeatsWithinItAndNearRepeats) {
    // Two steady tones that come near to repeating every so often, looped exactly every 2 s.
    Piece tones;
    tones.SampleRate = kRate;
    for (int64_t i = 0; i < 12 * kRate; ++i) {
        const double t = static_cast<double>(i) / kRate;
        tones.Left.push_back(static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 261.63 * t)));
        tones.Right.push_back(static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 392.01 * t)));
    }
    // A loop that plays one phrase twice, sample for sample, between others.
    const Piece music = Music();
    const int64_t phrase = 2 * kRate + 37;
    Piece phrased;
    phrased.SampleRate = kRate;
    for (const int64_t from : {int64_t{0}, 3 * phrase, 4 * phrase, 3 * phrase, 5 * phrase}) {
        phrased.Left.insert(phrased.Left.end(), music.Left.begin() + from, music.Left.begin() + from + phrase);
        phrased.Right.insert(phrased.Right.end(), music.Right.begin() + from, music.Right.begin() + from + phrase);
    }
    const struct {
        Piece piece;
        int64_t intro, loop;
        const char* name;
    } cases[] = {
        {Rip(tones, {3 * kRate, 2 * kRate, 3, kRate}), 3 * kRate, 2 * kRate, "two tones"},
        {Rip(phrased, {phrase, 4 * phrase, 2, phrase}), phrase, 4 * phrase, "a phrase played twice in the loop"},
    };
    for (const auto& c : cases) {
        const LoopSuggestions result = Suggest(EncodePiece(c.piece, kStereo16), kStereo16);
        ASSERT_FALSE(result.Candidates.empty()) << c.name;
        EXPECT_TRUE(result.Candidates[0].Exact) << c.name << ": " << Describe(result);
        EXPECT_EQ(result.Candidates[0].LoopEnd - result.Candidates[0].LoopStart, c.loop)
            << c.name << ": " << Describe(result);
        EXPECT_LE(result.Candidates[0].LoopStart, c.intro) << c.name;
        for (size_t i = 1; i < result.Candidates.size(); ++i) {
            const LoopCandidate& later = result.Candidates[i];
            EXPECT_LT(later.Confidence, 1) << c.name << ", candidate " << i;
            if (later.Exact) {
                EXPECT_TRUE(result.Candidates[i - 1].Exact) << "exact loops come before near ones";
            } else {
                EXPECT_LE(later.Confidence, 0.99) << "a near loop is never told as sure";
            }
        }
    }
}

TEST(LoopSearch, EightBitRoundingDoesNotHideAFadingLoop) {
    const PcmLayout layout{SampleEncoding::U8, 2};
    for (uint32_t seed : {1u, 2u, 3u}) {
        const Piece piece = Make(PieceKind::PassesWithFade, seed);
        const std::vector<char> bytes = EncodePiece(piece, layout);
        const LoopSuggestions result = Suggest(bytes, layout);
        ASSERT_FALSE(result.Candidates.empty()) << "seed " << seed;
        ExpectTheLoop(piece, bytes, layout, result.Candidates[0],
                      "seed " + std::to_string(seed) + ": " + Describe(result), -20);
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
        const std::vector<char> bytes = EncodePiece(piece, layout);
        const LoopSuggestions result = Suggest(bytes, layout);
        ASSERT_FALSE(result.Candidates.empty()) << EncodingName(layout.Encoding);
        ExpectTheLoop(piece, bytes, layout, result.Candidates[0],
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
