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
    std::string OpenFailure;  // why the file did not open, in the system's words

    int64_t Frames() const { return Layout ? Layout->FramesIn(Length) : 0; }
    bool operator==(const EditorInput&) const = default;
};

EditorInput ReadEditorInput(const FormValues& values);

// What the editor says of an input it cannot show or play: a file that does not open (with the
// system's reason), a format that lays out no frames, an empty file; empty for one it shows.
std::string InputProblem(const EditorInput& input);

// A file that did not open, with the system's reason, as the editor's status line says it.
std::string OpenFailedText(const std::string& reason);
