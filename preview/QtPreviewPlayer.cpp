#include "preview/QtPreviewPlayer.h"

#include <cstdint>
#include <variant>

#include "engine/LoopTagReading.h"

namespace {

// The file's samples as a job that plays them once from the data chunk's start; none for
// what is no WAV file of frames the sink can take.
std::optional<ExtractJob> WaveSamples(const std::string& path) {
    const LoopReading reading = ReadSoundFileLoop(path);
    if (!reading.File || reading.File->Container != SoundContainer::Wave) return std::nullopt;
    const SoundFileLoop& file = *reading.File;
    if (file.BitsPerSample <= 0 || file.BitsPerSample % 8 != 0 || file.Channels <= 0 || file.Channels > INT16_MAX ||
        file.SampleRate <= 0 || file.SampleRate > INT32_MAX) {
        return std::nullopt;
    }
    ExtractJob job;
    job.InputPath = path;
    const int bytes = file.BitsPerSample / 8;
    job.Format.SampleRate = static_cast<int32_t>(file.SampleRate);
    job.Format.Channels = static_cast<int16_t>(file.Channels);
    job.Format.BytePerSample = static_cast<int16_t>(bytes);
    job.Format.BytePerSec = static_cast<int32_t>(file.SampleRate * file.Channels * bytes);
    job.Format.Encoding = file.FloatSamples ? std::optional(SampleEncoding::F32LE) : std::nullopt;
    if (job.Format.Samples() == SampleEncoding::F32LE && bytes != 4) return std::nullopt;
    job.IntroStart = file.DataOffset;
    job.IntroEnd = file.DataOffset + file.LengthFrames * job.Format.FrameBytes();
    return job;
}

std::optional<LoopStream> Opened(const ExtractJob& samples) {
    auto stream = LoopStream::Open(samples);
    if (!std::holds_alternative<LoopStream>(stream)) return std::nullopt;
    return std::get<LoopStream>(std::move(stream));
}

}  // namespace

QtPreviewPlayer::QtPreviewPlayer(ErrorReport reportError)
    : reportError_(std::move(reportError)), sound_([this] { Failed(); }) {}

PlayerMode QtPreviewPlayer::Mode() {
    if (!open_) return PlayerMode::NotReady;
    switch (sound_.CurrentState()) {
    case LoopPlayer::State::Playing:
        return PlayerMode::Playing;
    case LoopPlayer::State::Failed:  // told to the window, and closed, in a moment
        return PlayerMode::NotReady;
    case LoopPlayer::State::Stopped:
        break;
    }
    return PlayerMode::Stopped;
}

void QtPreviewPlayer::Stop() { sound_.Stop(); }

void QtPreviewPlayer::Close() {
    if (!open_) return;
    sound_.Stop();  // its thread lets go of the file
    open_.reset();
}

bool QtPreviewPlayer::Open() {
    Close();
    const std::optional<ExtractJob> samples = WaveSamples(fileName_);
    std::optional<LoopStream> stream = samples ? Opened(*samples) : std::nullopt;
    if (!stream) {
        ReportLater(fileName_);
        return false;
    }
    const int64_t frameBytes = samples->Format.FrameBytes();
    open_ = OpenPreview{fileName_, *samples, std::move(stream), (samples->IntroEnd - samples->IntroStart) / frameBytes};
    return true;
}

void QtPreviewPlayer::Play() {
    if (!open_ || open_->Frames == 0) return;  // nothing to hear
    if (!open_->Ready) open_->Ready = Opened(open_->Samples);  // played before: from its start again
    if (!open_->Ready) return CloseAndReport();
    sound_.Play(std::move(*open_->Ready), open_->Samples.Format);
    open_->Ready.reset();
}

int64_t QtPreviewPlayer::DurationMs() const {
    return open_ ? open_->Frames * 1000 / open_->Samples.Format.SampleRate : 0;
}

void QtPreviewPlayer::ReportLater(const std::string& path) {
    QMetaObject::invokeMethod(&reporter_, [this, path] { reportError_(path); }, Qt::QueuedConnection);
}

void QtPreviewPlayer::Failed() {
    // Only if what failed is still what plays: a newer Open or Stop has moved on from it.
    if (open_ && sound_.CurrentState() == LoopPlayer::State::Failed) CloseAndReport();
}

void QtPreviewPlayer::CloseAndReport() {
    const std::string path = open_->Path;
    Close();
    reportError_(path);
}
