#pragma once

#include <cstdint>
#include <optional>

#include "engine/AudioFormat.h"
#include "engine/FileStreams.h"
#include "engine/LoopPoints.h"

inline constexpr int64_t kWaveHeaderSize = 44;
// The largest data size whose RIFF chunk size (data size + 36) still fits the header's field.
inline constexpr int64_t kMaxWaveDataSize = 2147483647 - 36;

// What a WAV header holds beyond the plain PCM one.
struct WaveLayout {
    // IEEE float samples: format 3, a format chunk with its extension size, and a fact chunk
    // that counts the frames.
    bool FloatSamples = false;
    // A sampler chunk with one endless forward loop, which samplers and game engines read.
    std::optional<LoopPoints> Loop{};

    // The header's bytes: 44 for plain PCM.
    int64_t HeaderSize() const;
};

// The RIFF/WAVE header announcing dataSize bytes of sample data: the format chunk, the fact
// chunk of float samples, the sampler chunk of a loop (from its first frame to its last,
// inclusive), the data chunk's header. The data follows it directly, and nothing follows the
// data.
void WriteWaveHeader(OutputFile& out, const AudioFormat& format, int32_t dataSize, const WaveLayout& layout = {});

// Sets the header's sizes (and frame count) to dataSize bytes of sample data, for a file that
// ended before its planned size; false where the output cannot go back.
bool RewriteWaveSizes(OutputFile& out, const AudioFormat& format, const WaveLayout& layout, int32_t dataSize);

// Turns the sampler chunk into a JUNK chunk of the same size, which readers skip, for a file
// that ended before its loop did: nothing moves, and no loop points past the data. False
// where the output cannot go back.
bool BlankSamplerChunk(OutputFile& out, const WaveLayout& layout);
