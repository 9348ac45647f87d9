#include "ui/RunTaskFile.h"

#include <optional>
#include <string>

#include "ui/LocalFiles.h"
#include "tasks/TaskFileReader.h"
#include "ui/TaskRunner.h"
#include "ui/TextCatalog.h"

namespace {

// The end steps of every run: the task button back, the caption prefix, and the loop count,
// the fade setting and the target length as the run found them.
void EndRun(TaskForm& form, TaskRunner& runner) {
    form.EnableTaskButton(true);
    form.Values().CaptText = Text(TextId::Converting);
    runner.RestoreLoops();
    runner.RestoreLength();
}

}  // namespace

TaskRunOutcome RunTaskFile(TaskForm& form) {
    FormValues& values = form.Values();
    const std::string path = values.Text(ControlId::TaskFile);
    auto opened = TaskFileReader::Open(path);
    TaskRunner runner(form, path);
    if (const auto* failure = std::get_if<TaskFileOpenFailure>(&opened)) {
        form.Tell(Text(failure->NotRegularFile ? TextId::TaskFileNotRegular : TextId::TaskFileOpenFailed), path,
                  {.Path = WholePath(path), .Reason = failure->SystemReason});
        return TaskRunOutcome::NotOpened;
    }
    std::optional<TaskFileReader> reader(std::get<TaskFileReader>(std::move(opened)));

    form.EnableTaskButton(false);
    form.UpDown1Click();
    TaskPiece piece;
    try {
        while (form.KeepRunning() && reader->NextPiece(piece)) {
            runner.Perform(ParseTaskLine(piece.Bytes, piece.Encoding), piece.LineNumber);
        }
    } catch (...) {
        EndRun(form, runner);  // an unexpected error ends the run, and the window stays usable
        throw;
    }
    reader.reset();
    EndRun(form, runner);
    const bool nothingMatched = !runner.AnyMatched() && values.KeepRunning;
    if (nothingMatched) form.Tell(Text(TextId::NothingToRun), Text(TextId::TaskFileError), {.Note = path});
    if (values.Checked(ControlId::EndAtten)) form.Tell(Text(TextId::Finished), Text(TextId::FinishedCaption), {});
    if (nothingMatched) return TaskRunOutcome::NothingMatched;
    const bool stopped = !values.KeepRunning;  // what was left of the file was never performed
    return runner.AnyFailed() || stopped ? TaskRunOutcome::SomeFailed : TaskRunOutcome::AllWritten;
}
