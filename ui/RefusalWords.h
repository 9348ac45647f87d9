#pragma once

#include <string>

#include "engine/ExtractJob.h"
#include "engine/ExtractionFiles.h"

// Why a job was refused, in the user's words: the message, and for positions in the wrong
// order a note that names them. The capture puts them in a message box, the seam editor in
// its status line.
struct RefusalWords {
    std::string Message;
    std::string Note;  // empty but for positions in the wrong order
};

RefusalWords WordsFor(Refusal refusal, const ExtractJob& job);
