/*
 * Presents a job's intro and its endlessly repeated loop as one run of bytes read from the input.
 * Open fixes both byte ranges and the starting offset; At maps an offset in that run to an input
 * position, and Read and InputPositionAt both go through it. Read alone advances handed_, so
 * asking for a position leaves the stream where it is.
 */
#include "engine/LoopStream.h"

#include <algorithm>

namespace {

// The bytes of [start, end) that an input of length bytes holds from start on.
int64_t Available(int64_t start, int64_t end, int64_t length) {
    if (start < 0) return 0;
    // The clamp needs end not to lie before start, which Open checks first. Bytes 100 to 300 of a
    // 250-byte input give 150.
    return std::clamp<int64_t>(std::min(end, length) - start, 0, end - start);
}

}  // namespace

std::variant<LoopStream, JobRefusal> LoopStream::Open(const ExtractJob& job, std::optional<int64_t> leadInFrames) {
    LoopStream stream;
    stream.input_ = InputFile::Open(job.InputPath);
    if (!stream.input_.IsOpen()) return JobRefusal{Refusal::InputOpenFailed, stream.input_.FailureReason()};
    const int64_t length = stream.input_.Length();
    const ResolvedPositions p = ResolvePositions(job, length);
    if (p.IntroEnd < p.IntroStart) return JobRefusal{Refusal::BadIntroRange, {}};
    if (p.LoopEnd < p.LoopStart) return JobRefusal{Refusal::BadLoopRange, {}};

    stream.introStart_ = p.IntroStart;
    stream.introBytes_ = Available(p.IntroStart, p.IntroEnd, length);
    const bool introCut = stream.introBytes_ < p.IntroEnd - p.IntroStart;
    stream.loopStart_ = p.LoopStart;
    // With a cut intro the loop stays empty, so At reports the end right after the intro.
    stream.loopBytes_ = introCut ? 0 : Available(p.LoopStart, p.LoopEnd, length);
    if (leadInFrames) {
        const int64_t frameBytes = job.Format.FrameBytes();
        const int64_t firstPassEnd = stream.introBytes_ + stream.loopBytes_;
        // Clamping the frame count before multiplying keeps a huge lead-in from overflowing. With
        // 1000 intro bytes, 4000 loop bytes and 4-byte frames, 500 frames start the stream at
        // offset 3000.
        const int64_t leadIn = std::clamp<int64_t>(*leadInFrames, 0, firstPassEnd) * std::max<int64_t>(frameBytes, 0);
        stream.startOffset_ = firstPassEnd - std::min(leadIn, firstPassEnd);
    }
    return stream;
}

LoopStream::Stretch LoopStream::At(int64_t played) const {
    if (played < introBytes_) return {introStart_ + played, introBytes_ - played};
    if (loopBytes_ == 0) return {introStart_ + introBytes_, 0};
    // With a 100-byte intro and a 40-byte loop, 190 played bytes stand 10 bytes into a pass, with
    // 30 left.
    const int64_t intoPass = (played - introBytes_) % loopBytes_;
    return {loopStart_ + intoPass, loopBytes_ - intoPass};
}

size_t LoopStream::Read(char* into, size_t size) {
    size_t done = 0;
    while (done < size) {
        const Stretch here = At(startOffset_ + handed_);
        if (here.Left == 0) break;
        // One read stays inside one stretch, because the input bytes are contiguous only up to the
        // wrap.
        const auto wanted = static_cast<size_t>(std::min<int64_t>(here.Left, static_cast<int64_t>(size - done)));
        const size_t got = input_.ReadAt(here.From, into + done, wanted);
        done += got;
        handed_ += static_cast<int64_t>(got);
        if (got < wanted) break;
    }
    return done;
}

int64_t LoopStream::InputPositionAt(int64_t streamOffset) const { return At(startOffset_ + streamOffset).From; }
