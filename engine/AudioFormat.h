#pragma once

#include <cstdint>

// The format of the raw data as the user typed it. Nothing is bounded: zero and negative
// values stand as they come, and every reader copes with them.
struct AudioFormat {
    int32_t SampleRate = 44100;
    int16_t Channels = 2;
    int16_t BytePerSample = 2;
    int32_t BytePerSec = 176400;

    bool operator==(const AudioFormat&) const = default;
};
