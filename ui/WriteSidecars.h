#pragma once

#include <string>
#include <variant>

#include "engine/ExtractJob.h"
#include "ui/Platform.h"

// Writes what the job asks for beside its complete output: the loop's line in loop.txt (for
// the file at loopFilePath, whose loop is loop) and the input's TXTH file. One that cannot
// be written says why in a warning caption, or a failed write in a message box; the output
// stays as it is.
void WriteSidecars(const ExtractJob& job, const std::variant<LoopPoints, LoopGap>& loop,
                   const std::string& loopFilePath, Platform& platform);
