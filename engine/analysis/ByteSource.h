#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>

#include "engine/analysis/AnalysisProgress.h"

// The bytes an analysis looks at, read where it asks for them, so that it holds no more of a
// large file than it needs: a stretch of a file (FileBytes) or of memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int64_t Size() const = 0;
    // Reads up to size bytes from position (0 is the first byte); fewer only past the end or
    // when the bytes cannot be read.
    virtual size_t ReadAt(int64_t position, char* into, size_t size) const = 0;
};

class MemoryBytes final : public ByteSource {
public:
    explicit MemoryBytes(std::span<const char> bytes) : bytes_(bytes) {}
    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
    size_t ReadAt(int64_t position, char* into, size_t size) const override;

private:
    std::span<const char> bytes_;
};

// Analyses read in blocks of this much at most, and look for the stop request between them.
inline constexpr int64_t kReadBlockBytes = int64_t{1} << 20;

// Hands the bytes from `from` to `to` (cut to the source) to use in blocks of whole units
// (a frame's bytes, say), in order, asking for the stop request before each. Complete,
// Stopped, or ReadFailed when the source gave fewer bytes than it holds.
AnalysisEnd ReadInBlocks(const ByteSource& source, int64_t from, int64_t to, int64_t unit, std::stop_token stop,
                         const std::function<void(int64_t position, std::span<const char> block)>& use);
