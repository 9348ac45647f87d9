/*
 * Turns what the form's edits and buttons hold into jobs, and keeps the labels beside them up to
 * date. A button's job goes from Button1Click through CaptureFor, which completes the folder
 * names, and BuildRequest, which reads the edits into an ExtractRequest, to ExtractWave. A task
 * file starts in Button2Click instead, and Capture runs the form's current values without claiming
 * the form again. jobRunning_ lets one job in at a time, and values_.KeepRunning, cleared when the
 * form closes, is what a running job asks for through KeepRunning.
 */
#include "Unit1.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "DecimalReading.h"
#include "LocalFiles.h"
#include "TaskLinePlatform.h"
#include "TextCatalog.h"

namespace {

// Pairs each position edit with the label that shows it in seconds, for EndChange to walk through.
constexpr ControlId kPositionLabels[][2] = {
    {ControlId::Start, ControlId::Start_Sec},
    {ControlId::End, ControlId::End_Sec},
    {ControlId::LoopStart, ControlId::LStart_Sec},
    {ControlId::LoopEnd, ControlId::LEnd_Sec},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The standard decimal reading of a floating-point text, whatever the process's locale:
// white space, sign, digits, fraction, exponent; a text without a number reads 0.
double ReadFloating(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsTextSpace(text[i])) ++i;
    double sign = 1.0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1.0 : 1.0;
    // std::from_chars would also take "inf", "nan" or a second minus sign, so only a digit or a
    // point may follow the sign: "+-5" reads 0.
    if (i >= text.size() || !(IsDigit(text[i]) || text[i] == '.')) return 0.0;
    double value = 0.0;
    // A number too large for a double is an error here too and reads 0, so the result is never
    // infinite.
    if (std::from_chars(text.data() + i, text.data() + text.size(), value).ec != std::errc{}) return 0.0;
    return sign * value;
}

void EnsureTrailingSeparator(FormValues& values, ControlId folder) {
    const std::string& text = values.Text(folder);
    // An empty folder stays empty, since a lone separator would name the root and no longer the
    // current folder.
    if (!text.empty() && text.back() != kFolderSeparator) values.SetText(folder, text + kFolderSeparator);
}

}  // namespace

// At 176400 bytes per second the position 264600 gives 1.5 and is shown as 1.50000sec. A rate of
// zero can't be divided by, and a negative time, as for the position -1 at that rate, is shown as
// unknown.
std::string SecondsLabel(const std::string& positionText, int32_t bytePerSec) {
    if (bytePerSec == 0) return Text(TextId::SecondsUnknown);
    const double seconds = ReadFloating(positionText) / static_cast<double>(bytePerSec);
    if (!(seconds >= 0)) return Text(TextId::SecondsUnknown);
    // The largest double has 309 digits before the point; with the point and five decimals that is
    // 315 characters, so the conversion always fits.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 5);
    return Text(TextId::Seconds, {std::string_view(buffer, static_cast<size_t>(result.ptr - buffer))});
}

TForm1::TForm1(Platform& platform) : platform_(platform) {
    // The handlers hold this, so the form must stay at its address for as long as values_ may call
    // them.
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
}

// Button3Click switches the view, so the form opens in the opposite of the mode manualMode_ starts
// with.
void TForm1::FormCreate() { Button3Click(); }

void TForm1::SamplePerSecChange() { ::SamplePerSecChange(values_); }

// Marks a job as running while it lives: one job at a time, on every way out.
class TForm1::JobGuard {
public:
    // Doesn't look at the old value. Test the flag before making a guard: a second one would clear
    // it at its end while the first job still runs.
    explicit JobGuard(bool& running) : running_(running) { running_ = true; }
    ~JobGuard() { running_ = false; }
    JobGuard(const JobGuard&) = delete;
    JobGuard& operator=(const JobGuard&) = delete;

private:
    bool& running_;
};

TaskRunOutcome TForm1::Button2Click(ControlId) {
    if (jobRunning_) return TaskRunOutcome::Busy;
    const JobGuard guard(jobRunning_);
    return RunTaskFile(*this);
}

// Redoes all four labels, because each depends on the byte rate as well as on its own edit.
void TForm1::EndChange() {
    for (const auto& [edit, label] : kPositionLabels) {
        platform_.SetControlText(label, SecondsLabel(values_.Text(edit), values_.Format.BytePerSec));
    }
}

void TForm1::UpDown1Click() {
    platform_.SetControlText(ControlId::Loops, Text(TextId::LoopCount, {std::to_string(values_.LoopCount())}));
    EndChange();
}

void TForm1::Button3Click() {
    // Switched first, so that width and caption both follow the new mode; the button names the
    // view it leads to.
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
        // Completes a copy for the comparison only, so a folder typed without its last separator
        // counts as the same and its edit is left alone.
        if (!current.empty() && current.back() != kFolderSeparator) current += kFolderSeparator;
        if (current != folder) values_.SetText(folderEdit, folder);
        values_.SetText(edit, chosen.filename().string());
        break;
    }
    default:
        values_.SetText(edit, path);
        break;
    }
}

