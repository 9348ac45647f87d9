#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/FileStreams.h"
#include "engine/FrameLayout.h"

// Reads frames of an input with positioned reads and decodes them to levels (SampleLevel).
class FrameReader {
public:
    FrameReader(const InputFile& input, const FrameLayout& layout) : input_(input), layout_(layout) {}

    // The levels of frames [first, first + count), interleaved; fewer frames where the input
    // ends or cannot be read.
    std::span<const int16_t> Read(int64_t first, int64_t count);

private:
    const InputFile& input_;
    FrameLayout layout_;
    std::vector<char> bytes_;
    std::vector<int16_t> levels_;
};
