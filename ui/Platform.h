#pragma once

#include <string>

#include "ui/ControlId.h"
#include "preview/PreviewPlayer.h"

// What a caption tells, for faces that show captions differently from a title bar.
enum class CaptionKind {
    Plain,     // the title, or a result that needs no word of its own
    Progress,  // a passing state, replaced by the next
    Warning,   // a result the user must not miss (a file cut short)
};

// What a message box says beyond its text, each part possibly empty: the whole path
// concerned, a note (which line of a task file, which position), and the system's reason.
struct MessageDetail {
    std::string Path{};
    std::string Note{};
    std::string Reason{};

    // The note and the reason on one line, as a terminal shows them after the message.
    std::string Summary() const {
        if (Note.empty() || Reason.empty()) return Note + Reason;
        return Note + ", " + Reason;
    }
};

// Everything the window's handlers ask of the window and the operating system.
class Platform {
public:
    virtual ~Platform() = default;

    virtual void SetCaption(const std::string& text, CaptionKind kind) = 0;
    // Runs every pending event of the window and returns when none is left.
    virtual void ProcessMessages() = 0;
    // A modal box with one OK button and no icon; returns when the user has closed it. The
    // detail is shown apart from the text.
    virtual void MessageBox(const std::string& text, const std::string& caption, const MessageDetail& detail) = 0;
    virtual void SetEnabled(ControlId control, bool enabled) = 0;
    virtual PreviewPlayer& Player() = 0;
    // The standard error display: a box with the text of something that went wrong unexpectedly.
    virtual void ShowError(const std::string& text) = 0;
    // The outer width of the window, in device-independent pixels.
    virtual void SetWindowWidth(int width) = 0;
    // The caption of a label or a button.
    virtual void SetControlText(ControlId control, const std::string& text) = 0;
    virtual bool FolderExists(const std::string& path) = 0;
    virtual void AcceptDrops(bool accept) = 0;
    // Closes the window; closing runs FormClose.
    virtual void CloseWindow() = 0;
    // Acts on a stop the user asked for outside the window's events (Ctrl-C or a signal on
    // a terminal) as the exit button would; the window has none.
    virtual void PollStopRequest() = 0;
};
