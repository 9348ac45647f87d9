#include "preview/QtPreviewPlayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QThread>
#include <QUrl>

namespace {

// How long closing waits for the player's thread; one stuck in a sound server that never
// answers is left behind rather than holding up the exit.
constexpr unsigned long kJoinTimeoutMs = 3000;

}  // namespace

// The media player itself, on the player's thread. A fresh QMediaPlayer for every open:
// after a failed load the backend's player stays broken and keeps reporting the old error.
class QtPreviewPlayer::Engine final : public QObject {
public:
    Engine(std::atomic<PlayerMode>& mode, std::atomic<int64_t>& duration, std::function<void(QString, QString)> fail)
        : mode_(mode), duration_(duration), fail_(std::move(fail)) {}

    void OpenFile(const QString& path) {
        DropPlayer();
        loaded_ = false;
        playWanted_ = false;
        duration_ = 0;
        path_ = path;
        if (!audio_) audio_ = std::make_unique<QAudioOutput>();
        player_ = std::make_unique<QMediaPlayer>();
        player_->setAudioOutput(audio_.get());
        QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, [this](auto status) { Loaded(status); });
        QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, this, [this] { Failed(); });
        QObject::connect(player_.get(), &QMediaPlayer::playbackStateChanged, this, [this](auto) { FollowState(); });
        QObject::connect(player_.get(), &QMediaPlayer::durationChanged, this, [this](qint64 ms) { duration_ = ms; });
        mode_ = PlayerMode::Open;
        player_->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    }

    void PlayWhenLoaded() {
        playWanted_ = true;
        if (loaded_) player_->play();
    }

    void StopPlaying() {
        playWanted_ = false;
        if (player_) player_->stop();
    }

    void CloseFile() {
        playWanted_ = false;
        loaded_ = false;
        duration_ = 0;
        mode_ = PlayerMode::NotReady;
        DropPlayer();
    }

private:
    void DropPlayer() {
        if (!player_) return;
        player_->disconnect(this);
        player_->stop();
        player_->setSource(QUrl());  // an empty source makes the backend drop the file
        player_->setAudioOutput(nullptr);
        player_.release()->deleteLater();  // it may be in the middle of telling us something
    }

    void Loaded(QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia) return Failed();
        if (loaded_ || (status != QMediaPlayer::LoadedMedia && status != QMediaPlayer::BufferedMedia)) return;
        loaded_ = true;
        FollowState();
        if (playWanted_) player_->play();
    }

    void Failed() {
        if (!player_) return;
        const QString text = player_->errorString();
        CloseFile();
        fail_(path_, text);
    }

    void FollowState() {
        if (!loaded_) return;
        switch (player_->playbackState()) {
        case QMediaPlayer::PlayingState:
            mode_ = PlayerMode::Playing;
            break;
        case QMediaPlayer::PausedState:
            mode_ = PlayerMode::Paused;
            break;
        case QMediaPlayer::StoppedState:
            mode_ = PlayerMode::Stopped;
            break;
        }
    }

    std::atomic<PlayerMode>& mode_;
    std::atomic<int64_t>& duration_;
    std::function<void(QString, QString)> fail_;
    QString path_;
    std::unique_ptr<QAudioOutput> audio_;  // declared first: the player lets go of it before it goes
    std::unique_ptr<QMediaPlayer> player_;
    bool loaded_ = false;
    bool playWanted_ = false;
};

QtPreviewPlayer::QtPreviewPlayer(ErrorReport reportError)
    : reportError_(std::move(reportError)), thread_(new QThread) {
    engine_ = new Engine(mode_, duration_, [this](QString path, QString text) {
        QMetaObject::invokeMethod(
            &reporter_, [this, path, text] { reportError_(path.toStdString(), text.toStdString()); }, Qt::QueuedConnection);
    });
    engine_->moveToThread(thread_);
    QObject::connect(thread_, &QThread::finished, engine_, &QObject::deleteLater);
    thread_->start();
}

QtPreviewPlayer::~QtPreviewPlayer() {
    QMetaObject::invokeMethod(engine_, [engine = engine_] { engine->CloseFile(); }, Qt::QueuedConnection);
    thread_->quit();
    if (thread_->wait(kJoinTimeoutMs)) delete thread_;
}

void QtPreviewPlayer::Stop() {
    QMetaObject::invokeMethod(engine_, [engine = engine_] { engine->StopPlaying(); }, Qt::QueuedConnection);
}

void QtPreviewPlayer::Close() {
    if (mode_ == PlayerMode::NotReady) return;
    mode_ = PlayerMode::NotReady;
    QMetaObject::invokeMethod(engine_, [engine = engine_] { engine->CloseFile(); }, Qt::QueuedConnection);
}

bool QtPreviewPlayer::Open() {
    mode_ = PlayerMode::Open;
    QMetaObject::invokeMethod(engine_, [engine = engine_, path = QString::fromStdString(fileName_)] { engine->OpenFile(path); },
                              Qt::QueuedConnection);
    return true;
}

void QtPreviewPlayer::Play() {
    QMetaObject::invokeMethod(engine_, [engine = engine_] { engine->PlayWhenLoaded(); }, Qt::QueuedConnection);
}
