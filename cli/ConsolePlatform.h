#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "ui/Platform.h"
#include "preview/SilentPlayer.h"

// The window's world on a terminal: message boxes become lines on standard error, the
// progress caption a line redrawn in place, and Ctrl-C (or another stop signal, see
// StopSignals.h) the exit button.
class ConsolePlatform final : public Platform {
public:
    // showProgress: redraw the progress caption (standard error is a terminal).
    ConsolePlatform(std::ostream& err, bool showProgress);
    ~ConsolePlatform() override;
    ConsolePlatform(const ConsolePlatform&) = delete;
    ConsolePlatform& operator=(const ConsolePlatform&) = delete;

    // Runs at the first progress point or between task lines after Ctrl-C or a signal; the
    // exit button's handler goes here.
    void OnInterrupt(std::function<void()> exitButton) { exitButton_ = std::move(exitButton); }

    // Whether Ctrl-C has been pressed, for work that polls rather than runs the form.
    bool Interrupted() const;

    // The exit status of a command whose job succeeded or not: 130 after Ctrl-C, 1 when it
    // failed or an unexpected error was shown, 0 otherwise.
    int ExitStatus(bool succeeded) const;

    void SetCaption(const std::string& text, CaptionKind kind) override;
    void ProcessMessages() override;
    void MessageBox(const std::string& text, const std::string& caption, const MessageDetail& detail) override;
    void SetEnabled(ControlId, bool) override {}
    PreviewPlayer& Player() override { return player_; }
    void ShowError(const std::string& text) override;
    void SetWindowWidth(int) override {}
    void SetControlText(ControlId, const std::string&) override {}
    bool FolderExists(const std::string& path) override;
    void AcceptDrops(bool) override {}
    void CloseWindow() override {}
    void PollStopRequest() override;

private:
    void PrintLine(const std::string& line);
    void ClearProgress();

    std::ostream& err_;
    bool showProgress_;
    bool progressShown_ = false;
    bool errorShown_ = false;
    bool interruptHandled_ = false;
    std::function<void()> exitButton_;
    SilentPlayer player_;
};
