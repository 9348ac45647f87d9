#pragma once

#include <string>

#include "ui/Platform.h"

// The window's platform while the job of one task line runs: its message boxes and warnings
// name the line, as the refusals of the line's own words do; everything else goes through.
class TaskLinePlatform final : public Platform {
public:
    // where: the line, as TaskLinePlace says it.
    TaskLinePlatform(Platform& platform, std::string where) : platform_(platform), where_(std::move(where)) {}

    void SetCaption(const std::string& text, CaptionKind kind) override;
    void MessageBox(const std::string& text, const std::string& caption, const MessageDetail& detail) override;

    void ProcessMessages() override { platform_.ProcessMessages(); }
    void SetEnabled(ControlId control, bool enabled) override { platform_.SetEnabled(control, enabled); }
    PreviewPlayer& Player() override { return platform_.Player(); }
    void ShowError(const std::string& text) override { platform_.ShowError(text); }
    void SetWindowWidth(int width) override { platform_.SetWindowWidth(width); }
    void SetControlText(ControlId control, const std::string& text) override {
        platform_.SetControlText(control, text);
    }
    bool FolderExists(const std::string& path) override { return platform_.FolderExists(path); }
    void AcceptDrops(bool accept) override { platform_.AcceptDrops(accept); }
    void CloseWindow() override { platform_.CloseWindow(); }
    void PollStopRequest() override { platform_.PollStopRequest(); }

private:
    Platform& platform_;
    std::string where_;
};
