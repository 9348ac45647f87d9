#pragma once

#include <string>

#include "ExtractWave.h"
#include "FormValues.h"
#include "Platform.h"

// The main window's state and every handler, free of any toolkit. The view shows Values()
// and turns the user's actions into these calls; everything else goes through Platform.
class TForm1 {
public:
    static constexpr int kAutoWidth = 300;
    static constexpr int kManualWidth = 790;

    // The construction steps: stereo, the format, the title, the labels, drops accepted,
    // KeepRunning set and CaptText "変換中".
    explicit TForm1(Platform& platform);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    FormValues& Values() { return values_; }
    const FormValues& Values() const { return values_; }
    Platform& World() { return platform_; }
    bool ManualMode() const { return manualMode_; }

    void FormCreate();
    // The capture button, the five test buttons, or ControlId::None for a capture from code.
    void Button1Click(ControlId sender);
    // The task run button: performs the whole task file before it returns.
    void Button2Click(ControlId sender);
    void EndChange();
    void UpDown1Click();
    void Button3Click();
    void Button4Click();
    void FormClose();
    void SamplePerSecChange();
    // Completes both folder texts with the separator; false (after a message) when the
    // output folder does not exist.
    bool CheckFolders();

    // The request Button1Click would hand to the extraction, or false for a sender that is
    // none of the six buttons. Folder texts are taken as they stand.
    bool BuildRequest(ControlId sender, ExtractRequest& request) const;

private:
    Platform& platform_;
    FormValues values_;
    bool manualMode_ = true;
};

// The caption of a seconds label for a position text at bytePerSec: "%03.5fsec", or
// "???sec" when the seconds are negative or not a number.
std::string SecondsLabel(const std::string& positionText, int32_t bytePerSec);
