#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>

#include "engine/analysis/AnalysisProgress.h"
#include "engine/analysis/ByteSource.h"
#include "cli/ConsolePlatform.h"

// Runs an analysis on a worker thread until it returns, while this thread shows its progress
// on the console for subject and passes Ctrl-C on as a stop request. What the analysis throws
// is thrown again here.
void RunAnalysis(ConsolePlatform& platform, const std::string& subject,
                 const std::function<void(std::stop_token, AnalysisProgress&)>& analysis);

// Runs the analysis over the bytes of path from start to end as RunAnalysis does; it reads
// what it needs of them and returns how it ended. False, with the message shown, when the
// file cannot be opened or read or the analysis throws; false as well after Ctrl-C.
bool AnalyseFile(ConsolePlatform& platform, const std::string& path, int64_t start, int64_t end,
                 const std::function<AnalysisEnd(const ByteSource&, std::stop_token, AnalysisProgress&)>& analysis);
