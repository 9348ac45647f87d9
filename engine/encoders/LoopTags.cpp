#include "LoopTags.h"

std::vector<CommentTag> LoopTags(const LoopPoints& loop) {
    return {{"LOOPSTART", std::to_string(loop.StartFrame)}, {"LOOPLENGTH", std::to_string(loop.LengthFrames)}};
}
