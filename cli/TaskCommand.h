#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "cli/JobOptions.h"

// dravolin task TASKFILE [--in DIR] [--out DIR] [--quiet] [format, loop and fade options]
struct TaskCommand {
    std::string TaskFile;
    std::string InputFolder;
    std::string OutputFolder;
    bool Quiet = false;
    JobOptions Job;

    void AddTo(CLI::App& app);
    bool Chosen() const { return command_ && command_->parsed(); }
    int Run() const;

private:
    CLI::App* command_ = nullptr;
};
