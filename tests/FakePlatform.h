#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ui/Platform.h"

// A player that records the calls made on it, in order.
class RecordingPlayer final : public PreviewPlayer {
public:
    PlayerMode mode = PlayerMode::NotReady;
    bool openSucceeds = true;
    std::vector<std::string> calls;

    PlayerMode Mode() override {
        calls.push_back("Mode");
        return mode;
    }
    void Stop() override {
        calls.push_back("Stop");
        mode = PlayerMode::Stopped;
    }
    void Close() override {
        calls.push_back("Close");
        mode = PlayerMode::NotReady;
    }
    void SetFileName(const std::string& path) override {
        calls.push_back("FileName=" + path);
        fileName = path;
    }
    bool Open() override {
        calls.push_back("Open");
        if (openSucceeds) mode = PlayerMode::Stopped;
        return openSucceeds;
    }
    void Play() override {
        calls.push_back("Play");
        mode = PlayerMode::Playing;
    }
    std::string fileName;  // the file the last SetFileName named
};

struct ShownMessage {
    std::string text;
    std::string caption;
    bool operator==(const ShownMessage&) const = default;
};

// The window's world without a window: every call is recorded; ProcessMessages runs a hook
// so that a test can act as the user at a progress point.
class FakePlatform final : public Platform {
public:
    std::vector<std::string> captions;
    std::vector<ShownMessage> messages;
    std::vector<std::string> details;  // the summary of each message's detail, in the same order
    std::vector<std::string> paths;    // the whole path of each message, in the same order
    std::vector<std::string> errors;
    std::vector<std::string> events;  // enables, message boxes and player hand-overs, in order
    std::map<ControlId, std::string> controlTexts;
    std::map<ControlId, bool> enabled;
    std::set<std::string> folders;
    int width = 0;
    bool acceptsDrops = false;
    bool closed = false;
    int processCount = 0;
    std::function<void()> onProcessMessages;
    std::function<void()> onPollStop;  // acts as Ctrl-C would between task lines
    RecordingPlayer player;

    void SetCaption(const std::string& text, CaptionKind) override { captions.push_back(text); }
    void ProcessMessages() override {
        ++processCount;
        if (onProcessMessages) onProcessMessages();
    }
    void MessageBox(const std::string& text, const std::string& caption, const MessageDetail& detail) override {
        messages.push_back({text, caption});
        details.push_back(detail.Summary());
        paths.push_back(detail.Path);
        events.push_back("box:" + text);
    }
    void SetEnabled(ControlId control, bool on) override {
        enabled[control] = on;
        events.push_back(on ? "enable" : "disable");
    }
    PreviewPlayer& Player() override { return player; }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void SetWindowWidth(int w) override { width = w; }
    void SetControlText(ControlId control, const std::string& text) override { controlTexts[control] = text; }
    bool FolderExists(const std::string& path) override { return folders.count(path) > 0; }
    void AcceptDrops(bool accept) override { acceptsDrops = accept; }
    void CloseWindow() override { closed = true; }
    void PollStopRequest() override {
        if (onPollStop) onPollStop();
    }

    // Captions that report progress ("... N％ "), in order.
    std::vector<std::string> ProgressCaptions() const {
        std::vector<std::string> out;
        for (const auto& c : captions) {
            if (c.find("％ ") != std::string::npos) out.push_back(c);
        }
        return out;
    }
};
