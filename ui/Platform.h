#pragma once

#include <string>

#include "ControlId.h"
#include "JobHost.h"

// Everything the window's handlers ask of the window and the operating system.
class Platform : public JobHost {
public:
    // The standard error display: a box with the text of something that went wrong unexpectedly.
    virtual void ShowError(const std::string& text) = 0;
    // The outer width of the window, in device-independent pixels.
    virtual void SetWindowWidth(int width) = 0;
    // The caption of a label or a button.
    virtual void SetControlText(ControlId control, const std::string& text) = 0;
    virtual bool FolderExists(const std::string& path) = 0;
    // Deletes a file; a missing file is no error.
    virtual void DeleteFile(const std::string& path) = 0;
    virtual void AcceptDrops(bool accept) = 0;
    // Closes the window; closing runs FormClose.
    virtual void CloseWindow() = 0;
};
