/*
 * Checks the peak pyramid against a slow reference that goes through decoded samples one frame at
 * a time. PeakInput makes noisy sample bytes and keeps the level of each sample beside them; a
 * pyramid test writes the bytes to a scratch file, has the engine read it, and compares the pairs
 * it returns with PairsOf over the same frames. The ColumnSpan tests need no file: they pin down
 * which frames a column covers, and the main pyramid test then takes its spans from that function.
 * The generators have fixed seeds, so a failing round can be run again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "engine/PeakPasses.h"
#include "engine/PeakPyramid.h"
#include "engine/Rounding.h"
#include "tests/TestFiles.h"

namespace {

// A test input for the peak pyramid: origin bytes of noise, then frames of samples whose
// loudness wanders every few frames with now and then a full-scale spike, so that a pair taken
// from the wrong frames shows, then a partial frame.
struct PeakInput {
    FrameLayout Layout;
    int64_t Frames = 0;
    std::vector<char> Bytes;
    std::vector<int16_t> Levels;  // SampleLevel of every whole frame's samples, interleaved

    // Fills the bytes in file order. The tail makes no frame as long as partialBytes is less than
    // a frame. Levels is read back from the encoded bytes, not taken from value, so the reference
    // knows just what the file holds.
    PeakInput(const FrameLayout& layout, int64_t frames, int64_t partialBytes, std::mt19937& random)
        : Layout(layout), Frames(frames) {
        const int width = SampleBytes(layout.Encoding);
        // The largest signed value of this width: 2^15 - 1 = 32767 for two bytes, with -top - 1 =
        // -32768 as the smallest.
        const int64_t top = (int64_t{1} << (8 * width - 1)) - 1;
        Bytes.resize(static_cast<size_t>(layout.ByteOf(frames) + partialBytes));
        for (int64_t i = 0; i < layout.Origin; ++i) Bytes[static_cast<size_t>(i)] = static_cast<char>(random());
        std::vector<int64_t> loudness(static_cast<size_t>(layout.Channels), 0);
        for (int64_t f = 0; f < frames; ++f) {
            for (int32_t c = 0; c < layout.Channels; ++c) {
                int64_t& a = loudness[static_cast<size_t>(c)];
                // Frame 0 draws a loudness as well, so the zeros set above are not used for a
                // sample.
                if (f % 97 == 0) a = static_cast<int64_t>(random() % static_cast<uint64_t>(top + 1));
                // Uniform from -a to a: with a = 3 the remainder by 7 is 0 to 6, and taking 3 off
                // gives -3 to 3. For four-byte samples 2 * a + 1 is at most 2^32 - 1, which the
                // 32-bit generator can still cover.
                int64_t value = static_cast<int64_t>(random() % static_cast<uint64_t>(2 * a + 1)) - a;
                if (random() % 3000 == 0) value = random() % 2 ? top : -top - 1;
                char* p = Bytes.data() + layout.ByteOf(f) + int64_t{c} * width;
                EncodeSample(p, layout.Encoding, value);
                Levels.push_back(SampleLevel(p, layout.Encoding));
            }
        }
        for (int64_t i = layout.ByteOf(frames); i < static_cast<int64_t>(Bytes.size()); ++i) {
            Bytes[static_cast<size_t>(i)] = static_cast<char>(random());
        }
    }

    // The pair of every channel over the frames of span, one by one.
    std::vector<PeakPair> PairsOf(FrameSpan span) const {
        const auto channels = static_cast<size_t>(Layout.Channels);
        // An empty span leaves the pairs as constructed, and that is what a column outside the
        // input has to equal.
        std::vector<PeakPair> pairs(channels);
        for (int64_t f = span.Begin; f < span.End; ++f) {
            for (size_t c = 0; c < channels; ++c) {
                const int16_t v = Levels[static_cast<size_t>(f) * channels + c];
                pairs[c].Take({v, v});
            }
        }
        return pairs;
    }
};

const SampleEncoding kEncodings[] = {SampleEncoding::U8, SampleEncoding::S16LE, SampleEncoding::S24LE,
                                     SampleEncoding::S32LE};
const int32_t kChannels[] = {1, 2, 3, 4, 6};  // 3 and 6 do not divide the folding lanes

FrameLayout RandomLayout(std::mt19937& random) {
    // The origin is 0 at first because FrameBytes needs the channels and the encoding. Braces
    // evaluate left to right, so one seed draws the two in the same order everywhere.
    FrameLayout layout{0, kChannels[random() % std::size(kChannels)], kEncodings[random() % std::size(kEncodings)]};
    // Less than one frame, such as 0 to 3 for 16-bit stereo, so frames can begin at offsets that
    // are no multiple of their size.
    layout.Origin = static_cast<int64_t>(random() % static_cast<uint64_t>(layout.FrameBytes()));
    return layout;
}

std::string Describe(const FrameLayout& layout, int64_t frames) {
    std::ostringstream out;
    out << "encoding " << static_cast<int>(layout.Encoding) << ", " << layout.Channels << " channels, origin "
        << layout.Origin << ", " << frames << " frames";
    return out.str();
}

// Gathers one column in channel order, the shape PairsOf returns, so the two compare directly.
std::vector<PeakPair> PairsOfColumn(const PeakColumns& columns, int32_t column) {
    std::vector<PeakPair> pairs;
    for (int32_t c = 0; c < columns.Channels; ++c) pairs.push_back(columns.At(column, c));
    return pairs;
}

}  // namespace

// With first 0, count 10, 3 pixels and a grain of 3, the ideal starts are 0, 3 and 6 and the view
// ends at 12, the first boundary from 10 on. The columns are then 0-3, 3-6 and 6-12, given at
// least 12 frames.
TEST(ColumnSpan, ColumnsShareOutTheFramesWhenAUnitIsNoWiderThanAColumn) {
    std::mt19937_64 random(5);
    for (int round = 0; round < 2000; ++round) {
        const int64_t frames = static_cast<int64_t>(random() % 100000);
        const auto pixels = static_cast<int32_t>(random() % 500 + 1);
        const int64_t count = static_cast<int64_t>(random() % 200000) + pixels;
        const int64_t first = static_cast<int64_t>(random() % 150000) - 50000;
        // From 1 to count / pixels, which is at least 1 because count is no less than pixels. This
        // keeps a unit from being wider than a column.
        const int64_t grain = std::max<int64_t>(1, static_cast<int64_t>(random() % static_cast<uint64_t>(count / pixels + 1)));
        // Both ends of the view round up to a unit boundary and are then held within the input, so
        // a view wholly before or after it becomes empty.
        const int64_t viewBegin = std::clamp<int64_t>(CeilDiv(first, grain) * grain, 0, frames);
        const int64_t viewEnd = std::clamp<int64_t>(CeilDiv(first + count, grain) * grain, 0, frames);
        int64_t next = viewBegin;
        for (int32_t j = 0; j < pixels; ++j) {
            const FrameSpan span = ColumnSpan(first, count, pixels, j, grain, frames);
            // Each column begins where the one before ended, so no frame is lost or counted twice.
            ASSERT_EQ(span.Begin, next) << "column " << j << " of round " << round;
            ASSERT_TRUE(span.Begin % grain == 0 || span.Begin == frames) << "whole units";
            const int64_t ideal = first + MulDivFloor(j, count, pixels);
            // Away from the input's ends a column begins at the first boundary from its ideal
            // start on, less than one unit later. Near the ends clamping moves the start, so these
            // bounds are not asked for there.
            if (ideal >= 0 && ideal + grain <= frames) {
                ASSERT_GE(span.Begin, ideal) << "column " << j << " of round " << round;
                ASSERT_LT(span.Begin, ideal + grain) << "column " << j << " of round " << round;
                ASSERT_GT(span.End, span.Begin) << "column " << j << " of round " << round;
            }
            next = span.End;
        }
        ASSERT_EQ(next, viewEnd) << "round " << round;
    }
}

// Here the grain may exceed the column width, so neighbouring columns may show the same unit
// instead of sharing the frames out.
TEST(ColumnSpan, AColumnNarrowerThanAUnitTakesTheUnitItBeginsIn) {
    std::mt19937_64 random(6);
    for (int round = 0; round < 2000; ++round) {
        const int64_t frames = static_cast<int64_t>(random() % 100000) + 1;
        const auto pixels = static_cast<int32_t>(random() % 2000 + 1);
        const int64_t count = static_cast<int64_t>(random() % 3000);
        const int64_t first = static_cast<int64_t>(random() % static_cast<uint64_t>(frames));
        const int64_t grain = static_cast<int64_t>(random() % 64) + 1;
        for (int32_t j = 0; j < pixels; ++j) {
            const int64_t ideal = first + MulDivFloor(j, count, pixels);
            const int64_t idealEnd = first + MulDivFloor(j + 1, count, pixels);
            const FrameSpan span = ColumnSpan(first, count, pixels, j, grain, frames);
            if (ideal >= frames) {
                // Equal rounded-up quotients mean that no unit begins inside the column. With a
                // grain of 64, a column from 70 to 75 gives 2 and 2, so it takes the unit 64 to
                // 128, cut at the last frame. A column from 128 to 130 gives 2 and 3 and is left
                // to the rule of the test above.
                ASSERT_EQ(span.Begin, span.End) << "past the end: no frames";
            } else if (idealEnd - ideal < grain && CeilDiv(ideal, grain) == CeilDiv(idealEnd, grain)) {
                // Division truncates, which is rounding down here because ideal is not negative.
                ASSERT_EQ(span.Begin, ideal / grain * grain);
                ASSERT_EQ(span.End, std::min(span.Begin + grain, frames));
            }
        }
    }
}

TEST(PeakPyramid, EveryColumnHoldsThePeaksOfItsFrames) {
    ScratchDir dir;
    std::mt19937 random(11);
    for (int round = 0; round < 12; ++round) {
        const FrameLayout layout = RandomLayout(random);
        // The first two rounds stay under 600 frames, to reach inputs of a few units or even none.
        const int64_t frames = round < 2 ? static_cast<int64_t>(random() % 600) : static_cast<int64_t>(random() % 150000);
        const PeakInput input(layout, frames, static_cast<int64_t>(random() % static_cast<uint64_t>(layout.FrameBytes())),
                              random);
        const std::string path = dir / ("in" + std::to_string(round) + ".raw");
        WriteBytes(path, input.Bytes);
        const std::string what = Describe(layout, frames);

        PeakPyramid pyramid(path, layout);
        // The wait comes first because the stage, frame count and progress checked next are those
        // of a settled pyramid.
        pyramid.WaitUntilSettled();
        ASSERT_EQ(pyramid.CurrentStage(), PeakPyramid::Stage::Complete) << what;
        EXPECT_EQ(pyramid.Frames(), frames) << what << ": the partial frame at the end is no frame";
        EXPECT_EQ(pyramid.Progress(), 1.0) << what;

        for (int view = 0; view < 30; ++view) {
            const auto pixels = static_cast<int32_t>(random() % 900 + 1);
            // The exponent is uniform, not the count, so close views are drawn as often as wide
            // ones. Adding 2 keeps the logarithm defined when there are no frames.
            const int64_t count = static_cast<int64_t>(std::exp2(std::uniform_real_distribution<double>(
                                      0, std::log2(static_cast<double>(frames) * 1.3 + 2))(random)));
            // Views may begin before the input or after its end: with 5000 frames and a count of
            // 1000, first runs from -250 to 5250.
            const int64_t first = static_cast<int64_t>(random() % static_cast<uint64_t>(frames + count / 2 + 1)) - count / 4;
            const PeakColumns columns = pyramid.Columns(first, count, pixels);
            const int64_t perColumn = count / pixels;
            ASSERT_EQ(columns.Quality, PeakQuality::Exact);
            if (perColumn < kFinestGrain) {
                ASSERT_EQ(columns.Grain, 1) << what << ": closer than the finest level, read frame by frame";
            } else {
                ASSERT_LE(columns.Grain, perColumn) << what;
                // A level kLevelRatio times coarser would still fit in a column if the first part
                // failed. That is accepted once a single unit spans the whole input.
                ASSERT_TRUE(columns.Grain * kLevelRatio > perColumn || columns.Grain >= frames)
                    << what << ": the coarsest level that suffices, grain " << columns.Grain;
            }
            for (int32_t j = 0; j < pixels; ++j) {
                // The span uses the grain the pyramid reports, so the pairs are checked for the
                // level that was really read.
                const FrameSpan span = ColumnSpan(first, count, pixels, j, columns.Grain, frames);
                ASSERT_EQ(PairsOfColumn(columns, j), input.PairsOf(span))
                    << what << ", view " << first << "+" << count << " over " << pixels << ", column " << j;
            }
        }
    }
}

TEST(PeakPyramid, OverviewTakesTheFirstFramesOfEveryUnit) {
    ScratchDir dir;
    std::mt19937 random(12);
    const struct {
        FrameLayout layout;
        int64_t frames;
    } cases[] = {
        {{0, 1, SampleEncoding::U8}, kOverviewUnits * 1500 + 77},  // units wider than a piece: sampled
        {{3, 2, SampleEncoding::S16LE}, 100000},                     // units within a piece: every frame
        {{0, 2, SampleEncoding::S16LE}, 0},
    };
    for (const auto& c : cases) {
        // One byte follows the counted frames, so the overview has to go by the count it is given
        // and not by the file's size.
        const PeakInput input(c.layout, c.frames, 1, random);
        WriteBytes(dir / "in.raw", input.Bytes);
        const InputFile file = InputFile::Open(dir / "in.raw");
        const std::optional<PeakLevel> overview = SampleOverview(file, c.layout, c.frames, std::stop_token{});
        ASSERT_TRUE(overview);
        // No frames give no units and therefore no pairs, yet an overview must still be returned,
        // with a grain that can be divided by.
        const int64_t units = CeilDiv(c.frames, overview->Grain);
        EXPECT_LE(units, kOverviewUnits);
        ASSERT_EQ(static_cast<int64_t>(overview->Pairs.size()), units * c.layout.Channels);
        for (int64_t u = 0; u < units; ++u) {
            const int64_t begin = u * overview->Grain;
            // A unit is judged by its first kOverviewPiece frames, or by fewer where the unit or
            // the input ends sooner.
            const std::vector<PeakPair> expected =
                input.PairsOf({begin, std::min({begin + kOverviewPiece, begin + overview->Grain, c.frames})});
            // Pairs lie unit by unit with the channels side by side: unit 5 of a stereo input has
            // its pairs at 10 and 11.
            const auto at = overview->Pairs.begin() + static_cast<ptrdiff_t>(u * c.layout.Channels);
            ASSERT_EQ(std::vector<PeakPair>(at, at + c.layout.Channels), expected) << Describe(c.layout, c.frames) << " unit " << u;
        }
    }
}

TEST(PeakPyramid, LevelsGiveUpWhenStoppedOrWhenTheInputEndsEarly) {
    ScratchDir dir;
    std::mt19937 random(13);
    const FrameLayout layout{0, 2, SampleEncoding::S16LE};
    const PeakInput input(layout, 300000, 0, random);
    WriteBytes(dir / "in.raw", input.Bytes);
    const InputFile file = InputFile::Open(dir / "in.raw");
    std::atomic<int64_t> done{0};

    std::stop_source stopped;
    stopped.request_stop();
    // The stop is requested before the call, so not one frame may be counted as done.
    EXPECT_FALSE(BuildLevels(file, layout, input.Frames, stopped.get_token(), done));
    EXPECT_EQ(done.load(), 0);

    EXPECT_FALSE(BuildLevels(file, layout, input.Frames + 1, std::stop_token{}, done)) << "one frame more than it holds";
    // The counter was still 0 after the stopped call, so whatever it holds now comes from this
    // one.
    EXPECT_GT(done.load(), 0) << "it read until the input ended";
}

TEST(PeakPyramid, AnInputThatDoesNotOpenFailsAtOnceAndDrawsNothing) {
    ScratchDir dir;
    PeakPyramid pyramid(dir / "missing.raw", {0, 2, SampleEncoding::S16LE});
    // Checked before the wait, so the failure has to be known when the constructor returns. The
    // wait that follows must return too, not block.
    EXPECT_EQ(pyramid.CurrentStage(), PeakPyramid::Stage::Failed);
    pyramid.WaitUntilSettled();
    const PeakColumns coarse = pyramid.Columns(0, 1000000, 100);
    EXPECT_EQ(coarse.Quality, PeakQuality::Missing);
    for (const PeakPair& p : coarse.Pairs) EXPECT_TRUE(p.Empty());
    // The first view has 10000 frames to a column and this one a single frame, so both a coarse
    // and a close view must come back empty. The loop keeps the returned columns alive until it
    // ends.
    for (const PeakPair& p : pyramid.Columns(0, 100, 100).Pairs) EXPECT_TRUE(p.Empty());
}
