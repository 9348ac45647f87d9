#pragma once

#include <cstdint>

#include "AudioFormat.h"
#include "FileStreams.h"

inline constexpr int64_t kWaveHeaderSize = 44;
// The largest data size whose RIFF chunk size (data size + 36) still fits the header's field.
inline constexpr int64_t kMaxWaveDataSize = 2147483647 - 36;

// The 44-byte RIFF/WAVE PCM header announcing dataSize bytes of sample data.
void WriteWaveHeader(OutputFile& out, const AudioFormat& format, int32_t dataSize);
// Four zero bytes right behind the sample data.
void WriteWaveTrailer(OutputFile& out);
