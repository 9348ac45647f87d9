#pragma once

#include <cstdint>

#include "DataLinePlacement.h"
#include "TaskForm.h"
#include "TaskLine.h"
#include "TextCatalog.h"

// The state of one task run and what each kind of line does to the window. Made at the
// start of a run, it keeps the loop count and the fade setting to come back to.
class TaskRunner {
public:
    explicit TaskRunner(TaskForm& form);

    void Perform(const TaskLine& line);
    // Puts the loop count and the fade setting back as they were at the start of the run.
    void RestoreLoops();
    // Whether a line was refused, or a data or join line did not write its file completely.
    bool AnyFailed() const { return anyFailed_; }

private:
    void Do(const std::monostate&) {}
    void Do(const DataLine& line);
    void Do(const CaptionLine& line);
    void Do(const FormatLine& line);
    void Do(const TypeLine& line);
    void Do(const JoinLine& line);
    void Do(const RefusedLine& line);
    void Refuse(TextId message);
    void Note(ExtractOutcome outcome);

    TaskForm& form_;
    RunnerFlags flags_;
    int32_t prevEnd_ = 0;
    int16_t savedLoopCount_;
    bool savedFadeCheck_;
    bool anyFailed_ = false;
};
