#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A FLAC file as libFLAC's own stream decoder reads it back, its MD5 checked.
struct DecodedFlac {
    uint32_t SampleRate = 0;
    uint32_t Channels = 0;
    uint32_t BitsPerSample = 0;
    uint64_t TotalFrames = 0;      // as the stream header says
    std::vector<int32_t> Samples;  // interleaved, signed
    std::vector<std::string> Comments;  // NAME=value, in order
};

// None when the file does not decode, or its samples do not match their MD5.
std::optional<DecodedFlac> DecodeFlacFile(const std::string& path);
