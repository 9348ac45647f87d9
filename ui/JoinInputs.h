#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/FileStreams.h"
#include "ui/TaskForm.h"
#include "tasks/TaskLine.h"

// Joins the line's two inputs into temp.wav in the program's scratch folder and captures
// from it: the first input gives the intro, the second the loop. Refused when the line stops
// before the capture (a message said why; where names the line in the task file); Stopped,
// with no joined file, when the run was asked to stop while the inputs were copied.
ExtractOutcome JoinInputs(TaskForm& form, const JoinLine& line, const std::string& where);

// How the copy of one input into the joined file ended.
struct AppendedInput {
    enum class End { Whole, TooLarge, ReadFailed, Stopped };
    End Ending = End::Whole;
    int64_t Bytes = 0;  // the bytes copied
};

// Appends the whole input to the output in large blocks, asking keepRunning before each. The
// bytes are counted as they come, whatever size the input reports: once more than room have
// come, the copy ends as TooLarge (having written at most a block beyond). A write error is
// the output's to tell.
AppendedInput AppendInput(InputFile& in, OutputFile& out, int64_t room, const std::function<bool()>& keepRunning);
