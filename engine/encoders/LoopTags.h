#pragma once

#include <string>
#include <vector>

#include "EncodedOutput.h"

struct CommentTag {
    std::string Name;
    std::string Value;
};

// The Vorbis comments that carry loop points: LOOPSTART and LOOPLENGTH in decimal frames.
std::vector<CommentTag> LoopTags(const LoopPoints& loop);
