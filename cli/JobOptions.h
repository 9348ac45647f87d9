#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "engine/encoders/EncodedOutput.h"
#include "cli/EncodingOptions.h"
#include "ui/FormValues.h"

// The format, loop and fade options that every job command shares. Defaults are the
// window's initial values; numbers stay texts, read later as the window reads its edits.
struct JobOptions {
    std::string Loops = "2";
    std::string FadeSeconds = "20";
    bool NoFade = false;
    std::string Rate = "44100";
    std::string Bits = "16";
    bool Mono = false;
    bool Stereo = false;
    bool LoopChunk = false;
    bool Split = false;
    bool LoopText = false;
    bool Txth = false;
    float Quality = kDefaultVorbisQuality;
    std::string Length;
    EncodingOptions Encoding;

    // Every option of a job; --encoding sets the bits, and a --bits of another width is a
    // usage error.
    void AddTo(CLI::App& command);
    // Only the format options: --rate, --bits, --mono and --stereo.
    void AddFormatTo(CLI::App& command);
    // Sets the values as the user's typing and clicks would.
    void ApplyTo(FormValues& values) const;

private:
    CLI::Option* bits_ = nullptr;
};
