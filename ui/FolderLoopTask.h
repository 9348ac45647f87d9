#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/analysis/FolderLoops.h"
#include "engine/PcmSamples.h"
#include "ui/AnalysisWorker.h"
#include "ui/FormValues.h"
#include "ui/Platform.h"

// The words of why a file has no data line in a task file of loops.
std::string NoLoopReasonText(NoLoopReason reason);

// The task file of the loops found in files, as `dravolin suggest --task` writes it.
std::string FolderTaskText(const std::vector<FileLoops>& results, PcmLayout layout, int32_t sampleRate);

// The window's "フォルダのループを検出…": the loops of a folder's files, searched on a worker as
// `dravolin suggest FOLDER --task` searches them (the whole of each file, in the window's
// format), and the task file written from them, its files named from the folder. The view
// polls it with a timer, so that the window never waits; the exit button (values'
// KeepRunning) stops the search.
class FolderLoopTask {
public:
    FolderLoopTask(FormValues& values, Platform& platform) : values_(values), platform_(platform) {}

    // Starts searching the files of folder; a search still running is stopped first.
    void Start(const std::string& folder);
    bool Running() const { return worker_.Running(); }
    // For the view's timer: shows the progress in the caption; true once the search has
    // ended with a task file to save. A stop or a failure is told and gives false.
    bool Poll();
    // Stops a running search; what it found is dropped.
    void Stop();

    // Where the task file goes unless the user chooses another place: in the folder searched.
    std::string DefaultTaskPath() const;
    const std::string& TaskText() const { return taskText_; }
    // Writes the task file to path as an output is written (the earlier file stays whole
    // unless the new one is), puts path into the task-file field and the folder searched
    // into the input folder's, so that the task runs as it stands; false after a message.
    bool Save(const std::string& path);

private:
    struct Found {
        std::vector<FileLoops> Files;
    };

    FormValues& values_;
    Platform& platform_;
    std::string folder_;
    PcmLayout layout_;
    int32_t sampleRate_ = 0;
    std::shared_ptr<Found> found_;  // written by the worker until it ends
    std::string taskText_;
    AnalysisWorker worker_;  // last: it goes first, waiting for what writes to found_
};
