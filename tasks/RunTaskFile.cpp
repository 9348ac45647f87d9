#include "RunTaskFile.h"

#include <optional>
#include <string>

#include "TaskFileReader.h"
#include "TaskRunner.h"
#include "TaskTexts.h"
#include "Texts.h"
#include "Unit1.h"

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
    while (values.KeepRunning && reader->NextPiece(piece)) runner.Perform(ParseTaskLine(piece));

    platform.SetEnabled(ControlId::Button2, true);
    values.CaptText = std::string(texts::Converting);
    reader.reset();
    runner.RestoreLoops();
    if (values.Checked(ControlId::EndAtten)) {
        platform.MessageBox(std::string(texts::Finished), std::string(texts::FinishedCaption), MessageKind::Notice);
    }
}
