#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "engine/analysis/FormatDetection.h"
#include "tests/analysis/MusicGenerator.h"

namespace {

FormatDetection Detect(const std::vector<char>& bytes) {
    AnalysisProgress progress;
    FormatDetection result = DetectFormat(MemoryBytes(bytes), std::stop_source().get_token(), progress);
    EXPECT_EQ(progress.Percent.load(), 100);
    return result;
}

std::string Describe(const FormatDetection& result) {
    std::string text;
    for (const FormatGuess& g : result.Guesses) {
        text += std::string(EncodingName(g.Layout.Encoding)) + " " + std::to_string(g.Layout.Channels) + "ch @" +
                std::to_string(g.Alignment) + " " + std::to_string(g.DataStart) + "-" + std::to_string(g.DataEnd) +
                "; ";
    }
    return text.empty() ? "nothing" : text;
}

// Four seconds of a piece: frozen seed, 22050 Hz.
class FormatDetectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        piece_ = new Piece(GeneratePiece({PieceKind::PassesWithFade, 11, 22050, 4}));
        piece_->Left.resize(4 * 22050);
        piece_->Right.resize(4 * 22050);
    }
    static void TearDownTestSuite() { delete piece_; }

    // Junk, the piece in the layout, junk.
    static std::vector<char> Wrapped(PcmLayout layout, size_t header, size_t trailer) {
        std::vector<char> bytes = RandomBytes(header, 5);
        const std::vector<char> pcm = EncodePiece(*piece_, layout);
        bytes.insert(bytes.end(), pcm.begin(), pcm.end());
        const std::vector<char> tail = RandomBytes(trailer, 6);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    }

    static Piece* piece_;
};

Piece* FormatDetectionTest::piece_ = nullptr;

// A container's header: tags, small numbers and zeros, which compress well.
std::vector<char> TaggedHeader(size_t size) {
    static const std::string kEntry =
        std::string("LIST\0\0\x10\0name\0\0\0\0data", 20) + std::string("\x2c\x01\0\0", 4);
    std::vector<char> bytes;
    while (bytes.size() < size) bytes.insert(bytes.end(), kEntry.begin(), kEntry.end());
    bytes.resize(size);
    return bytes;
}

// A header of text, such as names and notes.
std::vector<char> TextHeader(size_t size) {
    const std::string text = "title=Stage 3; composer=unknown; loop=yes\n";
    std::vector<char> bytes;
    while (bytes.size() < size) bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.resize(size);
    return bytes;
}

// Square waves that play a tune over a bass, and after the first bar noise drums that now and
// then roll on for a while: rough stretches all through the sound. The output passes a filter that blocks the
// constant part, as a game console's does, so the tops of the waves sag.
Piece Chiptune(int32_t rate, double seconds, uint32_t seed) {
    std::mt19937 rng(seed);
    Piece piece;
    piece.SampleRate = rate;
    const auto frames = static_cast<int64_t>(seconds * rate);
    const int64_t step = rate / 8;
    double lead = 440, bass = 110, before = 0, out = 0;
    int64_t noiseUntil = 0;
    for (int64_t i = 0; i < frames; ++i) {
        if (i % step == 0) {
            lead = 220 * std::exp2(static_cast<double>(rng() % 24) / 12);
            if (i % (4 * step) == 0) bass = 55 * std::exp2(static_cast<double>(rng() % 12) / 12);
            if (i >= 8 * step && rng() % 5 == 0) noiseUntil = i + step * static_cast<int64_t>(1 + rng() % 3);
        }
        const double t = static_cast<double>(i) / rate;
        const double square = std::fmod(t * lead, 1.0) < 0.5 ? 0.25 : -0.25;
        const double low = std::fmod(t * bass, 1.0) < 0.5 ? 0.2 : -0.2;
        const double noise = i < noiseUntil ? 0.3 * (static_cast<double>(rng() % 2001) / 1000 - 1) : 0;
        const double in = square + low + noise;
        out = in - before + 0.995 * out;
        before = in;
        piece.Left.push_back(static_cast<float>(out));
        piece.Right.push_back(static_cast<float>(out - 0.2 * square));
    }
    return piece;
}

}  // namespace

