#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "engine/ExtractionFiles.h"

// What a looped file sounds like, without end: the job's intro once, then its loop again and
// again, each byte taken as the extraction takes it. An intro cut by the input's end ends the
// stream there; a loop cut by it loops the bytes it has. The job's output, loop count and fade
// play no part.
class LoopStream {
public:
    // Opens the job's input. The stream starts at the intro, or leadInFrames frames (channels
    // times bytes per sample each) before the end of the first loop pass, but never before the
    // intro. Refused for an input that does not open or a range that ends before it starts.
    static std::variant<LoopStream, JobRefusal> Open(const ExtractJob& job,
                                                     std::optional<int64_t> leadInFrames = std::nullopt);

    // Hands out up to size bytes; fewer only where the stream ends (no loop to play) or the
    // input cannot be read.
    size_t Read(char* into, size_t size);
    // Bytes handed out so far.
    int64_t Handed() const { return handed_; }
    // The input byte that the stream's byte at streamOffset (counted from where it started)
    // comes from; past the end of a stream that ends, the end of what it played.
    int64_t InputPositionAt(int64_t streamOffset) const;

private:
    struct Stretch {
        int64_t From;  // input byte
        int64_t Left;  // bytes before the stream wraps or ends; 0 when it has ended
    };

    LoopStream() = default;
    // Where the stream stands after played bytes of the intro-then-loops sequence.
    Stretch At(int64_t played) const;

    InputFile input_;
    int64_t introStart_ = 0;
    int64_t introBytes_ = 0;
    int64_t loopStart_ = 0;
    int64_t loopBytes_ = 0;  // 0 when nothing loops
    int64_t startOffset_ = 0;
    int64_t handed_ = 0;
};
