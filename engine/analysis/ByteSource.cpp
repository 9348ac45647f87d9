/*
 * Copies stretches out of memory and walks a source block by block, cutting ranges to what the
 * source holds.
 */
#include "engine/analysis/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <vector>

size_t MemoryBytes::ReadAt(int64_t position, char* into, size_t size) const {
    if (position < 0 || position >= Size()) return 0;
    const size_t count = std::min(size, bytes_.size() - static_cast<size_t>(position));
    std::memcpy(into, bytes_.data() + position, count);
    return count;
}

AnalysisEnd ReadInBlocks(const ByteSource& source, int64_t from, int64_t to, int64_t unit, std::stop_token stop,
                         const std::function<void(int64_t position, std::span<const char> block)>& use) {
    from = std::clamp<int64_t>(from, 0, source.Size());
    to = std::clamp(to, from, source.Size());
    // As many whole units as fit the block limit, but at least one: 6-byte units give 174762 of
    // them, 1048572 bytes. unit must be above 0.
    const int64_t blockBytes = std::max<int64_t>(kReadBlockBytes / unit, 1) * unit;
    std::vector<char> block(static_cast<size_t>(std::min(blockBytes, to - from)));
    for (int64_t at = from; at < to; at += blockBytes) {
        if (stop.stop_requested()) return AnalysisEnd::Stopped;
        const auto size = static_cast<size_t>(std::min(blockBytes, to - at));
        if (source.ReadAt(at, block.data(), size) != size) return AnalysisEnd::ReadFailed;
        // The span shows the one buffer that the next block overwrites, so use must copy what it
        // wants to keep.
        use(at, std::span<const char>(block.data(), size));
    }
    return AnalysisEnd::Complete;
}
