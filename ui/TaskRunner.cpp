/*
 * Carries out the lines of a task file one by one by writing the window's values and starting its
 * captures. Perform picks the Do overload for the line's kind. Format, caption, type, length and
 * loop info lines change settings that later lines build on, so the order of the lines matters;
 * data, join and tagged lines write a file. Each output name passes AcceptOutput before the form's
 * file texts change, and failures gather in anyFailed_ without ending the run here. The values
 * saved by the constructor are what RestoreLoops and RestoreLength go back to.
 */
#include "ui/TaskRunner.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "ui/JoinInputs.h"
#include "ui/LocalFiles.h"

namespace {

// Changes ASCII letters only, whatever the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

TextId MessageFor(LineFault fault) {
    switch (fault) {
    case LineFault::NameTooLong:
        return TextId::NameTooLong;
    case LineFault::UnreadableName:
        return TextId::UnreadableName;
    case LineFault::UnreadableLength:
        return TextId::UnreadableLength;
    case LineFault::UnknownEncoding:
        return TextId::UnknownEncoding;
    case LineFault::NumberOutOfRange:
        break;
    }
    return TextId::NumberOutOfRange;
}

// An output name that would land outside the output folder: absolute, or climbing with "..".
bool EscapesItsFolder(const std::string& name) {
    const std::filesystem::path path(name);
    if (path.is_absolute()) return true;
    for (const auto& part : path) {
        // Refuses a ".." part even where the whole would stay inside, as in "a/../b.wav". A name
        // such as "a..b.wav" passes, because whole parts are compared.
        if (part == "..") return true;
    }
    return false;
}

// Whether path lies in folder or below it; both are real paths.
bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // True when the folder's parts run out before any differs. "/out/a" lies within "/out", but
    // "/output" does not, and a folder lies within itself.
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

// Whether writing name in folder stays in the folder once links are followed: the name's
// folder resolves inside the folder's real path, and a link at the name itself leads to a
// regular file inside it too (never a device, a pipe, a folder, nothing or a file elsewhere).
bool StaysInFolder(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    // An empty folder text means the current directory, which canonical could not resolve from an
    // empty path.
    const fs::path base = folder.empty() ? fs::path(".") : fs::path(folder);
    const fs::path whole = base / name;
    std::error_code ec;
    const fs::path realFolder = fs::canonical(base, ec);
    if (ec) return false;
    // The weak form accepts a parent folder that does not exist yet, resolving the part that does.
    const fs::path realParent = fs::weakly_canonical(whole.parent_path(), ec);
    if (ec || !IsWithin(realParent, realFolder)) return false;
    // A name not there yet is no link either and passes; the error code it sets is left aside on
    // purpose.
    if (fs::symlink_status(whole, ec).type() != fs::file_type::symlink) return true;
    // Fails for a link that leads nowhere, which refuses the name.
    const fs::path target = fs::canonical(whole, ec);
    return !ec && fs::status(target, ec).type() == fs::file_type::regular && IsWithin(target, realFolder);
}

}  // namespace

// Reads the settings to come back to, so it must run before the first line is performed.
TaskRunner::TaskRunner(TaskForm& form, std::string taskFile)
    : form_(form),
      taskFile_(std::move(taskFile)),
      savedLoopCount_(form.Values().LoopCount()),
      savedFadeCheck_(form.Values().Checked(ControlId::FadeCheck)),
      savedTargetSeconds_(form.Values().TargetSeconds) {}

void TaskRunner::Perform(const TaskLine& line, int32_t lineNumber) {
    lineNumber_ = lineNumber;
    // A line of no known kind holds monostate: it does nothing and does not count as matched.
    if (!std::holds_alternative<std::monostate>(line)) anyMatched_ = true;
    std::visit([this](const auto& kind) { Do(kind); }, line);
}

