#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An Ogg Vorbis file as libvorbisfile reads it back.
struct DecodedVorbis {
    int Channels = 0;
    int64_t SampleRate = 0;
    int64_t TotalFrames = 0;  // from the last page's position
    std::vector<std::vector<float>> Samples;  // channel by channel, as decoded
    std::vector<std::string> Comments;        // NAME=value, in order
    int64_t SerialNumber = 0;
};

// None when the file does not open as Ogg Vorbis.
std::optional<DecodedVorbis> DecodeVorbis(const std::string& path);
