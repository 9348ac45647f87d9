/*
 * Offers the known encoding names as an option and turns the name, or else the bit width, into a
 * sample encoding.
 */
#include "cli/EncodingOptions.h"

#include <vector>

#include "engine/AudioFormat.h"

void EncodingOptions::AddTo(CLI::App& command) {
    std::vector<std::string> names;
    std::string list;
    for (SampleEncoding encoding : kAllEncodings) {
        names.emplace_back(EncodingName(encoding));
        list += (list.empty() ? "" : "|") + names.back();
    }
    command.add_option("--encoding", Name, "Sample encoding: " + list + " (default: from --bits)")
        ->check(CLI::IsMember(names));
}

SampleEncoding EncodingOptions::Resolve(int32_t bits) const {
    // The fallback width is in whole bytes: 24 bits give 3.
    return SamplesOf(EncodingFromName(Name), bits / 8);
}
