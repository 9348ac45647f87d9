#pragma once

#include <variant>

#include "ExtractJob.h"
#include "FileStreams.h"

// A job that passed its checks: its plan, the open input and the new output.
struct OpenedExtraction {
    ExtractionPlan Plan;
    InputFile Input;
    OutputFile Output;
};

// Opens the input, plans the job against its length, refuses an output that is the input,
// and creates the output. Checks come in that order; a refusal leaves no output behind.
std::variant<OpenedExtraction, Refusal> OpenExtraction(const ExtractJob& job);
