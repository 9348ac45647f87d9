#pragma once

#include <cstdint>
#include <string_view>

struct AudioFormat {
    int32_t SampleRate = 44100;
    int16_t Channels = 2;
    int16_t BytePerSample = 2;
    int32_t BytePerSec = 176400;

    bool operator==(const AudioFormat&) const = default;
};

// The format of the raw data as typed: sample rate text, bits-per-sample text and the
// channel item (0 stereo, 1 mono). Nothing is bounded; every width wraps as stored.
AudioFormat DeriveAudioFormat(std::string_view samplePerSec, std::string_view bit, int channelIndex);
