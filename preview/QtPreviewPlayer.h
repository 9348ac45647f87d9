#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QObject>

#include "engine/ExtractJob.h"
#include "engine/LoopStream.h"
#include "preview/PreviewPlayer.h"
#include "preview/QtLoopPlayer.h"

// Plays a preview WAV file through the loop player's sink: read ahead by a thread that does
// nothing else, fed to the sound server from a thread of its own, and heard to its last frame.
// A sound server that takes its time, or hangs, never holds up the window.
class QtPreviewPlayer final : public PreviewPlayer {
public:
    // Receives, on the thread that made the player, the file whose preview did not open or
    // could not be played (the sound server refused it).
    using ErrorReport = std::function<void(const std::string& path)>;

    explicit QtPreviewPlayer(ErrorReport reportError);

    PlayerMode Mode() override;
    void Stop() override;
    void Close() override;
    void SetFileName(const std::string& path) override { fileName_ = path; }
    // Reads the file's header at once and holds the file; one that is no WAV file the sink
    // can play is reported, and false.
    bool Open() override;
    void Play() override;

    // The length of the open file in milliseconds, from its header; 0 while none is open.
    int64_t DurationMs() const;

private:
    struct OpenPreview {
        std::string Path;
        ExtractJob Samples;  // the data chunk, as a job without a loop
        std::optional<LoopStream> Ready;  // opened, not yet played
        int64_t Frames = 0;
    };

    // Tells the window of path's failure once the caller has returned.
    void ReportLater(const std::string& path);
    // From the loop player: the sink refused the preview.
    void Failed();
    void CloseAndReport();

    std::string fileName_;
    ErrorReport reportError_;
    std::optional<OpenPreview> open_;
    QObject reporter_;   // lives on the caller's thread: failures are told there
    QtLoopPlayer sound_;  // last: it goes first, and tells nothing once the rest has gone
};
