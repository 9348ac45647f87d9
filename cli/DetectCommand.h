#pragma once

#include <iosfwd>
#include <string>

#include <CLI/CLI.hpp>

// dravolin detect FILE: the likely formats of the raw sound in FILE and where it lies.
struct DetectCommand {
    std::string Input;

    void AddTo(CLI::App& app);
    bool Chosen() const { return command_ && command_->parsed(); }
    // Prints the guesses to out, messages to standard error.
    int Run(std::ostream& out) const;

private:
    CLI::App* command_ = nullptr;
};
