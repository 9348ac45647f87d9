/*
 * Checks how the rate, bit and channel texts of the window become an AudioFormat, with odd, empty,
 * negative and overflowing input in one table.
 */
#include <gtest/gtest.h>

#include "ui/FormReading.h"

TEST(DeriveAudioFormat, FollowsTheTexts) {
    // Channel 0 means two channels and 1 means one. The bits are divided by 8 and the remainder
    // dropped, so "12" gives 1 byte and "7" gives 0, which makes BytePerSec 0 too.
    const struct {
        const char* rate;
        const char* bit;
        int channel;
        AudioFormat expected;
    } cases[] = {
        {"44100", "16", 0, {44100, 2, 2, 176400}},
        {"44100", "16", 1, {44100, 1, 2, 88200}},
        {"22050", "8", 1, {22050, 1, 1, 22050}},
        {"48000", "24", 0, {48000, 2, 3, 288000}},
        {"44100", "12", 0, {44100, 2, 1, 88200}},
        {"44100", "4", 0, {44100, 2, 0, 0}},
        {"", "16", 0, {0, 2, 2, 0}},
        {"44100", "7", 0, {44100, 2, 0, 0}},
        {"44100", "-16", 0, {44100, 2, -2, -176400}},
        {"4294967296", "16", 0, {0, 2, 2, 0}},
        {"44100", "16bit", 0, {44100, 2, 2, 176400}},
        {"2000000000", "16", 0, {2000000000, 2, 2, -589934592}},  // low 32 bits of 8e9
        {"44100", "2097152", 0, {44100, 2, 0, 0}},                // 262144 stored in 16 bits
    };
    for (const auto& c : cases) {
        const AudioFormat f = DeriveAudioFormat(c.rate, c.bit, c.channel);
        EXPECT_EQ(f, c.expected) << c.rate << " " << c.bit << " " << c.channel << " gave " << f.SampleRate << ","
                                 << f.Channels << "," << f.BytePerSample << "," << f.BytePerSec;
    }
}
