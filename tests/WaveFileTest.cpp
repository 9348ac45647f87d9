/*
 * Checks the header in front of the sound data byte by byte: the plain 44-byte form, the longer
 * one for float samples with loop points, and the correction of the sizes once the real length is
 * known. WriteWaveHeader takes the data size on trust before any data exists, and RewriteWaveSizes
 * later replaces it, which needs an output that can go back to its start. Both calls must get the
 * same format and layout, since the layout decides where the sizes lie.
 */
#include <gtest/gtest.h>

#include "tests/TestFiles.h"
#include "engine/WaveFile.h"

namespace {

std::vector<char> WriteFile(const ScratchDir& dir, const AudioFormat& format, int32_t dataSize) {
    const std::string path = dir / "out.wav";
    OutputFile out = OutputFile::Create(path);
    WriteWaveHeader(out, format, dataSize);
    // The file must be finished before it is read back. dataSize is only declared in the header;
    // no data follows.
    EXPECT_TRUE(out.Finish());
    return ReadBytes(path);
}

}  // namespace

TEST(WaveHeader, InitialFormatGivesTheKnownBytes) {
    ScratchDir dir;
    const std::vector<char> bytes = WriteFile(dir, {44100, 2, 2, 176400}, 1000);
    const unsigned char expected[] = {0x52, 0x49, 0x46, 0x46, 0x0c, 0x04, 0x00, 0x00, 0x57, 0x41, 0x56,
                                      0x45, 0x66, 0x6d, 0x74, 0x20, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00,
                                      0x02, 0x00, 0x44, 0xac, 0x00, 0x00, 0x10, 0xb1, 0x02, 0x00, 0x04,
                                      0x00, 0x10, 0x00, 0x64, 0x61, 0x74, 0x61, 0xe8, 0x03, 0x00, 0x00};
    EXPECT_EQ(bytes, std::vector<char>(expected, expected + 44)) << "the header alone: nothing is written behind it";
}

// The header promises 1000 bytes but 7 arrive, so both sizes are corrected: 7 for the data, and 51
// - 8 = 43 for the RIFF chunk, which does not count its own first 8 bytes.
TEST(WaveHeader, SizesAreRewrittenForAFileThatEndedEarly) {
    ScratchDir dir;
    OutputFile out = OutputFile::Create(dir / "out.wav");
    WriteWaveHeader(out, {44100, 2, 2, 176400}, 1000);
    out.Write(std::vector<char>(7, 'x'));
    EXPECT_TRUE(RewriteWaveSizes(out, {44100, 2, 2, 176400}, {}, 7));
    ASSERT_TRUE(out.Finish());
    const std::vector<char> bytes = ReadBytes(dir / "out.wav");
    ASSERT_EQ(bytes.size(), 51u);
    EXPECT_EQ(U32At(bytes, 4), 43u);
    EXPECT_EQ(U32At(bytes, 40), 7u);
    // The first data byte is still in place, so the rewrite touched the header alone.
    EXPECT_EQ(bytes[44], 'x');

    OutputFile device = OutputFile::Create("/dev/null");
    WriteWaveHeader(device, {44100, 2, 2, 176400}, 1000);
    EXPECT_FALSE(RewriteWaveSizes(device, {44100, 2, 2, 176400}, {}, 0)) << "a device cannot go back";
}

TEST(WaveHeader, DerivedFieldsFollowTheFormat) {
    // The RIFF size is 36 plus the data size, so 7 bytes give 43. Block align is channels times
    // bytes per sample, and the bits are 8 times the latter. Negative values are kept modulo the
    // field width: 2 * -2 = -4 is stored as 0xFFFC, and -16 bits as 0xFFF0.
    const struct {
        AudioFormat format;
        int32_t dataSize;
        uint16_t channels, blockAlign, bits;
        uint32_t rate, bytesPerSec, riffSize;
    } cases[] = {
        {{22050, 1, 1, 22050}, 0, 1, 1, 8, 22050, 22050, 36},
        {{44100, 2, 1, 88200}, 7, 2, 2, 8, 44100, 88200, 43},     // 12 bits per sample stored as 8
        {{44100, 2, 0, 0}, 1, 2, 0, 0, 44100, 0, 37},
        {{44100, 2, -2, -176400}, 2, 2, 0xFFFC, 0xFFF0, 44100, 0xFFFD4EF0u, 38},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        const std::vector<char> b = WriteFile(dir, c.format, c.dataSize);
        EXPECT_EQ(U32At(b, 4), c.riffSize);
        // The field is 16 bits wide, so the mask drops the sample rate's lower half, which follows
        // it. At offset 32 the lower half is the block align and the upper half the bits per
        // sample.
        EXPECT_EQ(U32At(b, 22) & 0xFFFF, c.channels);
        EXPECT_EQ(U32At(b, 24), c.rate);
        EXPECT_EQ(U32At(b, 28), c.bytesPerSec);
        EXPECT_EQ(U32At(b, 32) & 0xFFFF, c.blockAlign);
        EXPECT_EQ(U32At(b, 32) >> 16, c.bits);
        EXPECT_EQ(U32At(b, 40), static_cast<uint32_t>(c.dataSize));
    }
}

TEST(WaveHeader, FloatSamplesGetTheirFormatAndAFactChunkThatFollowsTheData) {
    ScratchDir dir;
    const AudioFormat format{48000, 2, 4, 384000};
    // Both options lengthen the header: float samples add 2 bytes to the format chunk and a
    // 12-byte fact chunk, and the loop adds a 68-byte smpl chunk, 126 bytes in all.
    const WaveLayout layout{.FloatSamples = true, .Loop = LoopPoints{10, 20}};
    OutputFile out = OutputFile::Create(dir / "out.wav");
    WriteWaveHeader(out, format, 800, layout);
    out.Write(std::vector<char>(16, 0));
    EXPECT_TRUE(RewriteWaveSizes(out, format, layout, 16));
    ASSERT_TRUE(out.Finish());
    const std::vector<char> bytes = ReadBytes(dir / "out.wav");
    ASSERT_EQ(bytes.size(), static_cast<size_t>(layout.HeaderSize()) + 16);
    EXPECT_EQ(layout.HeaderSize(), 44 + 2 + 12 + 68);
    EXPECT_EQ(std::string(bytes.data() + 12, 4), "fmt ");
    EXPECT_EQ(U32At(bytes, 16), 18u) << "the format chunk holds its extension size";
    EXPECT_EQ(U32At(bytes, 20) & 0xFFFF, 3u) << "IEEE float";
    EXPECT_EQ(std::string(bytes.data() + 38, 4), "fact");
    // A frame is 2 channels of 4 bytes, so 16 bytes are 2 frames. The header first written for 800
    // bytes stood for 100.
    EXPECT_EQ(U32At(bytes, 46), 2u) << "frames, rewritten with the sizes";
    EXPECT_EQ(std::string(bytes.data() + 50, 4), "smpl");
    // Each chunk starts where the last one ends: fact at 12 + 8 + 18 = 38, smpl at 38 + 12 = 50,
    // data at 50 + 68 = 118.
    EXPECT_EQ(std::string(bytes.data() + 118, 4), "data");
    EXPECT_EQ(U32At(bytes, 122), 16u);
    EXPECT_EQ(U32At(bytes, 4), bytes.size() - 8);
}