void TForm1::CompleteFolders() {
    EnsureTrailingSeparator(values_, ControlId::SaveTo);
    EnsureTrailingSeparator(values_, ControlId::LoadFrom);
}

bool TForm1::CheckFolders() {
    CompleteFolders();
    const std::string& saveTo = values_.Text(ControlId::SaveTo);
    if (!saveTo.empty() && !platform_.FolderExists(saveTo)) {
        platform_.MessageBox(Text(TextId::OutputFolderMissing), Text(TextId::Error), {.Path = WholePath(saveTo)});
        return false;
    }
    return true;
}

bool TForm1::BuildRequest(ControlId sender, ExtractRequest& request) {
    const int32_t s = ReadDecimal(values_.Text(ControlId::Start));
    const int32_t e = ReadDecimal(values_.Text(ControlId::End));
    const int32_t ls = ReadDecimal(values_.Text(ControlId::LoopStart));
    const int32_t le = ReadDecimal(values_.Text(ControlId::LoopEnd));
    // Five seconds in bytes: 882000 at 176400 bytes per second. This sum and those below are done
    // in 64 bits, where they can't overflow, before Wrap32 brings them back to 32.
    const int32_t w = Wrap32(int64_t{5} * values_.Format.BytePerSec);

    request = ExtractRequest{};
    request.Test = true;
    request.LoopStart = ls;
    request.LoopEnd = le;
    switch (sender) {
    case ControlId::None:
    case ControlId::Button1:
        request.OutputPath = values_.Text(ControlId::SaveTo) + values_.Text(ControlId::SaveToFile);
        request.IntroStart = s;
        request.IntroEnd = e;
        request.LoopCount = values_.LoopCount();
        request.Fade = values_.Checked(ControlId::FadeCheck);
        request.Test = false;
        break;
    case ControlId::StartTest:
        request.IntroStart = s;
        request.IntroEnd = Wrap32(int64_t{s} + w);
        break;
    case ControlId::EndTest:
        // With the end at -1, the end of the file, and w at 882000 this gives -882001, which by
        // the rule in TipStart's text lies 882000 bytes before the end.
        request.IntroStart = Wrap32(int64_t{e} - w);
        request.IntroEnd = e;
        break;
    case ControlId::L_StartTest:
        request.IntroStart = ls;
        request.IntroEnd = Wrap32(int64_t{ls} + w);
        break;
    case ControlId::L_EndTest:
        request.IntroStart = Wrap32(int64_t{le} - w);
        request.IntroEnd = le;
        break;
    case ControlId::L_Test:
        request.IntroStart = Wrap32(int64_t{e} - w);
        request.IntroEnd = e;
        // Plays the seam: the last five seconds before the intro's end, then one pass of a loop
        // cut to its first five seconds.
        request.LoopEnd = Wrap32(int64_t{ls} + w);
        request.LoopCount = 1;
        break;
    default:
        return false;
    }
    // Set after the switch, so an unknown sender returns without asking for a scratch path.
    if (request.Test) request.OutputPath = scratch_.PathOf(kPreviewFile);
    request.InputPath = values_.Text(ControlId::LoadFrom) + values_.Text(ControlId::LoadFromFile);
    return true;
}

ExtractOutcome TForm1::Button1Click(ControlId sender) {
    if (jobRunning_) return ExtractOutcome::Refused;
    const JobGuard guard(jobRunning_);
    return CaptureFor(sender, platform_);
}

// Doesn't test jobRunning_ as Button1Click does; while Button2Click holds the guard, that test
// would refuse every line.
ExtractOutcome TForm1::Capture(const std::string& where) {
    TaskLinePlatform placed(platform_, where);
    return CaptureFor(ControlId::None, placed);
}

ExtractOutcome TForm1::CaptureFor(ControlId sender, Platform& platform) {
    const bool capture = sender == ControlId::None || sender == ControlId::Button1;
    if (capture && !CheckFolders()) return ExtractOutcome::Refused;
    // BuildRequest joins folder and name as plain text, so without the separator /music and a.raw
    // would become /musica.raw. A preview writes to the scratch path and needs no check of the
    // output folder.
    if (!capture) CompleteFolders();
    ExtractRequest request;
    if (!BuildRequest(sender, request)) return ExtractOutcome::Refused;
    if (request.OutputPath.empty() && request.Test) {
        platform.MessageBox(Text(TextId::CannotCreateTemp), Text(TextId::Error), {});
        return ExtractOutcome::Refused;
    }
    return ExtractWave(request, values_, platform);
}

void TForm1::Tell(const std::string& text, const std::string& caption, const MessageDetail& detail) {
    platform_.MessageBox(text, caption, detail);
}

bool TForm1::KeepRunning() {
    // Polled before the flag is read, so a close handled during the poll already counts in this
    // answer.
    platform_.PollStopRequest();
    return values_.KeepRunning;
}

void TForm1::EnableTaskButton(bool enabled) { platform_.SetEnabled(ControlId::Button2, enabled); }

void TForm1::ShowCaptionNow(const std::string& text) {
    platform_.SetCaption(text, CaptionKind::Progress);
    platform_.ProcessMessages();
}
