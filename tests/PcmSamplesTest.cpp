#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "PcmSamples.h"

TEST(PcmSamples, DecodeAndEncodeEveryEncodingAtItsEdges) {
    const struct {
        SampleEncoding encoding;
        std::array<unsigned char, 4> bytes;
        int64_t value;
    } cases[] = {
        {SampleEncoding::U8, {0x80}, 0},
        {SampleEncoding::U8, {0x00}, -128},
        {SampleEncoding::U8, {0xFF}, 127},
        {SampleEncoding::S16LE, {0x00, 0x80}, -32768},
        {SampleEncoding::S16LE, {0xFF, 0x7F}, 32767},
        {SampleEncoding::S16LE, {0xFE, 0xFF}, -2},
        {SampleEncoding::S24LE, {0x00, 0x00, 0x80}, -8388608},
        {SampleEncoding::S24LE, {0x56, 0x34, 0x12}, 0x123456},
        {SampleEncoding::S32LE, {0x00, 0x00, 0x00, 0x80}, -2147483648LL},
        {SampleEncoding::S32LE, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
    };
    for (const auto& c : cases) {
        const int bytes = SampleBytes(c.encoding);
        EXPECT_EQ(DecodeSample(reinterpret_cast<const char*>(c.bytes.data()), c.encoding), c.value) << c.value;
        std::array<char, 5> written{0, 0, 0, 0, 0x55};
        EncodeSample(written.data(), c.encoding, c.value);
        for (int i = 0; i < bytes; ++i) EXPECT_EQ(static_cast<unsigned char>(written[i]), c.bytes[i]) << c.value;
        EXPECT_EQ(written[4], 0x55) << "nothing beyond the sample is touched";
    }
}

TEST(PcmSamples, WidthsOtherThanOneThreeAndFourAreReadAs16BitUnits) {
    const struct {
        int width;
        SampleEncoding encoding;
    } cases[] = {{1, SampleEncoding::U8},     {2, SampleEncoding::S16LE}, {3, SampleEncoding::S24LE},
                 {4, SampleEncoding::S32LE}, {0, SampleEncoding::S16LE}, {6, SampleEncoding::S16LE},
                 {-2, SampleEncoding::S16LE}};
    for (const auto& c : cases) EXPECT_EQ(IntegerEncodingForWidth(c.width), c.encoding) << c.width;
}

TEST(PcmSamples, LevelsAreTheTopSixteenBitsInTheSamplesOrder) {
    const struct {
        SampleEncoding encoding;
        std::array<unsigned char, 4> bytes;
        int16_t level;
    } cases[] = {
        {SampleEncoding::U8, {0x00}, -32768},
        {SampleEncoding::U8, {0x80}, 0},
        {SampleEncoding::U8, {0xFF}, 127 * 256},
        {SampleEncoding::S16LE, {0x00, 0x80}, -32768},
        {SampleEncoding::S16LE, {0xFE, 0xFF}, -2},
        {SampleEncoding::S24LE, {0xFF, 0xFF, 0x7F}, 32767},
        {SampleEncoding::S24LE, {0xFF, 0xFF, 0xFF}, -1},  // rounded down, like every shift
        {SampleEncoding::S24LE, {0x00, 0x01, 0x00}, 1},
        {SampleEncoding::S32LE, {0x00, 0x00, 0x00, 0x80}, -32768},
        {SampleEncoding::S32LE, {0xFF, 0xFF, 0x34, 0x12}, 0x1234},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SampleLevel(reinterpret_cast<const char*>(c.bytes.data()), c.encoding), c.level)
            << static_cast<int>(c.encoding) << " " << c.level;
    }
}

TEST(PcmSamples, DecodingLevelsInBulkMatchesSampleBySample) {
    std::mt19937 random(3);
    std::vector<char> bytes(4 * 1001);
    for (char& b : bytes) b = static_cast<char>(random());
    for (const SampleEncoding encoding :
         {SampleEncoding::U8, SampleEncoding::S16LE, SampleEncoding::S24LE, SampleEncoding::S32LE}) {
        const auto width = static_cast<size_t>(SampleBytes(encoding));
        std::vector<int16_t> levels(1001);
        DecodeLevels(bytes.data(), encoding, levels);
        for (size_t i = 0; i < levels.size(); ++i) {
            ASSERT_EQ(levels[i], SampleLevel(bytes.data() + i * width, encoding)) << static_cast<int>(encoding) << " " << i;
        }
    }
}
