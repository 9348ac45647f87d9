#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/AudioFormat.h"
#include "ui/FormValues.h"
#include "engine/FrameLayout.h"

// The input as the main window names it, in the format its texts derive, with the frames the
// seam editor sees in it.
struct EditorInput {
    std::string Path;
    AudioFormat Format;
    int64_t Length = 0;
    // On the grid through the intro start's byte, so that the intro starts on a frame. None
    // when the file does not open or the format lays out no frames.
    std::optional<FrameLayout> Layout;

    int64_t Frames() const { return Layout ? Layout->FramesIn(Length) : 0; }
    bool operator==(const EditorInput&) const = default;
};

EditorInput ReadEditorInput(const FormValues& values);