void TaskRunner::RestoreLoops() {
    FormValues& values = form_.Values();
    values.SetChecked(ControlId::FadeCheck, savedFadeCheck_);
    values.SetLoopCount(savedLoopCount_);
    // Runs after both values are set, so that the handler sees them together.
    form_.UpDown1Click();
}

std::string TaskRunner::Where() const { return Text(TextId::TaskLinePlace, {taskFile_, std::to_string(lineNumber_)}); }

void TaskRunner::RestoreLength() { form_.Values().TargetSeconds = savedTargetSeconds_; }

void TaskRunner::Refuse(TextId message) {
    form_.Tell(Text(message), Text(TextId::TaskFileError), {.Note = Where()});
    anyFailed_ = true;
}

bool TaskRunner::AcceptOutput(const std::string& name) {
    if (EscapesItsFolder(name)) {
        Refuse(TextId::BadOutputName);
        return false;
    }
    if (!form_.CheckFolders()) {  // the output folder must be there to tell what lies inside it
        anyFailed_ = true;
        return false;
    }
    // Read only after CheckFolders, which completes the text: below, folder and name are joined
    // with no separator added.
    const std::string folder = form_.Values().Text(ControlId::SaveTo);
    if (!StaysInFolder(folder, name)) {
        Refuse(TextId::BadOutputName);
        return false;
    }
    if (IsSameLocalFile(folder + name, taskFile_)) {
        form_.Tell(Text(TextId::SameFile), Text(TextId::Error), {.Path = WholePath(folder + name), .Note = folder + name});
        anyFailed_ = true;
        return false;
    }
    return true;
}

void TaskRunner::Note(ExtractOutcome outcome) {
    // A stopped capture counts as a failure too.
    if (outcome != ExtractOutcome::Complete) anyFailed_ = true;
}

void TaskRunner::Do(const DataLine& line) {
    FormValues& values = form_.Values();
    // A FLAC or Ogg Vorbis input's numbers count its decoded frames, whatever the type says.
    const bool decoded = IsDecodedInput(values.Text(ControlId::LoadFrom) + line.Input);
    // In block units a number counts whole frames: 2 channels of 2 bytes make a unit of 4. For a
    // decoded input the numbers stay frames, and UseTaggedInput turns them into bytes.
    const int32_t unitSize =
        flags_.BlockUnits && !decoded ? values.Format.Channels * values.Format.BytePerSample : 1;
    // Without a usable format the unit is 0 and would turn every position into 0.
    if (unitSize == 0) return Refuse(TextId::BlockSizeZero);
    // Placed before any text is written, so that a refused line leaves the values and prevEnd_
    // alone.
    const std::optional<Placement> placed = PlaceDataLine(line, flags_, prevEnd_, unitSize);
    if (!placed) return Refuse(TextId::NumberOutOfRange);
    if (!AcceptOutput(line.Output)) return;

    values.SetText(ControlId::LoadFromFile, line.Input);
    values.SetText(ControlId::SaveToFile, line.Output);
    values.SetText(ControlId::Start, std::to_string(placed->Start));
    values.SetText(ControlId::End, std::to_string(placed->End));
    values.SetText(ControlId::LoopStart, std::to_string(placed->LoopStart));
    values.SetText(ControlId::LoopEnd, std::to_string(placed->LoopEnd));
    // Set before the capture, so the next chained line counts from here whatever the outcome.
    // Without chaining it stays 0.
    prevEnd_ = flags_.ChainFromPrevious ? placed->End : 0;
    if (decoded) return CaptureTagged({placed->Start, placed->End, placed->LoopStart, placed->LoopEnd});
    Note(form_.Capture(Where()));
}

