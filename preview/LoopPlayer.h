#pragma once

#include <cstdint>
#include <optional>

#include "engine/AudioFormat.h"
#include "engine/LoopStream.h"

// Plays a loop stream until told to stop, for the seam editor. Every call returns at once: a
// player never makes its caller wait on the sound system.
class LoopPlayer {
public:
    enum class State {
        Stopped,  // also once a stream without a loop has played to its end
        Playing,
        Failed,   // the sound system refused the format or broke down
    };

    virtual ~LoopPlayer() = default;

    // Plays stream from where it stands, its samples in format (with their encoding);
    // whatever played before stops.
    virtual void Play(LoopStream stream, const AudioFormat& format) = 0;
    virtual void Stop() = 0;
    virtual State CurrentState() const = 0;
    // The input byte being heard now; none unless playing.
    virtual std::optional<int64_t> Playhead() const = 0;
};
