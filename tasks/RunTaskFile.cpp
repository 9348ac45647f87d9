#include "RunTaskFile.h"

#include <optional>
#include <string>

#include "TaskFileReader.h"
#include "TaskRunner.h"
#include "TaskTexts.h"
#include "Texts.h"
#include "Unit1.h"

namespace {

// The end steps of every run: the task button back, the caption prefix, and the loop count
// and fade setting as the run found them.
void EndRun(TForm1& form, TaskRunner& runner) {
    form.World().SetEnabled(ControlId::Button2, true);
    form.Values().CaptText = std::string(texts::Converting);
    runner.RestoreLoops();
}

}  // namespace

void RunTaskFile(TForm1& form) {
    FormValues& values = form.Values();
    Platform& platform = form.World();
    const std::string path = values.Text(ControlId::TaskFile);
    std::optional<TaskFileReader> reader = TaskFileReader::Open(path);
    TaskRunner runner(form);
    if (!reader) {
        platform.MessageBox(std::string(texts::TaskFileOpenFailed), path, MessageKind::Error);
        return;
    }

    platform.SetEnabled(ControlId::Button2, false);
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
    if (values.Checked(ControlId::EndAtten)) {
        platform.MessageBox(std::string(texts::Finished), std::string(texts::FinishedCaption), MessageKind::Notice);
    }
}
