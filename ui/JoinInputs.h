#pragma once

#include <string>

#include "TaskForm.h"
#include "TaskLine.h"

// Joins the line's two inputs into temp.wav in the program's scratch folder and captures
// from it: the first input gives the intro, the second the loop. Refused when the line stops
// before the capture (a message said why; where names the line in the task file).
ExtractOutcome JoinInputs(TaskForm& form, const JoinLine& line, const std::string& where);
