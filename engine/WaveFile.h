#pragma once

#include <cstdint>

#include "AudioFormat.h"
#include "FileStreams.h"

inline constexpr int64_t kWaveHeaderSize = 44;
// The largest data size whose RIFF chunk size (data size + 36) still fits the header's field.
inline constexpr int64_t kMaxWaveDataSize = 2147483647 - 36;

// The 44-byte RIFF/WAVE PCM header announcing dataSize bytes of sample data; the data
// follows it directly, and nothing follows the data.
void WriteWaveHeader(OutputFile& out, const AudioFormat& format, int32_t dataSize);

// Sets the header's RIFF and data sizes to dataSize bytes of sample data, for a file that
// ended before its planned size; false where the output cannot go back.
bool RewriteWaveSizes(OutputFile& out, int32_t dataSize);
