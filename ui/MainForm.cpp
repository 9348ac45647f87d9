/*
 * Holds the window's state and carries out its actions, reaching the screen and the system through
 * Platform. Edits live in values_, whose change handlers refresh the labels and the format.
 * Captures, task runs and the reading of tagged input share one flag, jobRunning_: progress
 * captions process pending events, so a click can arrive in the middle of a job and has to be
 * turned away. Stopping works through values_.KeepRunning, which the exit button and the closing
 * window clear and a running job asks for.
 */
#include "ui/MainForm.h"

#include <filesystem>

#include "ui/FormReading.h"
#include "ui/LocalFiles.h"
#include "ui/TaskLinePlatform.h"
#include "ui/TextCatalog.h"

namespace {

constexpr ControlId kPositionLabels[][2] = {
    {ControlId::Start, ControlId::Start_Sec},
    {ControlId::End, ControlId::End_Sec},
    {ControlId::LoopStart, ControlId::LStart_Sec},
    {ControlId::LoopEnd, ControlId::LEnd_Sec},
};

// An empty text stays empty: a separator alone would name the root folder.
void EnsureTrailingSeparator(FormValues& values, ControlId folder) {
    const std::string& text = values.Text(folder);
    if (!text.empty() && text.back() != kFolderSeparator) values.SetText(folder, text + kFolderSeparator);
}

}  // namespace

// The handlers are set before the first refreshes, and the input watch comes last, when the rest
// of the state is in place. Handlers and watch capture this, so the form must stay where it was
// built.
TForm1::TForm1(Platform& platform) : platform_(platform) {
    values_.SetHandlers({
        .SamplePerSecChange = [this] { SamplePerSecChange(); },
        .EndChange = [this] { EndChange(); },
        .UpDown1Click = [this] { UpDown1Click(); },
    });
    values_.CaptText.clear();
    values_.JobText.clear();
    values_.SelectChannel(0);
    SamplePerSecChange();
    platform_.SetCaption(Text(TextId::AppTitle), CaptionKind::Plain);
    EndChange();
    UpDown1Click();
    platform_.AcceptDrops(true);
    values_.KeepRunning = true;
    values_.CaptText = Text(TextId::Converting);
    inputWatch_ = values_.Subscribe([this](ControlId id) {
        if (id == ControlId::LoadFrom || id == ControlId::LoadFromFile) ForgetStaleDecoded();
    });
}

void TForm1::ForgetStaleDecoded() {
    // Runs at each change of either input text, so choosing a file in another folder can drop the
    // copy as soon as the folder text changes.
    if (!values_.Decoded || values_.Decoded->Source == TypedInputPath(values_)) return;
    std::error_code ec;
    std::filesystem::remove(values_.Decoded->Decoded, ec);  // a copy of ours; nothing to tell
    values_.Decoded.reset();
}


// manualMode_ starts out true, so this one switch leads to the narrow view.
void TForm1::FormCreate() { Button3Click(); }

// The leading :: reaches the free function, which the member of the same name hides.
void TForm1::SamplePerSecChange() { ::SamplePerSecChange(values_); }

// Marks a job as running while it lives: one job at a time, on every way out.
class TForm1::JobGuard {
public:
    explicit JobGuard(bool& running) : running_(running) { running_ = true; }
    ~JobGuard() { running_ = false; }
    // A copy would clear the flag at its own end while the job was still running.
    JobGuard(const JobGuard&) = delete;
    JobGuard& operator=(const JobGuard&) = delete;

private:
    bool& running_;
};

TaggedUse TForm1::TakeTaggedInput(const GivenFrames& given) {
    // Tested before the guard exists: a guard made for a refused call would clear the running
    // job's flag on its way out.
    if (jobRunning_) return TaggedUse::Refused;
    const JobGuard guard(jobRunning_);
    return UseTaggedInput(*this, given, {});
}

TaskRunOutcome TForm1::Button2Click(ControlId) {
    if (jobRunning_) return TaskRunOutcome::Busy;
    const JobGuard guard(jobRunning_);
    // The guard covers the whole run, so the run's captures enter through Capture, which does not
    // test the flag; Button1Click would refuse them.
    return RunTaskFile(*this);
}

void TForm1::EndChange() {
    for (const auto& [edit, label] : kPositionLabels) {
        platform_.SetControlText(label, SecondsLabel(values_.Text(edit), values_.Format.BytePerSec));
    }
}

void TForm1::UpDown1Click() {
    platform_.SetControlText(ControlId::Loops, CountText(TextId::LoopCount, values_.LoopCount()));
    EndChange();
}

void TForm1::Button3Click() {
    manualMode_ = !manualMode_;
    platform_.SetWindowWidth(manualMode_ ? kManualWidth : kAutoWidth);
    platform_.SetControlText(ControlId::Button3, Text(manualMode_ ? TextId::ToAutomatic : TextId::ToManual));
}

void TForm1::Button4Click() {
    values_.KeepRunning = false;
    platform_.CloseWindow();
}

void TForm1::FormClose() {
    values_.KeepRunning = false;  // a job in progress stops at its next progress point
    platform_.AcceptDrops(false);
    if (!jobRunning_) scratch_.Remove();  // else it goes with the form, once the job has let go
}

