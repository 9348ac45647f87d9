#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QObject>

class QThread;

#include "preview/PreviewPlayer.h"

// Plays previews through QtMultimedia on a thread of its own: the media layer may take its
// time, or hang on a sound server that never answers, without ever holding up the window.
// Commands are queued to that thread in order; the state comes back through atomics.
class QtPreviewPlayer final : public PreviewPlayer {
public:
    // Receives, on the thread that made the player, the file and the media layer's text
    // (empty when it gave none) when an open fails.
    using ErrorReport = std::function<void(const std::string& path, const std::string& text)>;

    explicit QtPreviewPlayer(ErrorReport reportError);
    ~QtPreviewPlayer() override;
    QtPreviewPlayer(const QtPreviewPlayer&) = delete;
    QtPreviewPlayer& operator=(const QtPreviewPlayer&) = delete;

    PlayerMode Mode() override { return mode_.load(); }
    void Stop() override;
    void Close() override;
    void SetFileName(const std::string& path) override { fileName_ = path; }
    bool Open() override;
    void Play() override;

    // The length of the open file in milliseconds; 0 until the media layer knows it.
    int64_t DurationMs() const { return duration_.load(); }

private:
    class Engine;

    std::atomic<PlayerMode> mode_{PlayerMode::NotReady};
    std::atomic<int64_t> duration_{0};
    std::string fileName_;
    QObject reporter_;  // lives on the caller's thread: failures are told there
    ErrorReport reportError_;
    QThread* thread_;  // left to the end of the process if the sound system holds it fast
    Engine* engine_;   // deleted on thread_ when it finishes
};