TEST_F(FormatDetectionTest, EveryLayoutIsFoundBehindJunkAndTheJunkIsLeftOut) {
    for (SampleEncoding encoding : kAllEncodings) {
        for (int32_t channels : {1, 2}) {
            const PcmLayout layout{encoding, channels};
            const int64_t frameBytes = layout.FrameBytes();
            const size_t header = 1001 + static_cast<size_t>(channels);
            const std::vector<char> bytes = Wrapped(layout, header, 517);
            const FormatDetection result = Detect(bytes);
            const std::string what =
                std::string(EncodingName(encoding)) + " " + std::to_string(channels) + "ch: " + Describe(result);
            ASSERT_FALSE(result.Guesses.empty()) << what;
            const FormatGuess& best = result.Guesses[0];
            EXPECT_EQ(best.Layout, layout) << what;
            EXPECT_GT(best.Confidence, 0.9) << what;
            // Either the frames of the sound, or (stereo) the same with the channels swapped.
            const int64_t shift =
                (best.Alignment - static_cast<int64_t>(header) % frameBytes + frameBytes) % frameBytes;
            EXPECT_TRUE(shift == 0 || (channels == 2 && shift == SampleBytes(encoding))) << what;
            // To within a few frames: a junk sample that happens to continue the sound smoothly (a
            // random float is often tiny) cannot be told from it.
            EXPECT_NEAR(best.DataStart, static_cast<double>(header), 4.0 * frameBytes) << what;
            EXPECT_NEAR(best.DataEnd, static_cast<double>(bytes.size() - 517), 4.0 * frameBytes) << what;
            EXPECT_EQ((best.DataEnd - best.DataStart) % frameBytes, 0) << what;
            EXPECT_EQ(best.DataStart % frameBytes, best.Alignment) << what;
        }
    }
}

TEST_F(FormatDetectionTest, StereoWithBothChannelsAlikeIsStillStereo) {
    Piece alike = *piece_;
    alike.Right = alike.Left;
    for (SampleEncoding encoding : {SampleEncoding::U8, SampleEncoding::S16LE, SampleEncoding::F32BE}) {
        const FormatDetection result = Detect(EncodePiece(alike, {encoding, 2}));
        ASSERT_FALSE(result.Guesses.empty()) << EncodingName(encoding);
        EXPECT_EQ(result.Guesses[0].Layout, (PcmLayout{encoding, 2})) << Describe(result);
    }
}

TEST_F(FormatDetectionTest, QuietSoundIsFoundAsWell) {
    Piece quiet = *piece_;
    for (size_t i = 0; i < quiet.Left.size(); ++i) {
        quiet.Left[i] *= 0.02F;  // -34 dB: the low byte of 16-bit samples is no longer noise
        quiet.Right[i] *= 0.02F;
    }
    for (const PcmLayout layout : {PcmLayout{SampleEncoding::S16BE, 1}, PcmLayout{SampleEncoding::S16LE, 2}}) {
        const FormatDetection result = Detect(EncodePiece(quiet, layout));
        ASSERT_FALSE(result.Guesses.empty()) << EncodingName(layout.Encoding);
        EXPECT_EQ(result.Guesses[0].Layout, layout) << Describe(result);
    }
}

TEST(FormatDetection, BytesThatAreNoSoundGetNoAnswer) {
    std::string text;
    while (text.size() < 300000) text += "loop start end sample rate channels data header ";
    const std::vector<std::vector<char>> inputs = {
        RandomBytes(1 << 20, 1),
        RandomBytes(100000, 2),
        std::vector<char>(text.begin(), text.end()),
        std::vector<char>(200000, 0),  // silence says nothing about its format
        std::vector<char>(200000, '\x80'),
        RandomBytes(10, 3),  // too short to judge
        {},
    };
    for (size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(Detect(inputs[i]).Guesses.size(), 0u) << "input " << i << ": " << Describe(Detect(inputs[i]));
    }
}

