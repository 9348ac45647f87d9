#pragma once

#include <string>

enum class PlayerMode { NotReady, Stopped, Playing, Paused, Open };

// Plays a test extraction at once and lets go of the file before the next extraction writes.
class PreviewPlayer {
public:
    virtual ~PreviewPlayer() = default;

    // The state of the open device; NotReady while no file is open.
    virtual PlayerMode Mode() = 0;
    // Playback has stopped when it returns.
    virtual void Stop() = 0;
    // Releases the device and the file; nothing happens when no file is open.
    virtual void Close() = 0;
    // The file that the next Open opens.
    virtual void SetFileName(const std::string& path) = 0;
    // Opens FileName ready to play from its start; on failure the player reports the
    // media layer's text itself and answers false.
    virtual bool Open() = 0;
    // Starts playback and returns at once.
    virtual void Play() = 0;
};
