#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>

#include "preview/LoopPlayer.h"

class QThread;

// Plays loop streams through QtMultimedia's audio sink on a thread of its own, which also
// reads the input: a sound server that takes its time never holds up the window. Commands are
// queued to that thread in order; the state and the playhead come back under a lock held only
// to copy them.
//
// The sink takes unsigned 8-bit, signed 16 and 32-bit and float samples, little-endian; the
// others are converted on their way (DeviceEncoding). Other widths fail.
class QtLoopPlayer final : public LoopPlayer {
public:
    // onFailure, when given, is told on the thread that made the player each time a stream
    // fails, once the failure is known (CurrentState() is Failed then).
    explicit QtLoopPlayer(std::function<void()> onFailure = {});
    // Waits a moment for the thread to let go of the sink; one stuck in a sound server that
    // does not answer is left behind, and touches nothing of the player's when it wakes.
    ~QtLoopPlayer() override;
    QtLoopPlayer(const QtLoopPlayer&) = delete;
    QtLoopPlayer& operator=(const QtLoopPlayer&) = delete;

    void Play(LoopStream stream, const AudioFormat& format) override;
    void Stop() override;
    State CurrentState() const override;
    std::optional<int64_t> Playhead() const override;

    // True while the thread of a player that has gone is still stuck in the sound server.
    static bool ThreadLeftBehind();
    // Ends the process with code at once, when a thread is left behind: the exit-time cleanup
    // would tear the sound system down under that thread's feet, and abort. Returns otherwise.
    // Everything else must be written and closed by then.
    static void EndNowIfThreadLeftBehind(int code);

private:
    class Engine;
    class StreamDevice;
    class Status;

    std::shared_ptr<Status> status_;  // shared with the thread, which may outlive the player
    QObject failureNotice_;           // lives on the caller's thread: failures are told there
    QThread* thread_;                 // left to the end of the process if the sound server holds it fast
    Engine* engine_;                  // lives on thread_, deleted there when it finishes
};
