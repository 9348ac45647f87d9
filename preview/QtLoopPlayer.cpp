#include "preview/QtLoopPlayer.h"

#include <memory>

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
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

// The sink and the stream, on the player's thread.
class QtLoopPlayer::Engine final : public QObject {
public:
    explicit Engine(QtLoopPlayer& owner) : owner_(owner), playheadTimer_(new QTimer(this)), drainTimer_(new QTimer(this)) {
        playheadTimer_->setInterval(kPlayheadIntervalMs);
        connect(playheadTimer_, &QTimer::timeout, this,
                [this] { owner_.Heard(generation_, device_->HeardAt(sink_->bufferSize() - sink_->bytesFree())); });
        drainTimer_->setSingleShot(true);
        connect(drainTimer_, &QTimer::timeout, this, [this] {
            owner_.Told(generation_, State::Stopped);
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
            drainTimer_->start(static_cast<int>(sink_->format().durationForBytes(sink_->bufferSize()) / 1000));
        }
    }

    void Fail() {
        owner_.Told(generation_, State::Failed);
        Halt();
    }

    QtLoopPlayer& owner_;
    QTimer* playheadTimer_;
    QTimer* drainTimer_;
    uint64_t generation_ = 0;
    std::unique_ptr<StreamDevice> device_;
    std::unique_ptr<QAudioSink> sink_;  // declared last: it goes before the device it reads
};

QtLoopPlayer::QtLoopPlayer() : engine_(new Engine(*this)) {
    engine_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, engine_, &QObject::deleteLater);
    thread_.start();
    // The sink pulls on this thread's timer: it must run on time on a busy machine too.
    QMetaObject::invokeMethod(engine_, [] { RaiseThreadPriority(); }, Qt::QueuedConnection);
}

QtLoopPlayer::~QtLoopPlayer() {
    QMetaObject::invokeMethod(engine_, [engine = engine_] { engine->Halt(); }, Qt::QueuedConnection);
    thread_.quit();
    thread_.wait();
}

void QtLoopPlayer::Play(LoopStream stream, const AudioFormat& format) {
    const uint64_t generation = Begin(State::Playing);
    // Shared: a queued call copies what it carries.
    auto shared = std::make_shared<LoopStream>(std::move(stream));
    QMetaObject::invokeMethod(
        engine_, [engine = engine_, generation, shared, format] { engine->Start(generation, shared, format); },
        Qt::QueuedConnection);
}

void QtLoopPlayer::Stop() {
    Begin(State::Stopped);
    QMetaObject::invokeMethod(engine_, [engine = engine_] { engine->Halt(); }, Qt::QueuedConnection);
}

LoopPlayer::State QtLoopPlayer::CurrentState() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

std::optional<int64_t> QtLoopPlayer::Playhead() const {
    const std::lock_guard lock(mutex_);
    return state_ == State::Playing ? playhead_ : std::nullopt;
}

uint64_t QtLoopPlayer::Begin(State state) {
    const std::lock_guard lock(mutex_);
    state_ = state;
    playhead_.reset();
    return ++generation_;
}

void QtLoopPlayer::Told(uint64_t generation, State state) {
    const std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    state_ = state;
    playhead_.reset();
}

void QtLoopPlayer::Heard(uint64_t generation, int64_t inputByte) {
    const std::lock_guard lock(mutex_);
    if (generation == generation_) playhead_ = inputByte;
}
