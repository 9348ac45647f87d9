/*
 * Pins down the integer rounding helpers and the mapping between byte offsets and sample frames.
 * The division tests come first because frame arithmetic leans on rounding that stays right below
 * zero. The layout tests then go from a fixed origin to layouts derived from an audio format,
 * where a given byte picks the grid and an unusable width gives no layout.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/FrameLayout.h"
#include "engine/Rounding.h"

TEST(Rounding, DivisionsRoundTheWayTheySayForEverySign) {
    // Negative rows catch plain C++ division, which truncates toward zero: -7/2 is -3.5, so floor
    // is -4 and ceil -3, and -1/512 floors to -1.
    const struct {
        int64_t a, c, floor, ceil;
    } cases[] = {{7, 2, 3, 4}, {-7, 2, -4, -3}, {6, 3, 2, 2}, {-6, 3, -2, -2}, {0, 5, 0, 0}, {-1, 512, -1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(FloorDiv(c.a, c.c), c.floor) << c.a << "/" << c.c;
        EXPECT_EQ(CeilDiv(c.a, c.c), c.ceil) << c.a << "/" << c.c;
    }
    const int64_t big = int64_t{1} << 50;
    // 2^50 * 2^20 is 2^70, which overflows int64_t; divided by 2^30 it is 2^40 again.
    EXPECT_EQ(MulDivFloor(big, 1 << 20, int64_t{1} << 30), big >> 10) << "a product beyond 64 bits";
    EXPECT_EQ(MulDivFloor(-big - 1, 1 << 20, int64_t{1} << 30), (-big >> 10) - 1);
    EXPECT_EQ(MulDivCeil(big + 1, 1 << 20, int64_t{1} << 30), (big >> 10) + 1);
    EXPECT_EQ(MulDivCeil(-7, 1, 2), -3);
}

TEST(FrameLayout, FramesCountFromTheOriginAndAPartialFrameIsNone) {
    const FrameLayout layout{3, 2, SampleEncoding::S24LE};  // 6-byte frames from byte 3
    EXPECT_EQ(layout.FrameBytes(), 6);
    const struct {
        int64_t length, frames;
    } lengths[] = {{0, 0}, {2, 0}, {3, 0}, {8, 0}, {9, 1}, {14, 1}, {15, 2}};
    // Lengths that end before byte 3 give 0, not a negative count; 14 leaves 11 bytes, one frame
    // and a rest.
    for (const auto& c : lengths) EXPECT_EQ(layout.FramesIn(c.length), c.frames) << c.length;
    const struct {
        int64_t byte, frame;
    } bytes[] = {{3, 0}, {8, 0}, {9, 1}, {2, -1}, {-3, -1}, {-4, -2}};
    // Bytes before the origin floor downward: -4 is 7 bytes before it, more than one 6-byte frame,
    // so frame -2.
    for (const auto& c : bytes) EXPECT_EQ(layout.FrameOf(c.byte), c.frame) << c.byte;
    EXPECT_EQ(layout.ByteOf(5), 33);
}

TEST(FrameLayout, TheGridPassesThroughTheGivenByteForIntegerWidthsOnly) {
    const struct {
        int16_t channels, bytePerSample;
        int64_t gridByte;
        std::optional<FrameLayout> layout;
    } cases[] = {
        {2, 2, 4, FrameLayout{0, 2, SampleEncoding::S16LE}},
        {2, 2, 7, FrameLayout{3, 2, SampleEncoding::S16LE}},
        {2, 2, -1, FrameLayout{3, 2, SampleEncoding::S16LE}},
        {1, 1, 12345, FrameLayout{0, 1, SampleEncoding::U8}},
        {1, 3, 10, FrameLayout{1, 1, SampleEncoding::S24LE}},
        {2, 4, 1001, FrameLayout{1, 2, SampleEncoding::S32LE}},
        {0, 2, 0, std::nullopt},
        {-2, 2, 0, std::nullopt},
        {2, 0, 0, std::nullopt},
        {2, 5, 0, std::nullopt},
        {2, -2, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        AudioFormat format;
        format.Channels = c.channels;
        format.BytePerSample = c.bytePerSample;
        // The origin is the grid byte modulo the frame size, never negative: with 4-byte frames
        // both 7 and -1 give 3.
        EXPECT_EQ(FrameLayoutFor(format, c.gridByte), c.layout) << c.channels << "x" << c.bytePerSample << " through "
                                                                 << c.gridByte;
    }
}

TEST(FrameLayout, TheFormatsEncodingNamesTheSamplesWhenItsWidthIsTheFormats) {
    const struct {
        int16_t bytePerSample;
        SampleEncoding encoding;
        std::optional<FrameLayout> layout;
    } cases[] = {
        {2, SampleEncoding::S16BE, FrameLayout{2, 2, SampleEncoding::S16BE}},
        {4, SampleEncoding::F32LE, FrameLayout{6, 2, SampleEncoding::F32LE}},
        {1, SampleEncoding::S8, FrameLayout{0, 2, SampleEncoding::S8}},
        {2, SampleEncoding::S24BE, std::nullopt},
        {4, SampleEncoding::U8, std::nullopt},
    };
    for (const auto& c : cases) {
        AudioFormat format;
        format.BytePerSample = c.bytePerSample;
        format.Encoding = c.encoding;
        // Byte 14 gives origin 2 in 4-byte frames, 6 in 8-byte frames and 0 in 2-byte frames.
        EXPECT_EQ(FrameLayoutFor(format, 14), c.layout) << EncodingName(c.encoding) << " in " << c.bytePerSample;
    }
}
