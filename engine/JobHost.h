#pragma once

#include <string>

#include "ControlId.h"
#include "PreviewPlayer.h"

enum class MessageKind { Error, Notice };

// What an extraction needs from the window and the operating system.
class JobHost {
public:
    virtual ~JobHost() = default;

    virtual void SetCaption(const std::string& text) = 0;
    // Runs every pending event of the window and returns when none is left.
    virtual void ProcessMessages() = 0;
    // A modal box with one OK button and no icon; returns when the user has closed it.
    virtual void MessageBox(const std::string& text, const std::string& caption, MessageKind kind) = 0;
    virtual void SetEnabled(ControlId control, bool enabled) = 0;
    virtual PreviewPlayer& Player() = 0;
};
