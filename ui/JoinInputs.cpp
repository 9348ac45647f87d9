#include "JoinInputs.h"

#include <limits>
#include <string>

#include "FileStreams.h"
#include "LocalFiles.h"
#include "TextCatalog.h"

namespace {

// Appends the whole input to the output in large blocks; returns the bytes read. A read
// error ends the copy as the end of the input does.
int64_t Append(InputFile& in, OutputFile& out) {
    int64_t total = 0;
    for (;;) {
        const std::span<char> room = out.FreeSpace();
        if (out.Failed()) return total;
        const size_t got = in.Read(room.data(), room.size());
        out.Commit(got);
        total += static_cast<int64_t>(got);
        if (got < room.size()) return total;
    }
}

ExtractOutcome Refuse(TaskForm& form, TextId message) {
    form.Tell(Text(message), Text(TextId::TaskFileError));
    return ExtractOutcome::Refused;
}

}  // namespace

ExtractOutcome JoinInputs(TaskForm& form, const JoinLine& line) {
    FormValues& values = form.Values();
    if (!form.CheckFolders()) return ExtractOutcome::Refused;
    const std::string loadFrom = values.Text(ControlId::LoadFrom);
    const std::string joinedName(kPreviewFile);

    OutputFile joined = OutputFile::Create(joinedName);
    if (!joined.IsOpen()) return Refuse(form, TextId::CannotCreateTemp);
    form.ShowCaptionNow(Text(TextId::Preparing, {values.CaptText, line.Output}));

    InputFile first = InputFile::Open(values.Text(ControlId::LoadFrom) + line.First);
    if (!first.IsOpen()) return Refuse(form, TextId::FirstInputMissing);
    const int64_t firstLength = Append(first, joined);
    first.Close();
    InputFile second = InputFile::Open(values.Text(ControlId::LoadFrom) + line.Second);
    if (!second.IsOpen()) return Refuse(form, TextId::SecondInputMissing);
    Append(second, joined);
    second.Close();
    if (!joined.Close()) return Refuse(form, TextId::CannotCreateTemp);
    const int64_t loopStart = firstLength + line.LoopOffset;
    if (firstLength > std::numeric_limits<int32_t>::max() || loopStart > std::numeric_limits<int32_t>::max()) {
        return Refuse(form, TextId::NumberOutOfRange);
    }

    values.SetText(ControlId::SaveToFile, line.Output);
    values.SetText(ControlId::LoadFromFile, joinedName);
    values.SetText(ControlId::LoadFrom, "");
    values.SetText(ControlId::Start, std::to_string(line.IntroOffset));
    values.SetText(ControlId::End, std::to_string(firstLength));
    values.SetText(ControlId::LoopStart, std::to_string(loopStart));
    values.SetText(ControlId::LoopEnd, "-1");
    const ExtractOutcome outcome = form.Capture();
    values.SetText(ControlId::LoadFrom, loadFrom);
    return outcome;
}
