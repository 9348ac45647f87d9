/*
 * Carries out one extraction job for the window: opens it, copies it with progress and stop
 * callbacks, and reports the result in the caption or in message boxes. ExtractWave is the entry
 * and hands split jobs to ExtractParts, which takes the same course for several files. Both copy
 * what later messages need out of the opened job before moving it into the writer. The copy runs
 * inside the call, and window messages are handled from its progress reports, so
 * values.KeepRunning can change while it goes on.
 */
#include "ui/ExtractWave.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "ui/LocalFiles.h"
#include "engine/LoopedWave.h"
#include "engine/SplitParts.h"
#include "ui/RefusalWords.h"
#include "ui/TextCatalog.h"
#include "ui/WriteSidecars.h"

namespace {

// Keeps the capture and test buttons disabled while it lives, so that they come back on every
// way out of a copy, an unexpected error included.
class ConvertButtonsOff {
public:
    explicit ConvertButtonsOff(Platform& platform) : platform_(platform) { SetConvertButtons(platform_, false); }
    // Enables the buttons whatever their state was before. Two guards must therefore not overlap,
    // and copying is deleted, because the first to end would turn the buttons on while the other
    // still needs them off.
    ~ConvertButtonsOff() { SetConvertButtons(platform_, true); }
    ConvertButtonsOff(const ConvertButtonsOff&) = delete;
    ConvertButtonsOff& operator=(const ConvertButtonsOff&) = delete;

private:
    Platform& platform_;
};

// The player may still hold an earlier test's output, so ExtractWave calls this before it opens
// any file of the new job. A playing player is stopped before it is closed.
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
    // For example, 12.04 prints as "12.0" and is shown as "12", while 12.26 prints as "12.3" and
    // stays so.
    return shown.ends_with(".0") ? shown.substr(0, shown.size() - 2) : shown;
}

// A file the player cannot open is passed over without a message.
void StartPreview(PreviewPlayer& player, const std::string& path) {
    player.SetFileName(path);
    if (player.Open()) player.Play();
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

// A refusal's message box: captioned with the file it concerns, or as an error.
void ShowRefusal(const JobRefusal& refusal, const ExtractJob& job, Platform& platform) {
    const RefusalWords words = WordsFor(refusal.Reason, job);
    const std::string& reason = refusal.SystemReason;
    switch (refusal.Reason) {
    case Refusal::InputOpenFailed:
        platform.MessageBox(words.Message, job.InputPath, {.Path = WholePath(job.InputPath), .Reason = reason});
        break;
    case Refusal::OutputCreateFailed:
        platform.MessageBox(words.Message, job.OutputPath, {.Path = WholePath(job.OutputPath), .Reason = reason});
        break;
    case Refusal::NoOutputName:
        platform.MessageBox(words.Message, Text(TextId::Error), {});
        break;
    // A bad range concerns the typed positions rather than a file, so the box has no caption and
    // gets the note instead of a path.
    case Refusal::BadIntroRange:
    case Refusal::BadLoopRange:
        platform.MessageBox(words.Message, "", {.Note = words.Note});
        break;
    default:  // the output as a whole
        platform.MessageBox(words.Message, Text(TextId::Error), {.Path = WholePath(job.OutputPath)});
        break;
    }
}

std::string JobTextFor(const WindowJob& windowJob) {
    if (windowJob.Preview) return Text(TextId::TestJob);
    return Text(TextId::JobNames, {windowJob.InputName, windowJob.OutputName});
}

}  // namespace

// ConvertButtonsOff uses this one list in both directions, so a button added here is also brought
// back after a copy.
void SetConvertButtons(Platform& platform, bool enabled) {
    for (ControlId id : {ControlId::Button1, ControlId::StartTest, ControlId::EndTest, ControlId::L_StartTest,
                         ControlId::L_EndTest, ControlId::L_Test}) {
        platform.SetEnabled(id, enabled);
    }
}

void ShowProgress(const FormValues& values, Platform& platform, int64_t bytesDone, int64_t dataSize) {
    // Multiplying before dividing keeps the integer result useful: 1500 of 4000 bytes gives 150000
    // / 4000 = 37. An empty output counts as 100 and avoids a division by zero.
    const int64_t percent = dataSize > 0 ? 100 * bytesDone / dataSize : 100;
    platform.SetCaption(Text(TextId::ProgressCaption, {values.CaptText, std::to_string(percent), values.JobText}),
                        CaptionKind::Progress);
    // Handlers run here while the copy is still on the call stack. That lets a stop request reach
    // KeepRunning, and it is why the buttons that start a copy are disabled meanwhile.
    platform.ProcessMessages();
}

