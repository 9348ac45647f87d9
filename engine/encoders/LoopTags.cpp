/*
 * Writes loop points as comment tags and recognises such tags in existing comments, with the same
 * two names for both.
 */
#include "engine/encoders/LoopTags.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kLoopStart = "LOOPSTART";
constexpr std::string_view kLoopLength = "LOOPLENGTH";

bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // toupper is undefined for negative values, which a plain char may hold.
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::vector<CommentTag> LoopTags(const LoopPoints& loop) {
    return {{std::string(kLoopStart), std::to_string(loop.StartFrame)},
            {std::string(kLoopLength), std::to_string(loop.LengthFrames)}};
}

bool IsLoopTag(std::string_view comment) {
    const std::string_view name = comment.substr(0, comment.find('='));
    // Without a '=' the name is the whole comment, so a bare LOOPSTART is no tag, while
    // loopstart=5 is.
    return name.size() < comment.size() && (SameName(name, kLoopStart) || SameName(name, kLoopLength));
}
