#pragma once

#include "ui/TaskForm.h"

enum class TaskRunOutcome {
    NotOpened,       // the task file could not be opened; a message said so
    AllWritten,      // every data and join line wrote its file completely
    SomeFailed,      // a line was refused, failed, was cut short or stopped
    NothingMatched,  // no line of the file was of any kind; a message said so
    Busy,            // another job was running: nothing was done
};

// Performs the task file named by TaskFile, line by line, through the window's own handlers.
TaskRunOutcome RunTaskFile(TaskForm& form);
