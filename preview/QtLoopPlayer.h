#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include <QThread>

#include "preview/LoopPlayer.h"

// Plays loop streams through QtMultimedia's audio sink on a thread of its own, which also
// reads the input: a sound server that takes its time never holds up the window. Commands are
// queued to that thread in order; the state and the playhead come back under a lock held only
// to copy them.
//
// The sink takes unsigned 8-bit, signed 16 and 32-bit and float samples, little-endian; the
// others are converted on their way (DeviceEncoding). Other widths fail.
class QtLoopPlayer final : public LoopPlayer {
public:
    QtLoopPlayer();
    ~QtLoopPlayer() override;
    QtLoopPlayer(const QtLoopPlayer&) = delete;
    QtLoopPlayer& operator=(const QtLoopPlayer&) = delete;

    void Play(LoopStream stream, const AudioFormat& format) override;
    void Stop() override;
    State CurrentState() const override;
    std::optional<int64_t> Playhead() const override;

private:
    class Engine;
    class StreamDevice;

    // Starts a new generation in state; what the thread tells of an older one is dropped.
    uint64_t Begin(State state);
    // From the thread: the state or the byte heard of generation.
    void Told(uint64_t generation, State state);
    void Heard(uint64_t generation, int64_t inputByte);

    mutable std::mutex mutex_;
    uint64_t generation_ = 0;  // every Play and Stop starts one
    State state_ = State::Stopped;
    std::optional<int64_t> playhead_;
    QThread thread_;
    Engine* engine_;  // lives on thread_, deleted there when it finishes
};
