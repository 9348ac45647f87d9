#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/analysis/LoopSearch.h"
#include "engine/PcmSamples.h"

// The loops of many files at once, each file's sound taken from the same bytes, and the task
// file that extracts them all.

// The files that paths stand for, in their order: a folder for the regular files in it (not
// those in its subfolders), sorted by name; anything else for itself.
std::vector<std::string> FilesToSearch(const std::vector<std::string>& paths);

// What the search of one file came to.
enum class FileLoopEnd { Searched, OpenFailed, ReadFailed, Failed, Stopped };

struct FileLoops {
    std::string Path;
    int64_t Start = 0;  // the byte the sound starts at
    FileLoopEnd End = FileLoopEnd::Stopped;
    std::vector<LoopCandidate> Candidates;  // best first
    std::string Error;                      // what was thrown, when it Failed
};

// Searches the bytes from start to end (negative: the file's end) of each file as SuggestLoops
// does, on `workers` threads at once (at least one); a stop request leaves the files not yet
// done Stopped. progress goes from 0 to 100 over all of them.
std::vector<FileLoops> SuggestLoopsInFiles(const std::vector<std::string>& files, int64_t start, int64_t end,
                                           PcmLayout layout, int32_t sampleRate, unsigned workers, std::stop_token stop,
                                           AnalysisProgress& progress);

// Why a file has no data line in the task file, as a word without white space.
enum class NoLoopReason { NoLoop, NoExactLoop, NameHasSpace, OpenFailed, ReadFailed, Failed, Stopped };

// The task file: the format line, then for each file in turn its best exact loop as a data
// line (the file's name, the name with the extension .wav, the sound's start, the loop end,
// the loop start, the loop end, in bytes) or a line of `#`, why (from reasonText) and the name in quotes,
// which no task-file reading takes for a data line.
std::string LoopTaskText(const std::vector<FileLoops>& files, PcmLayout layout, int32_t sampleRate,
                         const std::function<std::string(NoLoopReason)>& reasonText);
