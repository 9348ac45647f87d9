#pragma once

#include "preview/PreviewPlayer.h"

// A player for faces without sound (the command line): it opens and "plays" nothing.
class SilentPlayer final : public PreviewPlayer {
public:
    PlayerMode Mode() override { return mode_; }
    void Stop() override {
        if (mode_ == PlayerMode::Playing) mode_ = PlayerMode::Stopped;
    }
    void Close() override { mode_ = PlayerMode::NotReady; }
    void SetFileName(const std::string&) override {}
    bool Open() override {
        mode_ = PlayerMode::Stopped;
        return true;
    }
    void Play() override { mode_ = PlayerMode::Stopped; }  // nothing to hear: done at once

private:
    PlayerMode mode_ = PlayerMode::NotReady;
};
