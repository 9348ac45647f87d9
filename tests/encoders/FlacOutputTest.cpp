/*
 * Encodes generated samples to FLAC and reads the files back with independent tools. Samples are
 * compared byte for byte, since FLAC is lossless, while the stream header and the comments are
 * read through libFLAC. Each test builds its encoder with Flac, lets EncodeFile write the file
 * into a scratch directory and only then opens it again.
 */
#include <gtest/gtest.h>

#include "tests/encoders/EncoderTestSupport.h"
#include "tests/encoders/FlacReader.h"
#include "tests/TestFiles.h"

namespace {

// The lambda copies the format, the loop and the estimate, so the maker stays valid after the
// arguments are gone. The file comes later, from EncodeFile.
OutputMaker Flac(const EncoderFormat& format, std::optional<LoopPoints> loop = std::nullopt,
                 int64_t totalFramesEstimate = 0) {
    return [=](std::FILE* file) { return MakeFlacOutput(file, format, loop, totalFramesEstimate); };
}

TEST(FlacOutput, DecodesBitExactAtEveryWidthAndChannelCount) {
    // Covers each width in mono and stereo, the 8 channels that are FLAC's limit, and 1048575 Hz,
    // the highest rate CheckFlacFormat accepts.
    const EncoderFormat cases[] = {
        {8000, 1, SampleEncoding::U8},       {44100, 2, SampleEncoding::U8},     {44100, 1, SampleEncoding::S16LE},
        {44100, 2, SampleEncoding::S16LE},   {48000, 1, SampleEncoding::S24LE},  {96000, 2, SampleEncoding::S24LE},
        {44100, 1, SampleEncoding::S32LE},   {44100, 2, SampleEncoding::S32LE},  {48000, 8, SampleEncoding::S16LE},
        {96001, 2, SampleEncoding::S16LE},  // outside the streamable subset
        {1048575, 1, SampleEncoding::S24LE},
    };
    ScratchDir dir;
    for (const EncoderFormat& format : cases) {
        const int bits = 8 * SampleBytes(format.Encoding);
        SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(format.Channels) + " channels, " +
                     std::to_string(format.SampleRate) + " Hz");
        // Long enough for all three stretches of TestPcm: extremes up to frame 15, the smooth wave
        // up to frame 10004, then noise.
        const int64_t frames = 20011;
        // The seed follows from width and channels, 162 for 16-bit stereo, so a case keeps its
        // samples when others are added or moved.
        const std::vector<char> pcm = TestPcm(format, frames, static_cast<uint32_t>(bits * 10 + format.Channels));
        const std::string path = dir / "out.flac";
        EncodeFile(path, Flac(format), pcm);

        // DecodeFlac returns an optional, and an empty one equals no vector, so a file that fails
        // to decode fails here too.
        EXPECT_EQ(DecodeFlac(path, format.Encoding), pcm);
        const std::optional<FlacStreamInfo> info = ReadFlacStreamInfo(path);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->SampleRate, static_cast<uint32_t>(format.SampleRate));
        EXPECT_EQ(info->Channels, static_cast<uint32_t>(format.Channels));
        EXPECT_EQ(info->BitsPerSample, static_cast<uint32_t>(bits));
    }
}

// The estimate is only a hint given before the first sample. Whether it is missing, negative, too
// low, exact or ten times too high, the header must end up with the 70001 frames really written.
TEST(FlacOutput, StreamHeaderCountsTheFramesWrittenWhateverTheEstimate) {
    const EncoderFormat format{44100, 2, SampleEncoding::S16LE};
    const int64_t frames = 70001;
    const std::vector<char> pcm = TestPcm(format, frames, 7);
    ScratchDir dir;
    for (const int64_t estimate : {int64_t{0}, int64_t{-5}, int64_t{1}, frames, 10 * frames}) {
        SCOPED_TRACE(estimate);
        const std::string path = dir / "out.flac";
        EncodeFile(path, Flac(format, std::nullopt, estimate), pcm);
        const std::optional<FlacStreamInfo> info = ReadFlacStreamInfo(path);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->TotalFrames, static_cast<uint64_t>(frames));
    }
}

TEST(FlacOutput, LoopPointsAreTheOnlyComments) {
    // 5000000000 does not fit in 32 bits, so it would come out changed if a length were narrowed
    // on the way. The last loop also lies far outside the 1000 frames encoded: the points are
    // expected in the file just as given.
    const struct {
        std::optional<LoopPoints> loop;
        std::vector<std::string> comments;
    } cases[] = {
        {std::nullopt, {}},
        {LoopPoints{0, 1}, {"LOOPSTART=0", "LOOPLENGTH=1"}},
        {LoopPoints{12345, 5000000000}, {"LOOPSTART=12345", "LOOPLENGTH=5000000000"}},
    };
    const EncoderFormat format{44100, 2, SampleEncoding::S16LE};
    const std::vector<char> pcm = TestPcm(format, 1000, 3);
    ScratchDir dir;
    for (const auto& c : cases) {
        const std::string path = dir / "out.flac";
        EncodeFile(path, Flac(format, c.loop), pcm);
        // Comparing whole lists checks the order and also that the encoder adds no comment of its
        // own.
        EXPECT_EQ(FlacComments(path), c.comments);
        EXPECT_EQ(DecodeFlac(path, format.Encoding), pcm) << "the comments leave the samples alone";
    }
}

}  // namespace
