/*
 * Reads into buffers that each call reuses, so a returned span holds only until the next Read.
 */
#include "engine/FrameReader.h"

std::span<const int16_t> FrameReader::Read(int64_t first, int64_t count) {
    const auto frameBytes = static_cast<size_t>(layout_.FrameBytes());
    bytes_.resize(static_cast<size_t>(count) * frameBytes);
    // The division drops a partial frame: 10 bytes of 4-byte frames give 2.
    const size_t got = input_.ReadAt(layout_.ByteOf(first), bytes_.data(), bytes_.size()) / frameBytes;
    levels_.resize(got * static_cast<size_t>(layout_.Channels));
    DecodeLevels(bytes_.data(), layout_.Encoding, levels_);
    return levels_;
}
