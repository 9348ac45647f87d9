#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

// Gathers raw PCM arriving in pieces of any size into blocks of whole frames, so that an
// encoder never sees a frame or a sample cut in two.
class FrameBlocks {
public:
    // Receives whole frames; false stops the gathering for good.
    using Deliver = std::function<bool(std::span<const char> wholeFrames)>;

    FrameBlocks(size_t frameBytes, size_t framesPerBlock, Deliver deliver);

    // Delivers every block that fills; false once a delivery failed, now or before.
    bool Add(std::span<const char> pcm);
    // Delivers the whole frames still held; the bytes of an incomplete last frame are dropped.
    bool Flush();

private:
    size_t frameBytes_;
    std::vector<char> block_;
    size_t used_ = 0;
    bool failed_ = false;
    Deliver deliver_;
};
