#include "RunTaskFile.h"

#include <optional>
#include <string>

#include "TaskFileReader.h"
#include "TaskRunner.h"
#include "TextCatalog.h"

namespace {

// The end steps of every run: the task button back, the caption prefix, and the loop count
// and fade setting as the run found them.
void EndRun(TaskForm& form, TaskRunner& runner) {
    form.EnableTaskButton(true);
    form.Values().CaptText = Text(TextId::Converting);
    runner.RestoreLoops();
}

}  // namespace

TaskRunOutcome RunTaskFile(TaskForm& form) {
    FormValues& values = form.Values();
    const std::string path = values.Text(ControlId::TaskFile);
    std::optional<TaskFileReader> reader = TaskFileReader::Open(path);
    TaskRunner runner(form);
    if (!reader) {
        form.Tell(Text(TextId::TaskFileOpenFailed), path);
        return TaskRunOutcome::NotOpened;
    }

    form.EnableTaskButton(false);
    form.UpDown1Click();
    std::string piece;
    try {
        while (values.KeepRunning && reader->NextPiece(piece)) runner.Perform(ParseTaskLine(piece));
    } catch (...) {
        EndRun(form, runner);  // an unexpected error ends the run, and the window stays usable
        throw;
    }
    reader.reset();
    EndRun(form, runner);
    if (values.Checked(ControlId::EndAtten)) form.Tell(Text(TextId::Finished), Text(TextId::FinishedCaption));
    return runner.AnyFailed() ? TaskRunOutcome::SomeFailed : TaskRunOutcome::AllWritten;
}
