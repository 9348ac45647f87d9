#pragma once

#include <string>
#include <variant>

#include "engine/ExtractJob.h"
#include "engine/FileStreams.h"

// A job that passed its checks: its plan, the open input and the new output.
struct OpenedExtraction {
    ExtractionPlan Plan;
    InputFile Input;
    OutputFile Output;
};

struct JobRefusal {
    Refusal Reason;
    std::string SystemReason;  // why the input would not open or the output not be created
};

// Opens the input, plans the job against its length, refuses an output that is the input,
// and creates the output. Checks come in that order; a refusal leaves no output behind.
std::variant<OpenedExtraction, JobRefusal> OpenExtraction(const ExtractJob& job);