void TaskRunner::CaptureTagged(const GivenFrames& given) {
    FormValues& values = form_.Values();
    // Taken before UseTaggedInput, which overwrites all four with the file's own format.
    const std::string rate = values.Text(ControlId::SamplePerSec);
    const std::string bits = values.Text(ControlId::Bit);
    const std::optional<SampleEncoding> encoding = values.Encoding();
    const int channel = values.ChannelIndex();
    switch (UseTaggedInput(form_, given, Where())) {
    case TaggedUse::Raw:  // no sound file, or a WAV file without a loop
        return Refuse(TextId::TaggedNoLoop);
    case TaggedUse::Taken:
        Note(form_.Capture(Where()));
        break;
    case TaggedUse::Refused:
        // The message has been given already, and the format texts were not touched, so nothing
        // needs putting back.
        anyFailed_ = true;
        return;
    case TaggedUse::Stopped:
        Note(ExtractOutcome::Stopped);
        break;
    }
    values.SetText(ControlId::SamplePerSec, rate);
    values.SetText(ControlId::Bit, bits);
    values.SetEncoding(encoding);
    values.SelectChannel(channel);
    // Derives the format again from the texts just put back, since the next data line may take its
    // unit size from it.
    form_.SamplePerSecChange();
}

void TaskRunner::Do(const CaptionLine& line) { form_.Values().CaptText = line.Prefix; }

void TaskRunner::Do(const FormatLine& line) {
    FormValues& values = form_.Values();
    // The width in bytes must match the encoding, so 24 bits go only with a 3-byte one. Tested
    // before anything is written, so a refused line keeps the format before it.
    if (line.Encoding && line.Bits / 8 != SampleBytes(*line.Encoding)) return Refuse(TextId::EncodingMismatch);
    values.SetText(ControlId::SamplePerSec, std::to_string(line.Rate));
    values.SetText(ControlId::Bit, std::to_string(line.Bits));
    values.SetEncoding(line.Encoding);  // a line without one goes back to the samples its width says
    // The first letter decides, in either case: "Mono" or "m" selects 1, anything else 0. Channel
    // must not be empty.
    values.SelectChannel(Lower(line.Channel.front()) == 'm' ? 1 : 0);
    // Selecting the channel runs no handler: derive the format for the lines that follow.
    form_.SamplePerSecChange();
}

void TaskRunner::Do(const TypeLine& line) {
    if (!line.Type) return;
    FormValues& values = form_.Values();
    switch (*line.Type) {
    case TaskType::BlockUnits:
        // No case here clears a flag again, so types add up over the lines.
        flags_.BlockUnits = true;
        break;
    case TaskType::RelativeToStart:
        flags_.RelativeToStart = true;
        break;
    case TaskType::ChainFromPrevious:
        flags_.ChainFromPrevious = true;
        // Chaining implies relative positions as well.
        flags_.RelativeToStart = true;
        break;
    case TaskType::NoLoops:
        // The constructor's saved values are left alone, so a later RestoreLoops can undo this.
        values.SetLoopCount(0);
        values.SetChecked(ControlId::FadeCheck, false);
        form_.UpDown1Click();
        break;
    case TaskType::RestoreLoops:
        RestoreLoops();
        break;
    }
}

void TaskRunner::Do(const JoinLine& line) {
    // When the name is refused, AcceptOutput has already recorded the failure.
    if (AcceptOutput(line.Output)) Note(JoinInputs(form_, line, Where()));
}

void TaskRunner::Do(const LoopInfoLine& line) { form_.Values().SetChecked(ControlId::LoopInfo, line.On); }

// Stays in force until another length line or RestoreLength.
void TaskRunner::Do(const LengthLine& line) { form_.Values().TargetSeconds = line.Seconds; }

void TaskRunner::Do(const TaggedLine& line) {
    if (!AcceptOutput(line.Output)) return;
    FormValues& values = form_.Values();
    values.SetText(ControlId::LoadFromFile, line.Input);
    values.SetText(ControlId::SaveToFile, line.Output);
    // No positions are given, so the loop comes from the file's own tag, and a WAV file with a
    // loop is taken too.
    CaptureTagged({});
}

void TaskRunner::Do(const RefusedLine& line) { Refuse(MessageFor(line.Fault)); }
