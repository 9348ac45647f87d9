#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/encoders/EncodedOutput.h"

class DataSink;
class OutputFile;
struct ExtractionPlan;

// What kind of file a job writes, chosen by the output's extension.
enum class Container { Wav, Flac, OggVorbis };

inline constexpr int64_t kUnbounded = std::numeric_limits<int64_t>::max();

// Everything that differs between containers, in one row each: adding a container is a row
// and a sink.
struct ContainerRow {
    Container Kind;
    std::string_view Extension;  // lower case, with its dot
    // The samples and rates its encoder takes; null for a container that holds the bytes as
    // they come, of any width and rate.
    std::optional<EncoderRefusal> (*CheckFormat)(const EncoderFormat& format);
    // The most data bytes its header can announce, and the most frames it can count.
    int64_t MaxDataBytes;
    int64_t MaxFrames;
    // Writes the file of a plan to out: the header, if any, at once, the data as it comes.
    std::unique_ptr<DataSink> (*MakeSink)(OutputFile& out, const ExtractionPlan& plan);

    // Whether dataSize bytes in frames of frameBytes fit the container's counts.
    bool Holds(int64_t dataSize, int64_t frameBytes) const;
};

// Every container; the first is the one an unknown extension gets.
std::span<const ContainerRow> Containers();

const ContainerRow& RowOf(Container kind);

// The container an output path asks for by its extension, in any case: .flac and .ogg are
// encoded, anything else is WAV.
Container ContainerFor(const std::string& outputPath);
