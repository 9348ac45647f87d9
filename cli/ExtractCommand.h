/*
 * Holds the extract command's arguments, which the parser writes into these members between AddTo
 * and Run.
 */
#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "cli/JobOptions.h"

// dravolin extract INPUT OUTPUT [positions] [format, loop and fade options]
struct ExtractCommand {
    std::string Input;
    std::string Output;
    std::string Start = "4";
    std::string End = "1000000";
    std::string LoopStart = "0";
    std::string LoopEnd = "0";
    JobOptions Job;

    void AddTo(CLI::App& app);
    bool Chosen() const { return command_ && command_->parsed(); }
    int Run() const;

private:
    CLI::App* command_ = nullptr;
    // Start, end, loop start, loop end, in that order; null until AddTo, and read by Run.
    CLI::Option* positions_[4] = {};
};
