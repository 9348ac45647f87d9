#pragma once

#include <string>

enum class PlayerMode { NotReady, Stopped, Playing, Paused, Open };

// Plays a test extraction at once and lets go of the file before the next extraction writes.
// Every call returns at once: a player never makes its caller wait on the sound system.
class PreviewPlayer {
public:
    virtual ~PreviewPlayer() = default;

    // The state as last known; NotReady while no file is open, Open while one is opening.
    virtual PlayerMode Mode() = 0;
    virtual void Stop() = 0;
    // Lets go of the device and the file; nothing happens when no file is open.
    virtual void Close() = 0;
    // The file that the next Open opens.
    virtual void SetFileName(const std::string& path) = 0;
    // Opens FileName ready to play from its start. False when it failed at once; a failure
    // found later is reported by the player itself, in the media layer's words.
    virtual bool Open() = 0;
    // Starts playback as soon as the file is open.
    virtual void Play() = 0;
};
