/*
 * Checks how raw PCM bytes become sample values, normalised doubles, 16-bit levels, floats per
 * frame and bytes for a sound device, and how values are encoded back. Small tables pin the edges
 * of the encodings with hand-written bytes. The bulk functions are then run on random bytes in
 * every encoding and compared with the single-sample ones, so they rely on the tables for
 * correctness. Results are compared exactly, which works because scaling divides by powers of two.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/PcmSamples.h"

namespace {

// The tables use unsigned char because values such as 0x80 do not fit a signed char without
// narrowing. The pointer is valid only as long as the array it was taken from.
const char* Bytes(const std::array<unsigned char, 4>& bytes) { return reinterpret_cast<const char*>(bytes.data()); }

}  // namespace

// A normalised value is the integer divided by half the range of its width, so the lowest sample
// gives exactly -1 and the highest stays just below 1. U8 is centred on 0x80: 0xFF is 255 - 128 =
// 127, or 127/128.
TEST(PcmSamples, IntegerEncodingsDecodeAndEncodeAtTheirEdges) {
    const struct {
        SampleEncoding encoding;
        std::array<unsigned char, 4> bytes;
        int64_t value;
        double normalised;
    } cases[] = {
        {SampleEncoding::U8, {0x80}, 0, 0.0},
        {SampleEncoding::U8, {0x00}, -128, -1.0},
        {SampleEncoding::U8, {0xFF}, 127, 127.0 / 128},
        {SampleEncoding::S8, {0x00}, 0, 0.0},
        {SampleEncoding::S8, {0x80}, -128, -1.0},
        {SampleEncoding::S8, {0x7F}, 127, 127.0 / 128},
        {SampleEncoding::S8, {0xFF}, -1, -1.0 / 128},
        {SampleEncoding::S16LE, {0x00, 0x80}, -32768, -1.0},
        {SampleEncoding::S16LE, {0xFF, 0x7F}, 32767, 32767.0 / 32768},
        {SampleEncoding::S16LE, {0xFE, 0xFF}, -2, -2.0 / 32768},
        {SampleEncoding::S16BE, {0x80, 0x00}, -32768, -1.0},
        {SampleEncoding::S16BE, {0x7F, 0xFF}, 32767, 32767.0 / 32768},
        {SampleEncoding::S16BE, {0x01, 0x02}, 0x0102, 258.0 / 32768},
        {SampleEncoding::S24LE, {0x00, 0x00, 0x80}, -8388608, -1.0},
        {SampleEncoding::S24LE, {0x56, 0x34, 0x12}, 0x123456, 0x123456 / 8388608.0},
        {SampleEncoding::S24LE, {0xFF, 0xFF, 0xFF}, -1, -1.0 / 8388608},
        {SampleEncoding::S24BE, {0x80, 0x00, 0x00}, -8388608, -1.0},
        {SampleEncoding::S24BE, {0x12, 0x34, 0x56}, 0x123456, 0x123456 / 8388608.0},
        {SampleEncoding::S24BE, {0x7F, 0xFF, 0xFF}, 8388607, 8388607 / 8388608.0},
        {SampleEncoding::S32LE, {0x00, 0x00, 0x00, 0x80}, -2147483648LL, -1.0},
        {SampleEncoding::S32LE, {0x78, 0x56, 0x34, 0x12}, 0x12345678, 0x12345678 / 2147483648.0},
        {SampleEncoding::S32BE, {0x80, 0x00, 0x00, 0x00}, -2147483648LL, -1.0},
        {SampleEncoding::S32BE, {0x7F, 0xFF, 0xFF, 0xFF}, 2147483647, 2147483647 / 2147483648.0},
        {SampleEncoding::S32BE, {0xFF, 0xFF, 0xFF, 0xFE}, -2, -2 / 2147483648.0},
    };
    for (const auto& c : cases) {
        const std::string name(EncodingName(c.encoding));
        const int bytes = SampleBytes(c.encoding);
        EXPECT_EQ(DecodeSample(Bytes(c.bytes), c.encoding), c.value) << name << ' ' << c.value;
        EXPECT_EQ(DecodeNormalised(Bytes(c.bytes), c.encoding), c.normalised) << name << ' ' << c.value;
        // The widest sample takes four bytes, so the fifth is a guard that no encoding may change.
        std::array<char, 5> written{0, 0, 0, 0, 0x55};
        EncodeSample(written.data(), c.encoding, c.value);
        // Only the bytes of the encoding's width are compared; the rest of a shorter row is zero
        // padding.
        for (int i = 0; i < bytes; ++i) {
            EXPECT_EQ(static_cast<unsigned char>(written[i]), c.bytes[i]) << name << ' ' << c.value;
        }
        EXPECT_EQ(written[4], 0x55) << "nothing beyond the sample is touched";
    }
}

TEST(PcmSamples, FloatEncodingsReadAsStoredInEitherByteOrder) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        // Each row is written once in little-endian order and reversed below for the big-endian
        // check. 1.0 is the word 0x3F800000. The row with a single 1 bit is the smallest value
        // above zero a float can hold, and it would read as 0 if such tiny values were flushed.
        std::array<unsigned char, 4> littleEndian;
        double value;
    } cases[] = {
        {{0x00, 0x00, 0x80, 0x3F}, 1.0},
        {{0x00, 0x00, 0x80, 0xBF}, -1.0},
        {{0x00, 0x00, 0x00, 0x00}, 0.0},
        {{0x00, 0x00, 0x00, 0x3F}, 0.5},
        {{0x00, 0x00, 0x40, 0xC0}, -3.0},  // beyond full scale, as stored
        {{0x01, 0x00, 0x00, 0x00}, std::ldexp(1.0, -149)},
        {{0x00, 0x00, 0x80, 0x7F}, inf},
    };
    for (const auto& c : cases) {
        const std::array<unsigned char, 4> bigEndian{c.littleEndian[3], c.littleEndian[2], c.littleEndian[1],
                                                     c.littleEndian[0]};
        EXPECT_EQ(DecodeNormalised(Bytes(c.littleEndian), SampleEncoding::F32LE), c.value);
        EXPECT_EQ(DecodeNormalised(Bytes(bigEndian), SampleEncoding::F32BE), c.value);
    }
    const std::array<unsigned char, 4> nan{0x00, 0x00, 0xC0, 0x7F};
    // NaN is unequal to everything, itself included, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(DecodeNormalised(Bytes(nan), SampleEncoding::F32LE)));
}

TEST(PcmSamples, EveryEncodingHasOneNameAndItsWidth) {
    const struct {
        const char* name;
        SampleEncoding encoding;
        int bytes;
        bool isFloat;
    } cases[] = {
        {"u8", SampleEncoding::U8, 1, false},          {"s8", SampleEncoding::S8, 1, false},
        {"s16le", SampleEncoding::S16LE, 2, false},    {"s16be", SampleEncoding::S16BE, 2, false},
        {"s24le", SampleEncoding::S24LE, 3, false},    {"s24be", SampleEncoding::S24BE, 3, false},
        {"s32le", SampleEncoding::S32LE, 4, false},    {"s32be", SampleEncoding::S32BE, 4, false},
        {"f32le", SampleEncoding::F32LE, 4, true},     {"f32be", SampleEncoding::F32BE, 4, true},
    };
    // This has to stop the test before kAllEncodings is indexed by the table's rows. It also makes
    // a newly added encoding fail until it gets a row here.
    ASSERT_EQ(std::size(cases), kAllEncodings.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The order of kAllEncodings is fixed too, not just its contents.
        EXPECT_EQ(kAllEncodings[i], c.encoding) << c.name;
        EXPECT_EQ(EncodingName(c.encoding), c.name);
        EXPECT_EQ(EncodingFromName(c.name), c.encoding) << c.name;
        EXPECT_EQ(SampleBytes(c.encoding), c.bytes) << c.name;
        EXPECT_EQ(IsFloat(c.encoding), c.isFloat) << c.name;
    }
    // Names match only as a whole and in lower case: a missing byte order or a trailing blank is
    // enough to find nothing.
    for (const char* name : {"", "S16LE", "s16", "s16le ", "f64le", "pcm"}) {
        EXPECT_EQ(EncodingFromName(name), std::nullopt) << '"' << name << '"';
    }
}

TEST(PcmSamples, WidthsOtherThanOneThreeAndFourAreReadAs16BitUnits) {
    const struct {
        int width;
        SampleEncoding encoding;
    } cases[] = {{1, SampleEncoding::U8},     {2, SampleEncoding::S16LE}, {3, SampleEncoding::S24LE},
                 {4, SampleEncoding::S32LE}, {0, SampleEncoding::S16LE}, {6, SampleEncoding::S16LE},
                 {-2, SampleEncoding::S16LE}};
    // One byte means unsigned samples, the wider ones are signed and little-endian. Zero, negative
    // and unknown widths fall back to S16LE and are not rejected.
    for (const auto& c : cases) EXPECT_EQ(IntegerEncodingForWidth(c.width), c.encoding) << c.width;
}

// A level is the sample shifted to 16 bits. The S32LE value 0x1234FFFF loses its lower half and
// gives 0x1234, while U8 is centred first and shifted up: 127 * 256. A 24-bit -1 stays -1 because
// the shift rounds down; a division would round it to 0.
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
    // Room for 1001 samples of the widest encoding; narrower ones use only the front. The count is
    // no multiple of two, so a loop working in blocks would have a remainder to handle.
    std::vector<char> bytes(4 * 1001);
    for (char& b : bytes) b = static_cast<char>(random());
    for (const SampleEncoding encoding : kAllEncodings) {
        const auto width = static_cast<size_t>(SampleBytes(encoding));
        std::vector<int16_t> levels(1001);
        DecodeLevels(bytes.data(), encoding, levels);
        for (size_t i = 0; i < levels.size(); ++i) {
            ASSERT_EQ(levels[i], SampleLevel(bytes.data() + i * width, encoding)) << static_cast<int>(encoding) << " " << i;
        }
    }
}

TEST(PcmSamples, DevicesGetEverySampleAtItsValueLittleEndianWithPacked24BitSamplesWidened) {
    std::mt19937 random(5);
    std::vector<char> bytes(4 * 257);
    for (char& b : bytes) b = static_cast<char>(random());
    for (const SampleEncoding encoding : kAllEncodings) {
        const SampleEncoding device = DeviceEncoding(encoding);
        // Packed 24-bit samples are the only ones that change width, from three bytes to four.
        const SampleEncoding expected = SampleBytes(encoding) == 3 ? SampleEncoding::S32LE : WaveEncodingOf(encoding);
        EXPECT_EQ(device, expected) << EncodingName(encoding);
        const auto from = static_cast<size_t>(SampleBytes(encoding)), to = static_cast<size_t>(SampleBytes(device));
        // One byte more than the samples need, as a guard against writing too far.
        std::vector<char> out(257 * to + 1, 0x55);
        ToDeviceEncoding(bytes.data(), encoding, 257, out.data());
        for (size_t i = 0; i < 257; ++i) {
            // Normalised values can be compared across widths: 0x123456 / 2^23 equals 0x12345600 /
            // 2^31, so a widened sample has to come out exactly equal.
            const double heard = DecodeNormalised(out.data() + i * to, device);
            const double stored = DecodeNormalised(bytes.data() + i * from, encoding);
            // Random bytes read as 32-bit floats give a NaN about once in 256, and comparing it
            // with == would fail even when it was passed on correctly.
            if (std::isnan(stored)) {
                ASSERT_TRUE(std::isnan(heard)) << EncodingName(encoding) << " " << i;
                continue;
            }
            ASSERT_EQ(heard, stored) << EncodingName(encoding) << " " << i;
        }
        EXPECT_EQ(out.back(), 0x55) << "nothing beyond the samples is written";
    }
}

TEST(PcmSamples, DecodeFramesGivesOneChannelOrTheirMeanForWholeFramesOnly) {
    // Three s16be stereo frames and one byte of a fourth.
    const std::vector<unsigned char> raw{0x40, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x20, 0x00, 0x7F, 0xFF, 0x80, 0x00, 0x12};
    const std::span<const char> bytes(reinterpret_cast<const char*>(raw.data()), raw.size());
    const PcmLayout stereo{SampleEncoding::S16BE, 2};
    // The filler 9 shows that entries beyond the decoded frames are left alone.
    std::vector<float> out(5, 9.0F);
    ASSERT_EQ(DecodeFrames(bytes, stereo, 0, out), 3u);
    EXPECT_EQ(out, (std::vector<float>{0.5F, -0.5F, 32767.0F / 32768, 9.0F, 9.0F}));
    ASSERT_EQ(DecodeFrames(bytes, stereo, 1, out), 3u);
    EXPECT_EQ(out, (std::vector<float>{0.0F, 0.25F, -1.0F, 9.0F, 9.0F}));
    ASSERT_EQ(DecodeFrames(bytes, stereo, kMixedChannels, out), 3u);
    // The mean of the third frame is (32767 - 32768) / 2 / 32768 = -1/65536, which shows that
    // mixing does not round to whole 16-bit steps.
    EXPECT_EQ(out, (std::vector<float>{0.25F, -0.125F, -1.0F / 65536, 9.0F, 9.0F}));

    std::vector<float> two(2);
    // As mono S8 the same bytes are 13 frames, so here the output's size sets the limit. 0x40 is
    // 64/128 = 0.5.
    EXPECT_EQ(DecodeFrames(bytes, PcmLayout{SampleEncoding::S8, 1}, 0, two), 2u) << "no more than out holds";
    EXPECT_EQ(two, (std::vector<float>{0.5F, 0.0F}));
}

TEST(PcmSamples, DecodeFramesReadsFloatsThatAreNoNumbersAsSilence) {
    // f32le mono: 0.5, NaN, +infinity, -2.
    const std::vector<unsigned char> raw{0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0xC0, 0x7F,
                                         0x00, 0x00, 0x80, 0x7F, 0x00, 0x00, 0x00, 0xC0};
    const std::span<const char> bytes(reinterpret_cast<const char*>(raw.data()), raw.size());
    std::vector<float> out(4);
    ASSERT_EQ(DecodeFrames(bytes, PcmLayout{SampleEncoding::F32LE, 1}, 0, out), 4u);
    // Infinity counts as silence just as NaN does, while -2 is beyond full scale but finite and is
    // kept.
    EXPECT_EQ(out, (std::vector<float>{0.5F, 0.0F, 0.0F, -2.0F}));
    // Read as stereo, the four samples are the frames (0.5, NaN) and (infinity, -2). The silenced
    // channel still counts in the divisor, giving 0.5 / 2 and -2 / 2.
    ASSERT_EQ(DecodeFrames(bytes, PcmLayout{SampleEncoding::F32LE, 2}, kMixedChannels, out), 2u);
    EXPECT_EQ(out[0], 0.25F) << "the NaN adds nothing to the mean";
    EXPECT_EQ(out[1], -1.0F);
}
