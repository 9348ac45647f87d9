/*
 * Copies two inputs one after the other into a temporary file, then runs the form's own capture on
 * it by filling in the form's fields and calling its button handler. The length of the first input
 * is the joint: it becomes the end of the intro and the base of the loop start. A failure after
 * the folder check shows a task error and returns before the fields are written.
 */
#include "JoinInputs.h"

#include <limits>
#include <string>

#include "FileStreams.h"
#include "TaskError.h"
#include "TaskTexts.h"
#include "Texts.h"
#include "Unit1.h"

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
        // A block left partly unfilled marks the end, so an input that exactly fills its last
        // block costs one more read of 0 bytes.
        if (got < room.size()) return total;
    }
}

}  // namespace

void JoinInputs(TForm1& form, const JoinLine& line) {
    FormValues& values = form.Values();
    Platform& platform = form.World();
    if (!form.CheckFolders()) return;
    const std::string loadFrom = values.Text(ControlId::LoadFrom);

    OutputFile joined = OutputFile::Create(std::string(texts::PreviewFile));
    if (!joined.IsOpen()) {
        ShowTaskError(platform, texts::CannotCreateTemp);
        return;
    }
    platform.SetCaption(values.CaptText + std::string(texts::Preparing) + line.Output + ")");
    platform.ProcessMessages();

    InputFile first = InputFile::Open(values.Text(ControlId::LoadFrom) + line.First);
    if (!first.IsOpen()) {
        ShowTaskError(platform, texts::FirstInputMissing);
        return;
    }
    const int64_t firstLength = Append(first, joined);
    first.Close();
    InputFile second = InputFile::Open(values.Text(ControlId::LoadFrom) + line.Second);
    if (!second.IsOpen()) {
        ShowTaskError(platform, texts::SecondInputMissing);
        return;
    }
    Append(second, joined);
    second.Close();
    if (!joined.Close()) {
        ShowTaskError(platform, texts::CannotCreateTemp);
        return;
    }
    const int64_t loopStart = firstLength + line.LoopOffset;
    // Both are tested: a negative loop offset can bring the loop start into range while the first
    // length, which goes into End, is still too large.
    if (firstLength > std::numeric_limits<int32_t>::max() || loopStart > std::numeric_limits<int32_t>::max()) {
        ShowTaskError(platform, texts::NumberOutOfRange);
        return;
    }

    values.SetText(ControlId::SaveToFile, line.Output);
    values.SetText(ControlId::LoadFromFile, std::string(texts::PreviewFile));
    // The folder is a prefix to input names, and the joined file lies in the current directory, so
    // it stays empty until the capture returns.
    values.SetText(ControlId::LoadFrom, "");
    values.SetText(ControlId::Start, std::to_string(line.IntroOffset));
    values.SetText(ControlId::End, std::to_string(firstLength));
    values.SetText(ControlId::LoopStart, std::to_string(loopStart));
    values.SetText(ControlId::LoopEnd, "-1");
    form.Button1Click(ControlId::None);
    values.SetText(ControlId::LoadFrom, loadFrom);
}
