#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include <CLI/CLI.hpp>

#include "EncodingOptions.h"
#include "JobOptions.h"

// dravolin suggest FILE [--start N] [--end N] [--top N] [--task] [format options]: the likely
// loops of the raw sound in FILE, best first.
struct SuggestCommand {
    std::string Input;
    int64_t Start = 0;
    int64_t End = -1;
    int32_t Top = 5;
    bool Task = false;
    JobOptions Format;  // only its format options
    EncodingOptions Encoding;

    void AddTo(CLI::App& app);
    bool Chosen() const { return command_ && command_->parsed(); }
    // Prints the loops (or task-file lines) to out, messages to standard error.
    int Run(std::ostream& out) const;

private:
    CLI::App* command_ = nullptr;
};
