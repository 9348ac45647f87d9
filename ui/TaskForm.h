#pragma once

#include <string>

#include "ui/ExtractWave.h"
#include "ui/FormValues.h"

// What a task run may do to the main window: write its values and call a few of its
// handlers. The run knows nothing else of the window.
class TaskForm {
public:
    virtual ~TaskForm() = default;

    virtual FormValues& Values() = 0;
    // A capture of the values as they stand, as Button1Click with no sender; its messages
    // name the task line where (TaskLinePlace).
    virtual ExtractOutcome Capture(const std::string& where) = 0;
    // Completes both folder texts; false (after a message) when the output folder is missing.
    virtual bool CheckFolders() = 0;
    virtual void UpDown1Click() = 0;
    virtual void SamplePerSecChange() = 0;
    // A modal message box.
    virtual void Tell(const std::string& text, const std::string& caption, const MessageDetail& detail) = 0;
    virtual void EnableTaskButton(bool enabled) = 0;
    // Puts a caption up and lets the window's pending events run, so that it is seen.
    virtual void ShowCaptionNow(const std::string& text) = 0;
    // Whether the run may go on: false once the exit button, Ctrl-C or a signal asked to stop.
    virtual bool KeepRunning() = 0;
    // The program's own folder (with a trailing separator) for the join line's joined input;
    // empty when it cannot be made.
    virtual std::string JoinFolder() = 0;
};
