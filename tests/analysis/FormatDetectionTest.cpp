#include <gtest/gtest.h>

#include <string>

#include "FormatDetection.h"
#include "MusicGenerator.h"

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
