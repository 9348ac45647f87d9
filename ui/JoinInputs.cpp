#include "JoinInputs.h"

#include <limits>
#include <optional>
#include <string>

#include "FileStreams.h"
#include "LocalFiles.h"
#include "TextCatalog.h"
#include "WaveFile.h"

namespace {

// Appends the whole input to the output in large blocks; returns the bytes read. A read
// error ends the copy as the end of the input does.
int64_t Append(InputFile& in, OutputFile& out) {
    int64_t total = 0;
    for (;;) {
        const std::span<char> room = out.FreeSpace();
        if (out.Failed()) return total;
        const size_t got = in.Read(room.data(), room.size());
        out.Filled(got);
        total += static_cast<int64_t>(got);
        if (got < room.size()) return total;
    }
}

class Join {
public:
    Join(TaskForm& form, const std::string& where) : form_(form), where_(where) {}

    ExtractOutcome Refuse(TextId message, const std::string& path = {}, const std::string& reason = {}) {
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
        if (!in.IsRegularFile() || IsSameLocalFile(path, joinedPath)) {
            Refuse(TextId::JoinInputUnusable, path);
            return std::nullopt;
        }
        return in;
    }

private:
    TaskForm& form_;
    const std::string& where_;
};

}  // namespace

ExtractOutcome JoinInputs(TaskForm& form, const JoinLine& line, const std::string& where) {
    FormValues& values = form.Values();
    Join join(form, where);
    if (!form.CheckFolders()) return ExtractOutcome::Refused;
    const std::string loadFrom = values.Text(ControlId::LoadFrom);
    const std::string joinFolder = form.JoinFolder();
    if (joinFolder.empty()) return join.Refuse(TextId::CannotCreateTemp);
    const std::string joinedPath = joinFolder + std::string(kPreviewFile);

    OutputFile joined = OutputFile::Create(joinedPath);
    if (!joined.IsOpen()) return join.Refuse(TextId::CannotCreateTemp, joinedPath, joined.FailureReason());
    form.ShowCaptionNow(Text(TextId::Preparing, {values.CaptText, line.Output}));

    std::optional<InputFile> first =
        join.OpenInput(values.Text(ControlId::LoadFrom) + line.First, TextId::FirstInputMissing, joinedPath);
    if (!first) return ExtractOutcome::Refused;
    std::optional<InputFile> second =
        join.OpenInput(values.Text(ControlId::LoadFrom) + line.Second, TextId::SecondInputMissing, joinedPath);
    if (!second) return ExtractOutcome::Refused;
    const int64_t firstLength = first->Length();
    const int64_t loopStart = firstLength + line.LoopOffset;
    // One line must not fill a disk: what cannot become a file is not joined.
    if (firstLength + second->Length() > kMaxWaveDataSize) return join.Refuse(TextId::OutputTooLarge);
    if (loopStart > std::numeric_limits<int32_t>::max()) return join.Refuse(TextId::NumberOutOfRange);

    Append(*first, joined);
    Append(*second, joined);
    if (!joined.Finish()) return join.Refuse(TextId::CannotCreateTemp, joinedPath, joined.FailureReason());

    values.SetText(ControlId::SaveToFile, line.Output);
    values.SetText(ControlId::LoadFromFile, std::string(kPreviewFile));
    values.SetText(ControlId::LoadFrom, joinFolder);
    values.SetText(ControlId::Start, std::to_string(line.IntroOffset));
    values.SetText(ControlId::End, std::to_string(firstLength));
    values.SetText(ControlId::LoopStart, std::to_string(loopStart));
    values.SetText(ControlId::LoopEnd, "-1");
    const ExtractOutcome outcome = form.Capture(where);
    values.SetText(ControlId::LoadFrom, loadFrom);
    return outcome;
}
