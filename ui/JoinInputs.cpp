/*
 * Copies two files end to end into one scratch file, then captures from it by writing the form's
 * edits as if the user had typed them. JoinInputs leads the way: it checks the folders, creates
 * the joined file, opens both inputs and compares their reported sizes with the limits before
 * AppendInput copies a byte. Join turns a failure into a message that carries the line's place in
 * the task file, and into the outcome to return. The byte count of the first copy then becomes the
 * end of the intro and the base of the loop's start.
 */
#include "ui/JoinInputs.h"

#include <limits>
#include <optional>
#include <string>

#include "engine/FileStreams.h"
#include "ui/LocalFiles.h"
#include "ui/TextCatalog.h"
#include "engine/WaveFile.h"

namespace {

// Why joined inputs of these lengths cannot be captured: a joined file larger than a WAV file
// holds, or a loop start beyond what a line's positions hold.
std::optional<TextId> SizeRefusal(int64_t firstLength, int64_t joinedLength, int32_t loopOffset) {
    if (joinedLength > kMaxWaveDataSize) return TextId::OutputTooLarge;  // one line must not fill a disk
    // The loop start is the first file's length plus the offset: 2147483600 bytes and an offset of
    // 48 make 2147483648, one more than int32_t holds.
    if (firstLength + loopOffset > std::numeric_limits<int32_t>::max()) return TextId::NumberOutOfRange;
    return std::nullopt;
}

class Join {
public:
    Join(TaskForm& form, const std::string& where) : form_(form), where_(where) {}

    ExtractOutcome Refuse(TextId message, const std::string& path = {}, const std::string& reason = {}) {
        // An empty path stays empty, so a refusal that concerns no single file names none.
        form_.Tell(Text(message), Text(TextId::TaskFileError),
                   {.Path = path.empty() ? path : WholePath(path), .Note = where_, .Reason = reason});
        return ExtractOutcome::Refused;
    }

    // The input named, when it is a regular file other than the joined file itself.
    std::optional<InputFile> OpenInput(const std::string& path, TextId missing, const std::string& joinedPath) {
        InputFile in = InputFile::Open(path);
        if (!in.IsOpen()) {
            Refuse(missing, path, in.FailureReason());
            return std::nullopt;
        }
        // The joined file must not be read while it is being written. The files are compared, not
        // the path texts, so another spelling of the path or a link to the file is caught too.
        if (!in.IsRegularFile() || IsSameLocalFile(path, joinedPath)) {
            Refuse(TextId::JoinInputUnusable, path);
            return std::nullopt;
        }
        return in;
    }

    // A copy of the input at path that did not take it whole; the unfinished joined file
    // goes with its OutputFile.
    ExtractOutcome Unfinished(const AppendedInput& appended, const std::string& path, const InputFile& in) {
        switch (appended.Ending) {
        case AppendedInput::End::Stopped:
            return ExtractOutcome::Stopped;
        case AppendedInput::End::ReadFailed:
            return Refuse(TextId::ReadFailed, path, in.FailureReason());
        // Only TooLarge arrives here, because callers come with an ending other than Whole.
        default:
            return Refuse(TextId::OutputTooLarge);
        }
    }

private:
    TaskForm& form_;
    // A reference, so the string must outlive the Join; JoinInputs passes its own parameter.
    const std::string& where_;
};

}  // namespace

AppendedInput AppendInput(InputFile& in, OutputFile& out, int64_t room, const std::function<bool()>& keepRunning) {
    AppendedInput appended;
    for (;;) {
        if (!keepRunning()) return {AppendedInput::End::Stopped, appended.Bytes};
        const std::span<char> space = out.FreeSpace();
        // Ending is still Whole here although the copy broke off; the caller learns of the write
        // error from the output, as JoinInputs does through Finish.
        if (out.Failed()) return appended;
        const size_t got = in.Read(space.data(), space.size());
        out.Filled(got);
        appended.Bytes += static_cast<int64_t>(got);
        if (appended.Bytes > room) return {AppendedInput::End::TooLarge, appended.Bytes};
        // Tested before the short read below, which would otherwise let a failed read pass as the
        // end of the input.
        if (in.ReadFailed()) return {AppendedInput::End::ReadFailed, appended.Bytes};
        // A block not filled means the end of the input. An input that fills its last block
        // exactly takes one more round, which reads 0 bytes.
        if (got < space.size()) return appended;
    }
}

