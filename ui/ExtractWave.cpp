#include "ExtractWave.h"

#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include "DecimalReading.h"
#include "LocalFiles.h"
#include "LoopedWave.h"
#include "TextCatalog.h"

namespace {

// Keeps the capture and test buttons disabled while it lives, so that they come back on every
// way out of a copy, an unexpected error included.
class ConvertButtonsOff {
public:
    explicit ConvertButtonsOff(Platform& platform) : platform_(platform) { SetConvertButtons(platform_, false); }
    ~ConvertButtonsOff() { SetConvertButtons(platform_, true); }
    ConvertButtonsOff(const ConvertButtonsOff&) = delete;
    ConvertButtonsOff& operator=(const ConvertButtonsOff&) = delete;

private:
    Platform& platform_;
};

void ReleasePreview(PreviewPlayer& player) {
    switch (player.Mode()) {
    case PlayerMode::NotReady:
        break;
    case PlayerMode::Playing:
        player.Stop();
        player.Close();
        break;
    default:
        player.Close();
        break;
    }
}

// Seconds as a message shows them: one decimal, dropped when it is zero.
std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    const std::string shown = text;
    return shown.ends_with(".0") ? shown.substr(0, shown.size() - 2) : shown;
}

void StartPreview(PreviewPlayer& player, const std::string& path) {
    player.SetFileName(path);
    if (player.Open()) player.Play();
}

ExtractJob JobFor(const ExtractRequest& request, const FormValues& values) {
    ExtractJob job;
    job.InputPath = request.InputPath;
    job.OutputPath = request.OutputPath;
    job.IntroStart = request.IntroStart;
    job.IntroEnd = request.IntroEnd;
    job.LoopStart = request.LoopStart;
    job.LoopEnd = request.LoopEnd;
    job.LoopCount = request.LoopCount;
    job.FadeBytes = request.Fade ? int64_t{ReadDecimal(values.Text(ControlId::FadeTime))} * values.Format.BytePerSec : 0;
    job.Format = values.Format;
    job.Encoding = values.Encoding();
    if (!request.Test) {  // a preview is a plain WAV file of its own few seconds
        job.Options.LoopChunk = values.Checked(ControlId::LoopInfo);
        job.Options.VorbisQuality = values.VorbisQuality;
        job.Options.TargetSeconds = values.TargetSeconds;
    }
    return job;
}

TextId WhyNoLoopInfo(LoopGap gap) {
    switch (gap) {
    case LoopGap::NoPasses:
        return TextId::LoopInfoNoPasses;
    case LoopGap::LoopTooShort:
        return TextId::LoopInfoTooShort;
    case LoopGap::NotWholeFrames:
        break;
    }
    return TextId::LoopInfoNotWholeFrames;
}

// The message of a refusal that concerns the output as a whole: its text, under "エラー".
std::optional<TextId> OutputRefusalText(Refusal refusal) {
    switch (refusal) {
    case Refusal::SameFile:
        return TextId::SameFile;
    case Refusal::TooLarge:
        return TextId::OutputTooLarge;
    case Refusal::WidthNotEncodable:
        return TextId::WidthNotEncodable;
    case Refusal::RateNotEncodable:
        return TextId::RateNotEncodable;
    case Refusal::NotWholeFrames:
        return TextId::NotWholeFrames;
    case Refusal::EncodingMismatch:
        return TextId::EncodingMismatch;
    default:
        return std::nullopt;
    }
}

void ShowRefusal(const JobRefusal& refusal, const ExtractRequest& request, Platform& platform) {
    if (const std::optional<TextId> text = OutputRefusalText(refusal.Reason)) {
        platform.MessageBox(Text(*text), Text(TextId::Error), {.Path = WholePath(request.OutputPath)});
        return;
    }
    const std::string& reason = refusal.SystemReason;
    switch (refusal.Reason) {
    case Refusal::InputOpenFailed:
        platform.MessageBox(Text(TextId::OpenFailed), request.InputPath,
                            {.Path = WholePath(request.InputPath), .Reason = reason});
        break;
    case Refusal::OutputCreateFailed:
        platform.MessageBox(Text(TextId::CannotCreateOutput), request.OutputPath,
                            {.Path = WholePath(request.OutputPath), .Reason = reason});
        break;
    case Refusal::NoOutputName:
        platform.MessageBox(Text(TextId::NoOutputName), Text(TextId::Error), {});
        break;
    case Refusal::BadIntroRange:
        platform.MessageBox(Text(TextId::BadPositions), "",
                            {.Note = Text(TextId::IntroBackwards, {std::to_string(request.IntroStart),
                                                                   std::to_string(request.IntroEnd)})});
        break;
    case Refusal::BadLoopRange:
        platform.MessageBox(Text(TextId::BadPositions), "",
                            {.Note = Text(TextId::LoopBackwards, {std::to_string(request.LoopStart),
                                                                  std::to_string(request.LoopEnd)})});
        break;
    default:  // told above
        break;
    }
}