void TForm1::PathChosen(ControlId edit, const std::string& path) {
    const std::filesystem::path chosen(path);
    const std::string folder = chosen.parent_path().string() + kFolderSeparator;
    switch (edit) {
    case ControlId::LoadFrom:
    case ControlId::SaveTo:
        values_.SetText(edit, path.ends_with(kFolderSeparator) ? path : path + kFolderSeparator);
        break;
    case ControlId::LoadFromFile:
    case ControlId::SaveToFile: {
        const ControlId folderEdit = edit == ControlId::LoadFromFile ? ControlId::LoadFrom : ControlId::SaveTo;
        std::string current = values_.Text(folderEdit);
        if (!current.empty() && current.back() != kFolderSeparator) current += kFolderSeparator;
        // With "/music" in the folder edit, choosing /music/a.wav compares "/music/" with
        // "/music/" and leaves the folder text alone; choosing /other/b.wav writes "/other/".
        if (current != folder) values_.SetText(folderEdit, folder);
        values_.SetText(edit, chosen.filename().string());
        // Comes last because it works from the input texts, which must both name the new file.
        // While a job runs it is refused, but the chosen path stays.
        if (edit == ControlId::LoadFromFile) TakeTaggedInput({});
        break;
    }
    default:
        values_.SetText(edit, path);
        break;
    }
}

ControlId TForm1::Drop(int32_t x, int32_t y, const DropGeometry& geometry, const std::vector<std::string>& paths) {
    if (!paths.empty() && DropTarget(x, y, geometry) == ControlId::LoadFrom) {
        const std::optional<SoundFileLoop> file = ReadTaggedFile(paths.front());
        // Only the first path dropped is looked at. A WAV file without a loop, or a file that
        // cannot be read as a sound file, falls through to RouteDrop.
        if (file && (file->Container != SoundContainer::Wave || file->Loop)) {
            PathChosen(ControlId::LoadFromFile, paths.front());
            return ControlId::LoadFromFile;
        }
    }
    return RouteDrop(values_, x, y, geometry, paths);
}

void TForm1::CompleteFolders() {
    EnsureTrailingSeparator(values_, ControlId::SaveTo);
    EnsureTrailingSeparator(values_, ControlId::LoadFrom);
}

bool TForm1::CheckFolders() {
    // Completed before the check and also when it fails; JoinInputs appends file names directly to
    // the folder text and relies on the separator.
    CompleteFolders();
    const std::string& saveTo = values_.Text(ControlId::SaveTo);
    // An empty output folder passes without a check.
    if (!saveTo.empty() && !platform_.FolderExists(saveTo)) {
        platform_.MessageBox(Text(TextId::OutputFolderMissing), Text(TextId::Error), {.Path = WholePath(saveTo)});
        return false;
    }
    return true;
}

std::optional<WindowJob> TForm1::JobFor(ControlId sender) {
    const bool preview = JobKindOf(sender) == JobKind::Preview;
    // The scratch path is asked for only when a preview needs it.
    const std::string previewPath = preview ? scratch_.PathOf(kPreviewFile) : std::string();
    return ReadWindowJob(values_, sender, previewPath);
}

ExtractOutcome TForm1::Button1Click(ControlId sender) {
    if (jobRunning_) return ExtractOutcome::Refused;
    const JobGuard guard(jobRunning_);
    return CaptureFor(sender, platform_);
}

ExtractOutcome TForm1::Capture(const std::string& where) {
    // Wraps the window's platform for this one capture, so that its messages can carry the task
    // line's place.
    TaskLinePlatform placed(platform_, where);
    return CaptureFor(ControlId::None, placed);
}

ExtractOutcome TForm1::CaptureFor(ControlId sender, Platform& platform) {
    const JobKind kind = JobKindOf(sender);
    // Sorted out first, since JobFor gives nothing for such a sender and the dereference below
    // needs a job.
    if (kind == JobKind::None) return ExtractOutcome::Refused;
    if (kind == JobKind::Capture && !CheckFolders()) return ExtractOutcome::Refused;
    // A preview writes to the scratch folder, so a missing output folder does not stop it, but its
    // input path still needs the separator.
    if (kind == JobKind::Preview) CompleteFolders();
    const WindowJob job = *JobFor(sender);  // the sender asks for a job
    if (job.Preview && job.Job.OutputPath.empty()) {
        platform.MessageBox(Text(TextId::CannotCreateTemp), Text(TextId::Error), {});
        return ExtractOutcome::Refused;
    }
    return ExtractWave(job, values_, platform);
}

void TForm1::Tell(const std::string& text, const std::string& caption, const MessageDetail& detail) {
    platform_.MessageBox(text, caption, detail);
}

bool TForm1::KeepRunning() {
    // Polled first, so that a stop just asked for already shows in this answer.
    platform_.PollStopRequest();
    return values_.KeepRunning;
}

void TForm1::EnableTaskButton(bool enabled) { platform_.SetEnabled(ControlId::Button2, enabled); }

void TForm1::ShowCaptionNow(const std::string& text) {
    platform_.SetCaption(text, CaptionKind::Progress);
    // Lets the caption appear while the job holds the thread. Any pending event runs here too,
    // including a click on exit or the closing of the window.
    platform_.ProcessMessages();
}
