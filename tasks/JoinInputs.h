#pragma once

#include "TaskLine.h"

class TForm1;

// Joins the line's two inputs into temp.wav in the current directory and captures from it:
// the first input gives the intro, the second the loop.
void JoinInputs(TForm1& form, const JoinLine& line);
