/*
 * Reads a loop stream ahead into a ring that one thread fills and another empties without locking.
 * filled_ and taken_ only ever grow: their difference is what is ready, and each modulo capacity_
 * gives the slot to use next. Each side publishes its counter with release after touching the
 * frames, and the other reads it with acquire before relying on them. The constructor reads the
 * first frames itself and starts the filler only if the stream has more to give.
 */
#include "preview/PreparedSamples.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/PcmSamples.h"
#include "preview/ThreadPriority.h"

namespace {

// The filler reads in pieces of at most this share of the ring, so that the sink never finds
// it empty while a piece is on its way.
constexpr int64_t kPiecesPerRing = 8;
// A wake-up the taker's notice missed costs at most this.
constexpr auto kFillerNap = std::chrono::milliseconds(10);

}  // namespace

PreparedSamples::PreparedSamples(LoopStream stream, const FrameLayout& layout, int64_t aheadFrames, int64_t firstFrames)
    : stream_(std::move(stream)),
      encoding_(layout.Encoding),
      samplesPerFrame_(layout.Channels),
      streamFrame_(layout.FrameBytes()),
      deviceFrame_(int64_t{layout.Channels} * SampleBytes(DeviceEncoding(layout.Encoding))),
      capacity_(std::max<int64_t>(aheadFrames, kPiecesPerRing)),
      ring_(static_cast<size_t>(capacity_ * deviceFrame_)) {
    // At least one frame and at most a full ring. This read needs no synchronisation, as the
    // filler does not run yet.
    const int64_t first = std::clamp<int64_t>(firstFrames, 1, capacity_);
    const int64_t got = ReadInto(0, first);
    filled_.store(got, std::memory_order_release);
    if (got < first) {
        streamEnded_ = true;
        return;
    }
    filler_ = std::jthread([this](const std::stop_token& stop) { Fill(stop); });
}

PreparedSamples::~PreparedSamples() {
    filler_.request_stop();
    roomFreed_.notify_all();
}

// The caller keeps at + frames within the ring. Fewer frames than asked for means the stream is
// over, and both callers stop reading then.
int64_t PreparedSamples::ReadInto(int64_t at, int64_t frames) {
    char* into = ring_.data() + at * deviceFrame_;
    const bool convert = encoding_ != DeviceEncoding(encoding_);
    const auto wanted = static_cast<size_t>(frames * streamFrame_);
    if (convert) scratch_.resize(wanted);
    char* read = convert ? scratch_.data() : into;
    const size_t got = stream_.Read(read, wanted);
    const int64_t whole = static_cast<int64_t>(got) / streamFrame_;  // a frame cut by a read failure is dropped
    if (convert) ToDeviceEncoding(read, encoding_, static_cast<size_t>(whole * samplesPerFrame_), into);
    return whole;
}

void PreparedSamples::Fill(const std::stop_token& stop) {
    RaiseThreadPriority();
    // At least 1, because the constructor keeps capacity_ at 8 or more; with a piece of 0 the loop
    // would spin on empty reads.
    const int64_t piece = capacity_ / kPiecesPerRing;
    while (!stop.stop_requested()) {
        const int64_t filled = filled_.load(std::memory_order_relaxed);
        const int64_t room = capacity_ - (filled - taken_.load(std::memory_order_acquire));
        if (room < piece) {
            std::unique_lock lock(wakeMutex_);
            // Take notifies without holding the mutex, so its notice can fall between the check
            // and the sleep; the timeout covers that. Passing stop lets the destructor's request
            // end the wait at once.
            roomFreed_.wait_for(lock, stop, kFillerNap, [&] {
                return capacity_ - (filled - taken_.load(std::memory_order_acquire)) >= piece;
            });
            continue;
        }
        const int64_t at = filled % capacity_;
        // With a ring of 100 and a piece of 12, slot 96 gets 4 frames and the next round starts at
        // slot 0.
        const int64_t wanted = std::min({room, piece, capacity_ - at});  // never across the ring's end
        const int64_t got = ReadInto(at, wanted);
        // Stored before streamEnded_ is set; the other way round, Ended could report true while
        // the last frames were still untaken.
        filled_.store(filled + got, std::memory_order_release);
        if (got < wanted) {
            streamEnded_ = true;
            return;
        }
    }
}

int64_t PreparedSamples::Take(char* into, int64_t maxBytes) {
    const int64_t taken = taken_.load(std::memory_order_relaxed);
    const int64_t ready = filled_.load(std::memory_order_acquire) - taken;
    const int64_t frames = std::min(ready, maxBytes / deviceFrame_);
    if (frames <= 0) return 0;
    const int64_t at = taken % capacity_;
    // The ready frames may wrap: in a ring of 100, taking 30 from slot 90 copies 10 from the end,
    // then 20 from the start.
    const int64_t first = std::min(frames, capacity_ - at);
    std::memcpy(into, ring_.data() + at * deviceFrame_, static_cast<size_t>(first * deviceFrame_));
    std::memcpy(into + first * deviceFrame_, ring_.data(), static_cast<size_t>((frames - first) * deviceFrame_));
    taken_.store(taken + frames, std::memory_order_release);
    roomFreed_.notify_one();
    return frames * deviceFrame_;
}

bool PreparedSamples::Ended() const {
    return streamEnded_ && taken_.load(std::memory_order_acquire) == filled_.load(std::memory_order_acquire);
}

int64_t PreparedSamples::HeardAt(int64_t bufferedBytes) const {
    // Buffered bytes are in the device's encoding, the stream's position in its own, so the count
    // passes through frames: 1000 taken and 400 bytes buffered at 4 a frame put frame 900 at the
    // speaker.
    const int64_t heard = taken_.load(std::memory_order_acquire) - bufferedBytes / deviceFrame_;
    return stream_.InputPositionAt(std::max<int64_t>(heard, 0) * streamFrame_);
}
