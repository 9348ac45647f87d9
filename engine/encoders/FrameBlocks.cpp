/*
 * Copies pieces into one fixed block and delivers it when it is full, or its whole frames on
 * Flush. failed_ stays set after a refused delivery, and nothing is delivered from then on.
 */
#include "engine/encoders/FrameBlocks.h"

#include <algorithm>
#include <cstring>
#include <utility>

FrameBlocks::FrameBlocks(size_t frameBytes, size_t framesPerBlock, Deliver deliver)
    : frameBytes_(frameBytes), block_(frameBytes * framesPerBlock), deliver_(std::move(deliver)) {}

bool FrameBlocks::Add(std::span<const char> pcm) {
    while (!pcm.empty() && !failed_) {
        const size_t n = std::min(block_.size() - used_, pcm.size());
        std::memcpy(block_.data() + used_, pcm.data(), n);
        used_ += n;
        pcm = pcm.subspan(n);
        if (used_ == block_.size()) {
            used_ = 0;
            failed_ = !deliver_(block_);
        }
    }
    return !failed_;
}

bool FrameBlocks::Flush() {
    // With 4-byte frames and 10 bytes held, 8 go out and 2 are dropped.
    const size_t whole = used_ - used_ % frameBytes_;
    used_ = 0;
    if (whole > 0 && !failed_) failed_ = !deliver_(std::span<const char>(block_).first(whole));
    return !failed_;
}