ExtractOutcome JoinInputs(TaskForm& form, const JoinLine& line, const std::string& where) {
    FormValues& values = form.Values();
    Join join(form, where);
    if (!form.CheckFolders()) return ExtractOutcome::Refused;
    // Read after CheckFolders, so the text put back at the end already has its separator.
    const std::string loadFrom = values.Text(ControlId::LoadFrom);
    const std::string joinFolder = form.JoinFolder();
    if (joinFolder.empty()) return join.Refuse(TextId::CannotCreateTemp);
    const std::string joinedPath = joinFolder + std::string(kPreviewFile);

    OutputFile joined = OutputFile::Create(joinedPath);
    if (!joined.IsOpen()) return join.Refuse(TextId::CannotCreateTemp, joinedPath, joined.FailureReason());
    form.ShowCaptionNow(Text(TextId::Preparing, {values.CaptText, line.Output}));

    const std::string firstPath = values.Text(ControlId::LoadFrom) + line.First;
    std::optional<InputFile> first = join.OpenInput(firstPath, TextId::FirstInputMissing, joinedPath);
    if (!first) return ExtractOutcome::Refused;
    const std::string secondPath = values.Text(ControlId::LoadFrom) + line.Second;
    std::optional<InputFile> second = join.OpenInput(secondPath, TextId::SecondInputMissing, joinedPath);
    if (!second) return ExtractOutcome::Refused;
    // The sizes the inputs report refuse early what is plainly too large; the copy counts.
    if (const auto refusal = SizeRefusal(first->Length(), first->Length() + second->Length(), line.LoopOffset)) {
        return join.Refuse(*refusal);
    }

    const auto keepRunning = [&form] { return form.KeepRunning(); };
    const AppendedInput intro = AppendInput(*first, joined, kMaxWaveDataSize, keepRunning);
    if (intro.Ending != AppendedInput::End::Whole) return join.Unfinished(intro, firstPath, *first);
    // The second input gets only the room the first left. That is never negative, since a Whole
    // first copy holds at most kMaxWaveDataSize bytes.
    const AppendedInput loop = AppendInput(*second, joined, kMaxWaveDataSize - intro.Bytes, keepRunning);
    if (loop.Ending != AppendedInput::End::Whole) return join.Unfinished(loop, secondPath, *second);
    const int64_t firstLength = intro.Bytes;
    // The counted bytes can differ from the reported lengths. The copies have already kept the
    // total within the limit, so what can still refuse here is the loop start.
    if (const auto refusal = SizeRefusal(firstLength, firstLength + loop.Bytes, line.LoopOffset)) {
        return join.Refuse(*refusal);
    }
    // The joined file has to be complete before the capture opens it by its path.
    if (!joined.Finish()) return join.Refuse(TextId::CannotCreateTemp, joinedPath, joined.FailureReason());

    values.SetText(ControlId::SaveToFile, line.Output);
    values.SetText(ControlId::LoadFromFile, std::string(kPreviewFile));
    values.SetText(ControlId::LoadFrom, joinFolder);
    values.SetText(ControlId::Start, std::to_string(line.IntroOffset));
    // With a first input of 1000 bytes and a LoopOffset of 44, the intro ends at 1000 and the loop
    // starts at 1044.
    values.SetText(ControlId::End, std::to_string(firstLength));
    values.SetText(ControlId::LoopStart, std::to_string(firstLength + line.LoopOffset));
    values.SetText(ControlId::LoopEnd, "-1");
    const ExtractOutcome outcome = form.Capture(where);
    // Put back whatever the capture's outcome, because the next join line builds its input paths
    // from this text and would otherwise look in the scratch folder.
    values.SetText(ControlId::LoadFrom, loadFrom);
    return outcome;
}
