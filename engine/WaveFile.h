#pragma once

#include <cstdint>
#include <optional>

#include "AudioFormat.h"
#include "FileStreams.h"
#include "LoopPoints.h"

inline constexpr int64_t kWaveHeaderSize = 44;
// A sampler chunk with one loop, which samplers and game engines read.
inline constexpr int64_t kSamplerChunkSize = 68;
// The largest data size whose RIFF chunk size (data size + 36) still fits the header's field.
inline constexpr int64_t kMaxWaveDataSize = 2147483647 - 36;

// The header's bytes: 44, or 112 with a sampler chunk.
constexpr int64_t WaveHeaderSize(bool withLoop) { return kWaveHeaderSize + (withLoop ? kSamplerChunkSize : 0); }

// The RIFF/WAVE PCM header announcing dataSize bytes of sample data; with loop, a sampler
// chunk between the format chunk and the data chunk, whose one endless forward loop runs
// from the loop's first frame to its last, inclusive. The data follows the header directly,
// and nothing follows the data.
void WriteWaveHeader(OutputFile& out, const AudioFormat& format, int32_t dataSize,
                     const std::optional<LoopPoints>& loop = std::nullopt);

// Sets the header's RIFF and data sizes to dataSize bytes of sample data, for a file that
// ended before its planned size; false where the output cannot go back.
bool RewriteWaveSizes(OutputFile& out, int64_t headerSize, int32_t dataSize);
