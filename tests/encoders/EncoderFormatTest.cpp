/*
 * Checks which sample formats the FLAC and Vorbis encoders accept, and for which reason they
 * refuse the others. Both checks run over one shared table, so a row shows side by side where the
 * two containers differ. No encoder is created and no file is written.
 */
#include <gtest/gtest.h>

#include "engine/encoders/EncodedOutput.h"
#include "tests/Printers.h"

namespace {

using enum EncoderRefusal;
// An empty optional means there is no refusal, so the checks return the reason itself and not a
// yes or no.
constexpr std::optional<EncoderRefusal> kAccepted;

// Limits are tested by neighbouring rows: Vorbis takes 200000 Hz but not 200001, FLAC takes
// 1048575 (2^20 - 1) but not 1048576, and the channel limits lie between 8 and 9 for FLAC and
// between 255 and 256 for Vorbis. Moving a limit means moving both rows of its pair.
TEST(EncoderFormat, EachContainerRefusesWhatItCannotHold) {
    const struct {
        EncoderFormat format;
        std::optional<EncoderRefusal> flac;
        std::optional<EncoderRefusal> vorbis;
    } cases[] = {
        {{44100, 1, SampleEncoding::U8}, kAccepted, kAccepted},
        {{44100, 2, SampleEncoding::S16LE}, kAccepted, kAccepted},
        {{48000, 2, SampleEncoding::S24LE}, kAccepted, kAccepted},
        {{96000, 2, SampleEncoding::S32LE}, kAccepted, kAccepted},
        {{1, 2, SampleEncoding::S16LE}, kAccepted, kAccepted},
        {{0, 2, SampleEncoding::S16LE}, UnsupportedRate, UnsupportedRate},
        {{-44100, 2, SampleEncoding::S16LE}, UnsupportedRate, UnsupportedRate},
        {{200000, 2, SampleEncoding::S16LE}, kAccepted, kAccepted},
        {{200001, 2, SampleEncoding::S16LE}, kAccepted, UnsupportedRate},
        {{1048575, 2, SampleEncoding::S16LE}, kAccepted, UnsupportedRate},
        {{1048576, 2, SampleEncoding::S16LE}, UnsupportedRate, UnsupportedRate},
        {{44100, 0, SampleEncoding::S16LE}, UnsupportedChannels, UnsupportedChannels},
        {{44100, -2, SampleEncoding::S16LE}, UnsupportedChannels, UnsupportedChannels},
        {{44100, 8, SampleEncoding::S16LE}, kAccepted, kAccepted},
        {{44100, 9, SampleEncoding::S16LE}, UnsupportedChannels, kAccepted},
        {{44100, 255, SampleEncoding::S16LE}, UnsupportedChannels, kAccepted},
        {{44100, 256, SampleEncoding::S16LE}, UnsupportedChannels, UnsupportedChannels},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.format.SampleRate) + " Hz, " + std::to_string(c.format.Channels) + " channels");
        EXPECT_EQ(CheckFlacFormat(c.format), c.flac);
        EXPECT_EQ(CheckVorbisFormat(c.format), c.vorbis);
    }
}

}  // namespace
