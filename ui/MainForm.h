#pragma once

#include <optional>
#include <string>

#include "ui/DropRouting.h"
#include "ui/ExtractWave.h"
#include "ui/FormValues.h"
#include "ui/Platform.h"
#include "ui/RunTaskFile.h"
#include "ui/ScratchFolder.h"
#include "ui/TaggedInput.h"
#include "ui/TaskForm.h"

// The main window's state and every handler, free of any toolkit. The view shows Values()
// and turns the user's actions into these calls; everything else goes through Platform.
class TForm1 final : public TaskForm {
public:
    static constexpr int kAutoWidth = 300;
    static constexpr int kManualWidth = 790;

    // The construction steps: stereo, the format, the title, the labels, drops accepted,
    // KeepRunning set and CaptText "変換中".
    explicit TForm1(Platform& platform);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    FormValues& Values() override { return values_; }
    const FormValues& Values() const { return values_; }

    // After construction: switches to the narrow automatic view.
    void FormCreate();
    // The capture button, the five test buttons, or ControlId::None for a capture from code;
    // refused while another job runs.
    ExtractOutcome Button1Click(ControlId sender);
    // The task run button: performs the whole task file before it returns; refused while
    // another job runs.
    TaskRunOutcome Button2Click(ControlId sender);
    // A position or the fade time changed: refreshes the four seconds labels.
    void EndChange();
    // The loop count changed by the user's click: refreshes the loop label and the seconds.
    void UpDown1Click() override;
    // The view switch: narrow automatic view or wide manual view.
    void Button3Click();
    // The exit button: stops a running job and closes the window.
    void Button4Click();
    // The window closes: a running job stops as at the exit button, no more drops, and the
    // program's scratch files go.
    void FormClose();
    // The sample rate, the bits or the user's channel choice changed: derives the format.
    void SamplePerSecChange() override;
    // Completes both folder texts with the separator; false (after a message) when the
    // output folder does not exist.
    bool CheckFolders() override;
    // A path picked in the file or folder dialog of an edit, written as the user would type
    // it: a folder edit gets the separator; a file name gets the name alone when the file
    // lies in its folder edit's folder, and that folder too otherwise.
    void PathChosen(ControlId edit, const std::string& path);

    // Paths dropped at (x, y): a sound file that carries its loop (any FLAC or Ogg Vorbis
    // file, a WAV file with a sampler loop) dropped on the input folder becomes the input file
    // as if chosen (PathChosen); everything else goes where RouteDrop sends it. Returns the
    // edit that changed hands, or None.
    ControlId Drop(int32_t x, int32_t y, const DropGeometry& geometry, const std::vector<std::string>& paths);
    // Takes the format and the positions from the input when it is a tagged sound file
    // (UseTaggedInput); given are the positions the user typed, in the file's frames.
    // Refused while a job runs.
    TaggedUse TakeTaggedInput(const GivenFrames& given);

    // The job Button1Click would hand to the extraction (ReadWindowJob), or none for a sender
    // that is none of the six buttons. Folder texts are taken as they stand; a test writes to
    // the preview file in the program's scratch folder, an empty path when it cannot be made.
    std::optional<WindowJob> JobFor(ControlId sender);

private:
    class JobGuard;

    // Button1Click's work, also for the task run's captures, which run inside its job; its
    // messages go through platform.
    ExtractOutcome CaptureFor(ControlId sender, Platform& platform);
    // Appends the separator to both folder texts that lack it.
    void CompleteFolders();
    // Removes the decoded copy of an input once the input texts name another file.
    void ForgetStaleDecoded();

    // TaskForm
    ExtractOutcome Capture(const std::string& where) override;
    void Tell(const std::string& text, const std::string& caption, const MessageDetail& detail) override;
    void EnableTaskButton(bool enabled) override;
    void ShowCaptionNow(const std::string& text) override;
    bool KeepRunning() override;
    std::string JoinFolder() override { return scratch_.Folder(); }

    Platform& platform_;
    FormValues values_;
    ScratchFolder scratch_;
    Subscription inputWatch_;
    bool manualMode_ = true;
    bool jobRunning_ = false;
};
