#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/ConsolePlatform.h"
#include "cli/EncodingOptions.h"
#include "cli/JobOptions.h"

// dravolin suggest FILE_OR_FOLDER... [--start N] [--end N] [--top N] [--task] [format options]:
// the likely loops of the raw sound in each file, best first.
struct SuggestCommand {
    std::vector<std::string> Inputs;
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
    PcmLayout Layout() const;
    int RunOne(ConsolePlatform& platform, std::ostream& out) const;
    int RunMany(ConsolePlatform& platform, std::ostream& out) const;

    CLI::App* command_ = nullptr;
};