namespace {

// Why the loop asked for cannot be told in the file of plan; empty when it can, or was not asked.
std::string LoopUntold(const ExtractionPlan& plan, const ExtractJob& job) {
    // The plan holds either loop points or a gap. The pointer is null for loop points, and a gap
    // yields a text only if the job asked for LoopChunk.
    const auto* loopGap = std::get_if<LoopGap>(&plan.Loop);
    return loopGap && job.Options.LoopChunk ? Text(WhyNoLoopInfo(*loopGap)) : std::string();
}

// Tells how the writing of outputPath ended: a failure in a message box (the buttons back
// on first), a stop or a cut in the caption. Parts are never kept short of whole.
void ShowWriteOutcome(const WriteOutcome& outcome, const std::string& outputPath, const ExtractJob& job, bool parts,
                      Platform& platform, std::optional<ConvertButtonsOff>& buttonsOff) {
    switch (outcome.Status) {
    case ExtractOutcome::WriteFailed:
        platform.SetCaption(Text(TextId::WriteFailed), CaptionKind::Plain);
        // Ends the caller's guard early. The optional is then empty, so nothing is enabled a
        // second time when the caller returns.
        buttonsOff.reset();
        platform.MessageBox(Text(TextId::WriteFailed), outputPath,
                            {.Path = WholePath(outputPath), .Reason = outcome.SystemReason});
        break;
    case ExtractOutcome::ReadFailed:
        platform.SetCaption(Text(TextId::ReadFailed), CaptionKind::Plain);
        buttonsOff.reset();
        platform.MessageBox(Text(TextId::ReadFailed), job.InputPath,
                            {.Path = WholePath(job.InputPath), .Reason = outcome.SystemReason});
        break;
    case ExtractOutcome::CutShort:
        platform.SetCaption(Text(parts && outcome.Discarded ? TextId::PartsCutShort : TextId::CutShort),
                            CaptionKind::Warning);
        break;
    case ExtractOutcome::Stopped:
        if (!outcome.Discarded) {
            platform.SetCaption(Text(TextId::StoppedFragmentKept, {outputPath}), CaptionKind::Warning);
        } else {
            platform.SetCaption(Text(parts ? TextId::PartsStopped : TextId::StoppedEarlierFileLeft),
                                CaptionKind::Warning);
        }
        break;
    case ExtractOutcome::Refused:  // not an outcome of the writing
    case ExtractOutcome::Complete:
        // Puts the title back in place of the last progress caption. Callers that have a warning
        // for a complete copy must set it after this.
        platform.SetCaption(Text(TextId::AppTitle), CaptionKind::Plain);
        break;
    }
}

// For these two the user has already been told, so the callers return at once and skip later
// captions, the preview, the sidecars and the loop message.
bool EndedInMessageBox(ExtractOutcome status) {
    return status == ExtractOutcome::WriteFailed || status == ExtractOutcome::ReadFailed;
}

// The job written as parts: refused, reported and named as one.
ExtractOutcome ExtractParts(const WindowJob& windowJob, FormValues& values, Platform& platform) {
    const ExtractJob& job = windowJob.Job;
    auto opened = OpenParts(job);
    if (const PartRefusal* refusal = std::get_if<PartRefusal>(&opened)) {
        // The refusal brings its own job, and the box takes its paths from that one.
        ShowRefusal(refusal->Refusal, refusal->Job, platform);
        return ExtractOutcome::Refused;
    }
    OpenedParts& parts = std::get<OpenedParts>(opened);
    // ShowProgress reads JobText, so it must be set before the copy starts.
    values.JobText = JobTextFor(windowJob);
    std::string loopUntold;
    std::variant<LoopPoints, LoopGap> loop = LoopGap::LoopTooShort;  // an empty loop part
    // Without a Loop part among the opened ones, the gap above stays and loopUntold stays empty,
    // so no loop message follows.
    for (const OpenedPart& part : parts.Parts) {
        if (part.Kind != PartKind::Loop) continue;
        loopUntold = LoopUntold(part.Files.Plan, job);
        loop = part.Files.Plan.Loop;
    }
    std::string emptyParts;
    for (PartKind kind : parts.Empty) {
        if (!emptyParts.empty()) emptyParts += ", ";
        emptyParts += std::filesystem::path(PartPath(job.OutputPath, kind)).filename().string();
    }
    // Taken out now because parts is moved into WriteParts, while the progress callback needs the
    // size throughout the copy.
    const int64_t dataSize = parts.DataSize;
    // Held in an optional so that the buttons can come back before the function ends, yet still do
    // so if something throws.
    std::optional<ConvertButtonsOff> buttonsOff(std::in_place, platform);
    const CopyControl control{
        .Progress = [&](int64_t bytesDone) { ShowProgress(values, platform, bytesDone, dataSize); },
        .KeepGoing = [&] { return values.KeepRunning; },
    };
    const PartsOutcome outcome = WriteParts(std::move(parts), control);
    ShowWriteOutcome(outcome.Outcome, outcome.Path, job, true, platform, buttonsOff);
    if (EndedInMessageBox(outcome.Outcome.Status)) return outcome.Outcome.Status;
    if (!emptyParts.empty() && outcome.Outcome.Status == ExtractOutcome::Complete) {
        platform.SetCaption(Text(TextId::EmptyPartsNotWritten, {emptyParts}), CaptionKind::Warning);
    }
    buttonsOff.reset();
    if (outcome.Outcome.Status == ExtractOutcome::Complete) {
        WriteSidecars(job, loop, PartPath(job.OutputPath, PartKind::Loop), platform);
    }
    if (!loopUntold.empty()) {
        platform.MessageBox(Text(TextId::LoopInfoSkipped), PartPath(job.OutputPath, PartKind::Loop),
                            {.Note = loopUntold});
    }
    return outcome.Outcome.Status;
}

}  // namespace