std::string JobTextFor(const ExtractRequest& request, const FormValues& values) {
    if (request.Test) return Text(TextId::TestJob);
    return Text(TextId::JobNames, {values.Text(ControlId::LoadFromFile), values.Text(ControlId::SaveToFile)});
}

}  // namespace

void SetConvertButtons(Platform& platform, bool enabled) {
    for (ControlId id : {ControlId::Button1, ControlId::StartTest, ControlId::EndTest, ControlId::L_StartTest,
                         ControlId::L_EndTest, ControlId::L_Test}) {
        platform.SetEnabled(id, enabled);
    }
}

void ShowProgress(const FormValues& values, Platform& platform, int64_t bytesDone, int64_t dataSize) {
    const int64_t percent = dataSize > 0 ? 100 * bytesDone / dataSize : 100;
    platform.SetCaption(Text(TextId::ProgressCaption, {values.CaptText, std::to_string(percent), values.JobText}),
                        CaptionKind::Progress);
    platform.ProcessMessages();
}

ExtractOutcome ExtractWave(const ExtractRequest& request, FormValues& values, Platform& platform) {
    SamplePerSecChange(values);
    ReleasePreview(platform.Player());

    auto opened = OpenExtraction(JobFor(request, values));
    if (const JobRefusal* refusal = std::get_if<JobRefusal>(&opened)) {
        ShowRefusal(*refusal, request, platform);
        return ExtractOutcome::Refused;
    }
    OpenedExtraction& files = std::get<OpenedExtraction>(opened);
    values.JobText = JobTextFor(request, values);
    const int64_t dataSize = files.Plan.DataSize;
    // Why the loop asked for cannot be told in the file; empty when it can, or was not asked.
    const auto* loopGap = std::get_if<LoopGap>(&files.Plan.Loop);
    const std::string loopUntold =
        loopGap && !request.Test && values.Checked(ControlId::LoopInfo) ? Text(WhyNoLoopInfo(*loopGap)) : std::string();
    // Why the file is shorter than the length asked for; empty when it is not.
    const std::string shortOfTarget =
        files.Plan.ShortOfTarget
            ? Text(TextId::TargetLengthShort, {SecondsText(*values.TargetSeconds),
                                               SecondsText(static_cast<double>(dataSize) / files.Plan.Format.BytePerSec)})
            : std::string();
    std::optional<ConvertButtonsOff> buttonsOff(std::in_place, platform);
    const CopyControl control{
        .Progress = [&](int64_t bytesDone) { ShowProgress(values, platform, bytesDone, dataSize); },
        .KeepGoing = [&] { return values.KeepRunning; },
    };
    const WriteOutcome outcome = WriteLoopedWave(std::move(files), control);

    switch (outcome.Status) {
    case WriteStatus::WriteFailed:
        platform.SetCaption(Text(TextId::WriteFailed), CaptionKind::Plain);
        buttonsOff.reset();
        platform.MessageBox(Text(TextId::WriteFailed), request.OutputPath,
                            {.Path = WholePath(request.OutputPath), .Reason = outcome.SystemReason});
        return ExtractOutcome::WriteFailed;
    case WriteStatus::ReadFailed:
        platform.SetCaption(Text(TextId::ReadFailed), CaptionKind::Plain);
        buttonsOff.reset();
        platform.MessageBox(Text(TextId::ReadFailed), request.InputPath,
                            {.Path = WholePath(request.InputPath), .Reason = outcome.SystemReason});
        return ExtractOutcome::ReadFailed;
    case WriteStatus::CutShort:
        platform.SetCaption(Text(TextId::CutShort), CaptionKind::Warning);
        break;
    case WriteStatus::Stopped:
        platform.SetCaption(outcome.Discarded ? Text(TextId::StoppedEarlierFileLeft)
                                              : Text(TextId::StoppedFragmentKept, {request.OutputPath}),
                            CaptionKind::Warning);
        break;
    case WriteStatus::Complete:
        platform.SetCaption(Text(TextId::AppTitle), CaptionKind::Plain);
        break;
    }
    if (!shortOfTarget.empty() && outcome.Status == WriteStatus::Complete) {
        platform.SetCaption(shortOfTarget, CaptionKind::Warning);
    }
    // A discarded file left an earlier one, which is not this test's.
    if (request.Test && !outcome.Discarded) StartPreview(platform.Player(), request.OutputPath);
    buttonsOff.reset();
    if (!loopUntold.empty()) platform.MessageBox(Text(TextId::LoopInfoSkipped), request.OutputPath, {.Note = loopUntold});
    switch (outcome.Status) {
    case WriteStatus::CutShort:
        return ExtractOutcome::CutShort;
    case WriteStatus::Stopped:
        return ExtractOutcome::Stopped;
    default:
        return ExtractOutcome::Complete;
    }
}
