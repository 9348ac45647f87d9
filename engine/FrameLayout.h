#pragma once

#include <cstdint>
#include <optional>

#include "engine/AudioFormat.h"
#include "engine/PcmSamples.h"

// Where the frames of raw sound sit in an input: frame 0 begins at byte Origin, and each
// frame holds Channels samples of Encoding, one after the other. A partial frame at the
// input's end is no frame.
struct FrameLayout {
    int64_t Origin = 0;
    int32_t Channels = 1;
    SampleEncoding Encoding = SampleEncoding::S16LE;

    int64_t FrameBytes() const { return int64_t{Channels} * SampleBytes(Encoding); }
    // The whole frames an input of inputLength bytes holds.
    int64_t FramesIn(int64_t inputLength) const;
    int64_t ByteOf(int64_t frame) const { return Origin + frame * FrameBytes(); }
    // The frame that holds byte; negative before the origin.
    int64_t FrameOf(int64_t byte) const;

    bool operator==(const FrameLayout&) const = default;
};

// The layout of format's frames on the grid that passes through byte gridByte: the origin is
// the first frame boundary of that grid. None for a format without channels or whose width is
// not its encoding's.
std::optional<FrameLayout> FrameLayoutFor(const AudioFormat& format, int64_t gridByte);