TEST(FormatDetection, StopsWhenAsked) {
    const std::vector<char> bytes = RandomBytes(100000, 4);
    std::stop_source source;
    source.request_stop();
    AnalysisProgress progress;
    EXPECT_EQ(DetectFormat(MemoryBytes(bytes), source.get_token(), progress).End, AnalysisEnd::Stopped);
}

TEST_F(FormatDetectionTest, TheSoundStartsOnTheSampleAfterAHeader) {
    // The piece from half a second on, so that it opens in full sound; and the same opening
    // quietly (-36 dB) for three seconds, then in full.
    Piece loud = *piece_, quiet = *piece_;
    for (Piece* piece : {&loud, &quiet}) {
        piece->Left.erase(piece->Left.begin(), piece->Left.begin() + 11025);
        piece->Right.erase(piece->Right.begin(), piece->Right.begin() + 11025);
    }
    for (size_t i = 0; i < 3 * 22050; ++i) {
        quiet.Left[i] *= 0.016F;
        quiet.Right[i] *= 0.016F;
    }
    const struct {
        std::vector<char> header;
        const char* name;
    } headers[] = {
        {{}, "no header"},
        {TaggedHeader(4611), "a header of tags, numbers and zeros"},
        {TextHeader(777), "a header of text"},
    };
    // 8-bit sound 36 dB down moves by a step or two, which nothing tells from junk; and the
    // last letters of a text run as smoothly as 8-bit sound does.
    for (const auto& [piece, opening] : {std::pair{&loud, "loud"}, std::pair{&quiet, "quiet"}}) {
        for (const auto& h : headers) {
            for (const PcmLayout layout : {PcmLayout{SampleEncoding::S16LE, 2}, PcmLayout{SampleEncoding::S16BE, 2},
                                           PcmLayout{SampleEncoding::S24LE, 2}, PcmLayout{SampleEncoding::U8, 1},
                                           PcmLayout{SampleEncoding::F32LE, 2}}) {
                if (layout.Encoding == SampleEncoding::U8 && (piece == &quiet || h.header == TextHeader(777))) continue;
                std::vector<char> bytes = h.header;
                const std::vector<char> pcm = EncodePiece(*piece, layout);
                bytes.insert(bytes.end(), pcm.begin(), pcm.end());
                const FormatDetection result = Detect(bytes);
                const std::string what = std::string(opening) + ", " + h.name + ", " +
                                         std::string(EncodingName(layout.Encoding)) + ": " + Describe(result);
                ASSERT_FALSE(result.Guesses.empty()) << what;
                EXPECT_EQ(result.Guesses[0].Layout, layout) << what;
                EXPECT_EQ(result.Guesses[0].DataStart, static_cast<int64_t>(h.header.size())) << what;
                EXPECT_EQ(result.Guesses[0].DataEnd, static_cast<int64_t>(bytes.size())) << what;
            }
        }
    }
}

TEST(FormatDetection, RoughStretchesInTheSoundDoNotMoveItsStart) {
    const Piece tune = Chiptune(22050, 40, 3);
    for (const std::vector<char>& header : {std::vector<char>(), TaggedHeader(2053)}) {
        std::vector<char> bytes = header;
        const std::vector<char> pcm = EncodePiece(tune, {SampleEncoding::S16LE, 2});
        bytes.insert(bytes.end(), pcm.begin(), pcm.end());
        const FormatDetection result = Detect(bytes);
        ASSERT_FALSE(result.Guesses.empty()) << header.size();
        EXPECT_EQ(result.Guesses[0].Layout, (PcmLayout{SampleEncoding::S16LE, 2})) << Describe(result);
        EXPECT_EQ(result.Guesses[0].DataStart, static_cast<int64_t>(header.size())) << Describe(result);
        EXPECT_EQ(result.Guesses[0].DataEnd, static_cast<int64_t>(bytes.size())) << Describe(result);
    }
}
