#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/FrameLayout.h"
#include "engine/LoopStream.h"

// A loop stream read ahead, in the sound device's encoding, by a thread of its own: the sound
// system's callback only copies what is ready and never waits on the disk, a conversion or a
// lock. One thread takes (the sink's), one fills (our own); whole frames only.
class PreparedSamples {
public:
    // Starts reading stream ahead, up to aheadFrames frames; returns once the first
    // firstFrames (or the whole stream, if shorter) are ready, so that playback starts full.
    PreparedSamples(LoopStream stream, const FrameLayout& layout, int64_t aheadFrames, int64_t firstFrames);
    ~PreparedSamples();
    PreparedSamples(const PreparedSamples&) = delete;
    PreparedSamples& operator=(const PreparedSamples&) = delete;

    // Copies up to maxBytes of ready whole frames into `into`; 0 when none are ready yet or the
    // stream has ended. Never blocks.
    int64_t Take(char* into, int64_t maxBytes);
    // True once the stream has given all it has and every frame of it was taken.
    bool Ended() const;
    // The input byte heard while the sink still holds bufferedBytes of what it took.
    int64_t HeardAt(int64_t bufferedBytes) const;
    int64_t DeviceFrameBytes() const { return deviceFrame_; }

private:
    void Fill(const std::stop_token& stop);
    // Reads up to frames frames from the stream into the ring at slot `at`; returns frames got.
    int64_t ReadInto(int64_t at, int64_t frames);

    LoopStream stream_;
    SampleEncoding encoding_;
    int64_t samplesPerFrame_;
    int64_t streamFrame_;
    int64_t deviceFrame_;
    int64_t capacity_;                // frames the ring holds
    std::vector<char> ring_;          // capacity_ device frames
    std::vector<char> scratch_;       // stream bytes on their way to the device's encoding
    std::atomic<int64_t> filled_{0};  // frames put in since the start; written by the filler only
    std::atomic<int64_t> taken_{0};   // frames taken since the start; written by the taker only
    std::atomic<bool> streamEnded_{false};
    std::mutex wakeMutex_;  // only to sleep on: the ring itself is never locked
    std::condition_variable_any roomFreed_;
    std::jthread filler_;  // last: it stops and joins before the rest goes
};
