#include "engine/Containers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "engine/EncodedSink.h"
#include "engine/WaveFile.h"
#include "engine/WaveSink.h"

namespace {

// FLAC's stream header counts the frames in 36 bits; a longer stream would claim a wrong
// length. Ogg Vorbis counts them in 64-bit granule positions, which no file here comes near.
constexpr int64_t kMaxFlacFrames = (int64_t{1} << 36) - 1;

// WAV first: an extension no row has gets it.
constexpr std::array kContainers{
    ContainerRow{Container::Wav, ".wav", nullptr, kMaxWaveDataSize, kUnbounded, MakeWaveSink},
    ContainerRow{Container::Flac, ".flac", CheckFlacFormat, kUnbounded, kMaxFlacFrames, MakeFlacSink},
    ContainerRow{Container::OggVorbis, ".ogg", CheckVorbisFormat, kUnbounded, kUnbounded, MakeVorbisSink},
};

}  // namespace

bool ContainerRow::Holds(int64_t dataSize, int64_t frameBytes) const {
    if (dataSize > MaxDataBytes) return false;
    return frameBytes <= 0 || dataSize / frameBytes <= MaxFrames;
}

std::span<const ContainerRow> Containers() { return kContainers; }

const ContainerRow& RowOf(Container kind) {
    const auto row = std::find_if(kContainers.begin(), kContainers.end(),
                                  [kind](const ContainerRow& r) { return r.Kind == kind; });
    if (row == kContainers.end()) throw std::logic_error("a container without a row");
    return *row;
}

Container ContainerFor(const std::string& outputPath) {
    std::string extension = std::filesystem::path(outputPath).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto row = std::find_if(kContainers.begin(), kContainers.end(),
                                  [&extension](const ContainerRow& r) { return r.Extension == extension; });
    return row == kContainers.end() ? kContainers.front().Kind : row->Kind;
}
