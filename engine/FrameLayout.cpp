/*
 * Converts between byte positions and frame numbers on a grid of equal frames.
 */
#include "engine/FrameLayout.h"

#include <algorithm>

#include "engine/Rounding.h"

int64_t FrameLayout::FramesIn(int64_t inputLength) const {
    return std::max<int64_t>(inputLength - Origin, 0) / FrameBytes();
}

// Rounds down, not toward zero: with Origin 2 and 4-byte frames, byte 1 gives frame -1, not 0.
int64_t FrameLayout::FrameOf(int64_t byte) const { return FloorDiv(byte - Origin, FrameBytes()); }

std::optional<FrameLayout> FrameLayoutFor(const AudioFormat& format, int64_t gridByte) {
    const SampleEncoding samples = format.Samples();
    if (format.Channels < 1 || SampleBytes(samples) != format.BytePerSample) return std::nullopt;
    FrameLayout layout{0, format.Channels, samples};
    // Leaves gridByte's remainder: byte 46 with 4-byte frames gives 46 - 11 * 4 = 2.
    layout.Origin = gridByte - FloorDiv(gridByte, layout.FrameBytes()) * layout.FrameBytes();
    return layout;
}
