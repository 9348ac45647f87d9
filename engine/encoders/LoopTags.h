#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/encoders/EncodedOutput.h"

struct CommentTag {
    std::string Name;
    std::string Value;
};

// The Vorbis comments that carry loop points: LOOPSTART and LOOPLENGTH in decimal frames.
std::vector<CommentTag> LoopTags(const LoopPoints& loop);

// Whether a comment (NAME=value) is one of the loop tags; names are read in any case.
bool IsLoopTag(std::string_view comment);
