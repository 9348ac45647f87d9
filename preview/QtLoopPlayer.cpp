#include "QtLoopPlayer.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include "FrameLayout.h"
#include "PcmSamples.h"

namespace {

// What the sink holds ahead of the speaker: the playhead's and Stop's delay, and the margin
// against a late thread.
constexpr qint64 kBufferMicroseconds = 100'000;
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

// The stream as the sink pulls it: whole frames, in the device's encoding.
class QtLoopPlayer::StreamDevice final : public QIODevice {
public:
    StreamDevice(LoopStream stream, const FrameLayout& layout)
        : stream_(std::move(stream)),
          encoding_(layout.Encoding),
          samplesPerFrame_(layout.Channels),
          streamFrame_(layout.FrameBytes()),
          deviceFrame_(int64_t{layout.Channels} * SampleBytes(DeviceEncoding(layout.Encoding))) {}

    // True once the stream has given all it has: an intro without a loop, or a read failure.
    bool Ended() const { return ended_; }

    // The input byte heard while the sink still holds buffered bytes of what it was handed.
    int64_t HeardAt(qint64 buffered) const {
        const int64_t behind = buffered / deviceFrame_ * streamFrame_;
        return stream_.InputPositionAt(std::max<int64_t>(stream_.Handed() - behind, 0));
    }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return ended_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const int64_t frames = maxSize / deviceFrame_;
        if (ended_ || frames == 0) return 0;
        const auto wanted = static_cast<size_t>(frames * streamFrame_);
        const bool convert = encoding_ != DeviceEncoding(encoding_);
        if (convert) scratch_.resize(wanted);
        char* into = convert ? scratch_.data() : data;
        const size_t got = stream_.Read(into, wanted);
        ended_ = got < wanted;
        const auto whole = static_cast<int64_t>(got) / streamFrame_;  // a frame cut by a read failure is dropped
        if (convert) ToDeviceEncoding(into, encoding_, static_cast<size_t>(whole * samplesPerFrame_), data);
        return whole * deviceFrame_;
    }

    qint64 writeData(const char*, qint64) override { return -1; }

private:
    LoopStream stream_;
    SampleEncoding encoding_;
    int64_t samplesPerFrame_;
    int64_t streamFrame_;
    int64_t deviceFrame_;
    std::vector<char> scratch_;
    bool ended_ = false;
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

        device_ = std::make_unique<StreamDevice>(std::move(*stream), *layout);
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
