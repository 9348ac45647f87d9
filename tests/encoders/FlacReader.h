#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/PcmSamples.h"

// Reading FLAC files back with tools of their own: the command-line decoder for the samples,
// libFLAC's metadata reader for the stream header and the comments.

// The samples `flac -d` decodes, as raw little-endian bytes: 8-bit unsigned as a WAV holds
// them, wider widths signed. None when the decoder fails (it checks the stream's MD5 too).
std::optional<std::vector<char>> DecodeFlac(const std::string& path, SampleEncoding encoding);

struct FlacStreamInfo {
    uint32_t SampleRate = 0;
    uint32_t Channels = 0;
    uint32_t BitsPerSample = 0;
    uint64_t TotalFrames = 0;
};
std::optional<FlacStreamInfo> ReadFlacStreamInfo(const std::string& path);

// Every comment of the file as NAME=value, in order.
std::vector<std::string> FlacComments(const std::string& path);
