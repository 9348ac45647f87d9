#pragma once

#include "TaskForm.h"
#include "TaskLine.h"

// Joins the line's two inputs into temp.wav in the current directory and captures from it:
// the first input gives the intro, the second the loop. Refused when the line stops before
// the capture (a message said why).
ExtractOutcome JoinInputs(TaskForm& form, const JoinLine& line);
