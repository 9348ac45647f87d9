#pragma once

#include <string>
#include <string_view>

#include "JobHost.h"
#include "TaskTexts.h"

// Tells the user why a task line cannot be performed; the run goes on with the next line.
inline void ShowTaskError(JobHost& host, std::string_view message) {
    host.MessageBox(std::string(message), std::string(texts::TaskFileError), MessageKind::Error);
}