ExtractOutcome ExtractWave(const WindowJob& windowJob, FormValues& values, Platform& platform) {
    const ExtractJob& job = windowJob.Job;
    ReleasePreview(platform.Player());
    if (job.Options.Split) return ExtractParts(windowJob, values, platform);

    auto opened = OpenExtraction(job);
    if (const JobRefusal* refusal = std::get_if<JobRefusal>(&opened)) {
        ShowRefusal(*refusal, job, platform);
        return ExtractOutcome::Refused;
    }
    OpenedExtraction& files = std::get<OpenedExtraction>(opened);
    values.JobText = JobTextFor(windowJob);
    // These values are read before files is moved into WriteLoopedWave. The size also gives the
    // length reached: 1,852,200 bytes at 176,400 bytes per second are 10.5 seconds.
    const int64_t dataSize = files.Plan.DataSize;
    const std::string loopUntold = LoopUntold(files.Plan, job);
    const std::variant<LoopPoints, LoopGap> loop = files.Plan.Loop;
    // Why the file is shorter than the length asked for; empty when it is not.
    const std::string shortOfTarget =
        files.Plan.ShortOfTarget
            ? Text(TextId::TargetLengthShort, {SecondsText(*job.Options.TargetSeconds),
                                               SecondsText(static_cast<double>(dataSize) / files.Plan.Format.BytePerSec)})
            : std::string();
    std::optional<ConvertButtonsOff> buttonsOff(std::in_place, platform);
    const CopyControl control{
        .Progress = [&](int64_t bytesDone) { ShowProgress(values, platform, bytesDone, dataSize); },
        .KeepGoing = [&] { return values.KeepRunning; },
    };
    const WriteOutcome outcome = WriteLoopedWave(std::move(files), control);
    ShowWriteOutcome(outcome, job.OutputPath, job, false, platform, buttonsOff);
    if (EndedInMessageBox(outcome.Status)) return outcome.Status;
    // Replaces the plain title that ShowWriteOutcome has just set for a complete copy.
    if (!shortOfTarget.empty() && outcome.Status == ExtractOutcome::Complete) {
        platform.SetCaption(shortOfTarget, CaptionKind::Warning);
    }
    // A discarded file left an earlier one, which is not this test's.
    if (windowJob.Preview && !outcome.Discarded) StartPreview(platform.Player(), job.OutputPath);
    // The buttons come back only after the preview has been started, but before the sidecars are
    // written and the loop message is shown.
    buttonsOff.reset();
    // A stopped or cut copy gets no sidecars.
    if (outcome.Status == ExtractOutcome::Complete) WriteSidecars(job, loop, job.OutputPath, platform);
    if (!loopUntold.empty()) platform.MessageBox(Text(TextId::LoopInfoSkipped), job.OutputPath, {.Note = loopUntold});
    return outcome.Status;
}
