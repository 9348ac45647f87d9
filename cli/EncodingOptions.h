#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/PcmSamples.h"

// --encoding NAME: how the raw samples are stored, when --bits alone does not say it.
struct EncodingOptions {
    std::string Name;

    void AddTo(CLI::App& command);
    // The encoding named, or else the integer encoding for a width of bits (as the window reads
    // its bit count: 8 is u8, 24 is s24le, 32 is s32le, anything else s16le).
    SampleEncoding Resolve(int32_t bits) const;
};
