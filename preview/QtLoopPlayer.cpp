#include "preview/QtLoopPlayer.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include "engine/FrameLayout.h"
#include "engine/PcmSamples.h"
#include "preview/PreparedSamples.h"
#include "preview/ThreadPriority.h"

namespace {

// What the sink holds ahead of the speaker: the playhead's and Stop's delay, and the margin
// against a thread that a busy machine runs late.
constexpr qint64 kBufferMicroseconds = 250'000;
// What is read from the input ahead of the sink, so that a slow disk or a busy machine never
// leaves the sink without samples.
constexpr qint64 kAheadMicroseconds = 2'000'000;
constexpr int kPlayheadIntervalMs = 10;
// After the last sample was handed over, the sink's buffer plays out before it stops: its
// length, and this much beside for the server's own delay.
constexpr int kDrainMarginMs = 40;
// How long the player's end waits for its thread to let go of the sink. A sound server that
// does not answer holds that thread fast, and the window closes without it.
constexpr unsigned long kJoinTimeoutMs = 80;

std::atomic<int> gThreadsLeftBehind{0};

QAudioFormat::SampleFormat SinkSampleFormat(SampleEncoding device) {
    switch (device) {
    case SampleEncoding::U8:
        return QAudioFormat::UInt8;
    case SampleEncoding::S16LE:
        return QAudioFormat::Int16;
    case SampleEncoding::S32LE:
        return QAudioFormat::Int32;
    case SampleEncoding::F32LE:
        return QAudioFormat::Float;
    default:  // never a device's encoding
        break;
    }
    return QAudioFormat::Unknown;
}

}  // namespace

// The stream as the sink pulls it: whole frames, in the device's encoding, prepared ahead.
class QtLoopPlayer::StreamDevice final : public QIODevice {
public:
    StreamDevice(LoopStream stream, const FrameLayout& layout, int64_t aheadFrames, int64_t firstFrames)
        : samples_(std::move(stream), layout, aheadFrames, firstFrames) {}

    // True once the stream has given all it has: an intro without a loop, or a read failure.
    bool Ended() const { return samples_.Ended(); }

    // The input byte heard while the sink still holds buffered bytes of what it was handed.
    int64_t HeardAt(qint64 buffered) const { return samples_.HeardAt(buffered); }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return samples_.Ended(); }

protected:
    // Never waits: a frame not ready yet is silence the sink fills, not a stalled sink.
    qint64 readData(char* data, qint64 maxSize) override { return samples_.Take(data, maxSize); }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    PreparedSamples samples_;
};

// What the player and its thread share; the thread may outlive the player. Every Play and
// Stop starts a generation: what the thread tells of an older one is dropped.
class QtLoopPlayer::Status {
public:
    Status(QObject* failureNotice, std::function<void()> onFailure)
        : failureNotice_(failureNotice), onFailure_(std::move(onFailure)) {}

    uint64_t Begin(State state) {
        const std::lock_guard lock(mutex_);
        state_ = state;
        playhead_.reset();
        return ++generation_;
    }

    void Told(uint64_t generation, State state) {
        const std::lock_guard lock(mutex_);
        if (generation != generation_) return;
        state_ = state;
        playhead_.reset();
        if (state == State::Failed && failureNotice_ != nullptr && onFailure_) {
            QMetaObject::invokeMethod(failureNotice_, onFailure_, Qt::QueuedConnection);
        }
    }

    void Heard(uint64_t generation, int64_t inputByte) {
        const std::lock_guard lock(mutex_);
        if (generation == generation_) playhead_ = inputByte;
    }

    State Current() const {
        const std::lock_guard lock(mutex_);
        return state_;
    }

    std::optional<int64_t> Playhead() const {
        const std::lock_guard lock(mutex_);
        return state_ == State::Playing ? playhead_ : std::nullopt;
    }

    // The player is going: nothing is told to it any more.
    void PlayerGone() {
        const std::lock_guard lock(mutex_);
        failureNotice_ = nullptr;
    }

private:
    mutable std::mutex mutex_;
    uint64_t generation_ = 0;
    State state_ = State::Stopped;
    std::optional<int64_t> playhead_;
    QObject* failureNotice_;
    std::function<void()> onFailure_;
};

// The sink and the stream, on the player's thread.
class QtLoopPlayer::Engine final : public QObject {
public:
    explicit Engine(std::shared_ptr<Status> status)
        : status_(std::move(status)), playheadTimer_(new QTimer(this)), drainTimer_(new QTimer(this)) {
        playheadTimer_->setInterval(kPlayheadIntervalMs);
        connect(playheadTimer_, &QTimer::timeout, this,
                [this] { status_->Heard(generation_, device_->HeardAt(sink_->bufferSize() - sink_->bytesFree())); });
        drainTimer_->setSingleShot(true);
        drainTimer_->setTimerType(Qt::PreciseTimer);  // a coarse one may fire early, and cut the end
        connect(drainTimer_, &QTimer::timeout, this, [this] {
            status_->Told(generation_, State::Stopped);
            Halt();
        });
    }

