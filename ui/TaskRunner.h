#pragma once

#include <cstdint>
#include <string>

#include "tasks/DataLinePlacement.h"
#include "ui/TaggedInput.h"
#include "ui/TaskForm.h"
#include "tasks/TaskLine.h"
#include "ui/TextCatalog.h"

// The state of one task run and what each kind of line does to the window. Made at the
// start of a run, it keeps the loop count and the fade setting to come back to.
class TaskRunner {
public:
    // taskFile names the file in messages about its lines.
    TaskRunner(TaskForm& form, std::string taskFile);

    // Performs a line; lineNumber (from 1) goes into the messages about it.
    void Perform(const TaskLine& line, int32_t lineNumber);
    // Puts the loop count and the fade setting back as they were at the start of the run.
    void RestoreLoops();
    // Puts the target length back as it was at the start of the run.
    void RestoreLength();
    // Whether a line was refused, or a data or join line did not write its file completely.
    bool AnyFailed() const { return anyFailed_; }
    // Whether any line was of a known kind.
    bool AnyMatched() const { return anyMatched_; }

private:
    void Do(const std::monostate&) {}
    void Do(const DataLine& line);
    void Do(const CaptionLine& line);
    void Do(const FormatLine& line);
    void Do(const TypeLine& line);
    void Do(const JoinLine& line);
    void Do(const LoopInfoLine& line);
    void Do(const LengthLine& line);
    void Do(const TaggedLine& line);
    void Do(const RefusedLine& line);
    // The task file and the line now performed, for messages.
    std::string Where() const;
    void Refuse(TextId message);
    void Note(ExtractOutcome outcome);
    // Captures the input the values name in its own format and loop (UseTaggedInput), with
    // the positions given in its frames; the format texts are put back afterwards, so that
    // the lines that follow read raw inputs as before.
    void CaptureTagged(const GivenFrames& given);
    // Whether an output name may be written: inside the output folder once links are
    // followed, and not the task file itself; a message says why not.
    bool AcceptOutput(const std::string& name);

    TaskForm& form_;
    std::string taskFile_;
    int32_t lineNumber_ = 0;
    RunnerFlags flags_;
    int32_t prevEnd_ = 0;
    int16_t savedLoopCount_;
    bool savedFadeCheck_;
    std::optional<double> savedTargetSeconds_;
    bool anyFailed_ = false;
    bool anyMatched_ = false;
};
