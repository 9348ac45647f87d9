/*
 * Builds the raw data's format from the texts and channel choice given.
 */
#include "AudioFormat.h"

#include "DecimalReading.h"

AudioFormat DeriveAudioFormat(std::string_view samplePerSec, std::string_view bit, int channelIndex) {
    AudioFormat format;
    format.SampleRate = ReadDecimal(samplePerSec);
    // Index 0 gives 2 channels, index 1 gives 1.
    format.Channels = static_cast<int16_t>(2 - channelIndex);
    format.BytePerSample = static_cast<int16_t>(ReadDecimal(bit) / 8);
    format.BytePerSec = Wrap32(int64_t{format.Channels} * format.SampleRate * format.BytePerSample);
    return format;
}