    void Start(uint64_t generation, const std::shared_ptr<LoopStream>& stream, const AudioFormat& format) {
        Halt();
        generation_ = generation;
        const std::optional<FrameLayout> layout = FrameLayoutFor(format, 0);
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (!layout || format.SampleRate <= 0 || output.isNull()) return Fail();
        QAudioFormat sinkFormat;
        sinkFormat.setSampleRate(format.SampleRate);
        sinkFormat.setChannelCount(layout->Channels);
        sinkFormat.setSampleFormat(SinkSampleFormat(DeviceEncoding(layout->Encoding)));

        const auto framesIn = [&](qint64 microseconds) { return sinkFormat.framesForDuration(microseconds); };
        device_ = std::make_unique<StreamDevice>(std::move(*stream), *layout, framesIn(kAheadMicroseconds),
                                                 framesIn(kBufferMicroseconds));
        device_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);  // handed out is taken
        sink_ = std::make_unique<QAudioSink>(output, sinkFormat);
        sink_->setBufferSize(sinkFormat.bytesForDuration(kBufferMicroseconds));
        connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) { Follow(state); });
        sink_->start(device_.get());
        if (sink_->error() != QAudio::NoError) return Fail();
        playheadTimer_->start();
    }

    void Halt() {
        playheadTimer_->stop();
        drainTimer_->stop();
        if (sink_) {
            sink_->disconnect(this);
            sink_->stop();
        }
        sink_.reset();  // before the device it reads
        device_.reset();
    }

private:
    void Follow(QAudio::State state) {
        if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
            // Not the sink's end inside its own signal: once it has returned, if still this stream.
            QMetaObject::invokeMethod(
                this, [this, generation = generation_] { if (generation == generation_) Fail(); }, Qt::QueuedConnection);
            return;
        }
        // The end of a stream without a loop: what the sink still holds plays out first.
        if (state == QAudio::IdleState && device_->Ended() && !drainTimer_->isActive()) {
            const qint64 bufferMs = sink_->format().durationForBytes(sink_->bufferSize()) / 1000;
            drainTimer_->start(static_cast<int>(bufferMs) + kDrainMarginMs);
        }
    }

    void Fail() {
        status_->Told(generation_, State::Failed);
        Halt();
    }

    std::shared_ptr<Status> status_;
    QTimer* playheadTimer_;
    QTimer* drainTimer_;
    uint64_t generation_ = 0;
    std::unique_ptr<StreamDevice> device_;
    std::unique_ptr<QAudioSink> sink_;  // declared last: it goes before the device it reads
};

QtLoopPlayer::QtLoopPlayer(std::function<void()> onFailure)
    : status_(std::make_shared<Status>(&failureNotice_, std::move(onFailure))),
      thread_(new QThread),
      engine_(new Engine(status_)) {
    engine_->moveToThread(thread_);
    QObject::connect(thread_, &QThread::finished, engine_, &QObject::deleteLater);
    thread_->start();
    // The sink pulls on this thread's timer: it must run on time on a busy machine too.
    QMetaObject::invokeMethod(engine_, [] { RaiseThreadPriority(); }, Qt::QueuedConnection);
}

QtLoopPlayer::~QtLoopPlayer() {
    status_->PlayerGone();
    // The thread quits only once it has come to this, after every command before it: a sink
    // must never be left open for the thread's own end to tear down.
    QMetaObject::invokeMethod(
        engine_,
        [engine = engine_] {
            engine->Halt();
            engine->thread()->quit();
        },
        Qt::QueuedConnection);
    if (thread_->wait(kJoinTimeoutMs)) {
        delete thread_;
        return;
    }
    ++gThreadsLeftBehind;
    // Told by the thread itself, should the server wake up; the thread object stays behind.
    QObject::connect(thread_, &QThread::finished, [] { --gThreadsLeftBehind; });
}

bool QtLoopPlayer::ThreadLeftBehind() { return gThreadsLeftBehind.load() > 0; }

void QtLoopPlayer::EndNowIfThreadLeftBehind(int code) {
    if (!ThreadLeftBehind()) return;
    std::fflush(nullptr);
    std::_Exit(code);
}

void QtLoopPlayer::Play(LoopStream stream, const AudioFormat& format) {
    const uint64_t generation = status_->Begin(State::Playing);
    // Shared: a queued call copies what it carries.
    auto shared = std::make_shared<LoopStream>(std::move(stream));
    QMetaObject::invokeMethod(
        engine_, [engine = engine_, generation, shared, format] { engine->Start(generation, shared, format); },
        Qt::QueuedConnection);
}

void QtLoopPlayer::Stop() {
    status_->Begin(State::Stopped);
    QMetaObject::invokeMethod(engine_, [engine = engine_] { engine->Halt(); }, Qt::QueuedConnection);
}

LoopPlayer::State QtLoopPlayer::CurrentState() const { return status_->Current(); }

std::optional<int64_t> QtLoopPlayer::Playhead() const { return status_->Playhead(); }
