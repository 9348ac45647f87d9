#pragma once

#include <cstdint>

#include "DataLinePlacement.h"
#include "TaskLine.h"

class TForm1;

// The state of one task run and what each kind of line does to the window. Made at the
// start of a run, it keeps the loop count and the fade setting to come back to.
class TaskRunner {
public:
    explicit TaskRunner(TForm1& form);

    void Perform(const TaskLine& line);
    // Puts the loop count and the fade setting back as they were at the start of the run.
    void RestoreLoops();

private:
    void Do(const std::monostate&) {}
    void Do(const DataLine& line);
    void Do(const CaptionLine& line);
    void Do(const FormatLine& line);
    void Do(const TypeLine& line);
    void Do(const JoinLine& line);
    void Do(const RefusedLine& line);

    TForm1& form_;
    RunnerFlags flags_;
    int32_t prevEnd_ = 0;
    int16_t savedLoopCount_;
    bool savedFadeCheck_;
};
