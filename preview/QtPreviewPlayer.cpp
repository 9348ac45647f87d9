#include "QtPreviewPlayer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

namespace {

// Long enough for any backend to preroll a small WAV file, short enough that a media layer
// that never answers cannot hang the window.
constexpr int kOpenTimeoutMs = 10000;

}  // namespace

QtPreviewPlayer::QtPreviewPlayer(ErrorReport reportError) : reportError_(std::move(reportError)) {}

PlayerMode QtPreviewPlayer::Mode() {
    if (!open_) return PlayerMode::NotReady;
    switch (player_->playbackState()) {
    case QMediaPlayer::PlayingState:
        return PlayerMode::Playing;
    case QMediaPlayer::PausedState:
        return PlayerMode::Paused;
    case QMediaPlayer::StoppedState:
        break;
    }
    return PlayerMode::Stopped;
}

void QtPreviewPlayer::Stop() {
    if (open_) player_->stop();
}

void QtPreviewPlayer::Close() {
    if (!open_) return;
    player_->stop();
    player_->setSource(QUrl());  // an empty source makes the backend drop the file
    open_ = false;
}

bool QtPreviewPlayer::Settled() const {
    switch (player_->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::EndOfMedia:
    case QMediaPlayer::InvalidMedia:
        return true;
    default:
        return player_->error() != QMediaPlayer::NoError;
    }
}

bool QtPreviewPlayer::Open() {
    Close();
    player_ = std::make_unique<QMediaPlayer>();
    player_->setAudioOutput(&audio_);
    const QString path = QString::fromStdString(fileName_);
    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.start(kOpenTimeoutMs);
    player_->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    // Waits event by event rather than in a nested event loop, which would return at once
    // after the exit button has asked the application to quit. The user's clicks wait until
    // the file is open, so no handler runs in between.
    while (!Settled() && timeout.isActive()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }

    const auto status = player_->mediaStatus();
    if (player_->error() == QMediaPlayer::NoError &&
        (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia)) {
        open_ = true;
        return true;
    }
    const QString text = player_->errorString();
    player_->setSource(QUrl());
    reportError_(fileName_, text.toStdString());
    return false;
}

void QtPreviewPlayer::Play() {
    if (open_) player_->play();
}
