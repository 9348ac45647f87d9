#include <gtest/gtest.h>

#include <array>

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
