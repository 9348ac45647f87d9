#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QAudioOutput>
#include <QMediaPlayer>

#include "PreviewPlayer.h"

// Plays previews through QtMultimedia. Loading is asynchronous there, so Open waits (with a
// bound) until the media layer says loaded or failed.
class QtPreviewPlayer final : public PreviewPlayer {
public:
    // Receives the file and the media layer's text (empty when it gave none) when an Open fails.
    using ErrorReport = std::function<void(const std::string& path, const std::string& text)>;

    explicit QtPreviewPlayer(ErrorReport reportError);

    PlayerMode Mode() override;
    void Stop() override;
    void Close() override;
    void SetFileName(const std::string& path) override { fileName_ = path; }
    bool Open() override;
    void Play() override;

private:
    bool Settled() const;

    ErrorReport reportError_;
    std::string fileName_;
    bool open_ = false;
    QAudioOutput audio_;  // declared first: the player lets go of it before it goes
    // A fresh media player for every Open: after a failed load the backend's player stays
    // broken, and it keeps reporting the old error for new sources.
    std::unique_ptr<QMediaPlayer> player_;
};
