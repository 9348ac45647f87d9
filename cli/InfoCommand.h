#pragma once

#include <iosfwd>
#include <string>

#include <CLI/CLI.hpp>

// dravolin info FILE: what a WAV, FLAC or Ogg Vorbis file says about its format and its loop.
struct InfoCommand {
    std::string Input;

    void AddTo(CLI::App& app);
    bool Chosen() const { return command_ && command_->parsed(); }
    // Prints the file's format and loop to out, messages to standard error.
    int Run(std::ostream& out) const;

private:
    CLI::App* command_ = nullptr;
};
