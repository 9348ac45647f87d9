#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ui/EditorInput.h"
#include "engine/ExtractJob.h"
#include "ui/FormValues.h"
#include "ui/FrameView.h"
#include "engine/LoopStream.h"
#include "ui/MarkerHistory.h"
#include "engine/PeakPyramid.h"

// A position as the editor shows it.
struct PositionTexts {
    std::string Bytes;
    std::string Frames;
    std::string Seconds;  // as the main window's seconds labels say it
};

// What a seam pane draws at its fixed zoom: the frames up to the seam on the left of its
// middle, the frames from the seam on to the right, each at most SideFrames long.
struct SeamPane {
    int64_t SideFrames = 0;
    FrameSpan Before;
    FrameSpan After;
    std::optional<FrameSpan> Overlay;  // drawn over After: what follows the loop end in the input
};

// The seam editor's presenter, free of any toolkit: the input in the main window's format,
// its peak pyramid, the four markers, the zoomed view and the seams. The markers are the
// window's four position edits seen as frames, and the two stay in step: a marker the user
// moves writes its edit's text (bytes) through the values, so the seconds labels follow, and
// a typed position moves its marker to the frame that holds it, leaving the text as typed.
//
// Frames count from the grid through the intro start's byte, so the intro starts on a frame
// whatever header comes before it; typing an intro start off that grid lays the frames out
// anew. Markers go from frame 0 to the input's end, as far as the window's 32-bit positions
// reach.
class SeamEditor {
public:
    enum class Change { Input, Markers, Selection, View, Playhead };
    using Observer = std::function<void(Change)>;

    static constexpr int64_t kNudgeFrames = 1;
    static constexpr int64_t kLongNudgeFrames = 1000;
    static constexpr int32_t kGrabPixels = 4;  // how near a press must come to take a marker
    static constexpr int32_t kSeamMilliseconds = 50;
    static constexpr int32_t kLeadInSeconds = 3;

    // Follows values from now until it goes; it must not outlive them.
    explicit SeamEditor(FormValues& values);
    SeamEditor(const SeamEditor&) = delete;
    SeamEditor& operator=(const SeamEditor&) = delete;

    void SetObserver(Observer observer) { observer_ = std::move(observer); }

    // The input. A new file, format or grid restarts the pyramid and shows all of the input.
    bool HasInput() const { return input_.Layout.has_value(); }
    const EditorInput& Input() const { return input_; }
    int64_t Frames() const { return input_.Frames(); }
    // Null without an input.
    const PeakPyramid* Peaks() const { return peaks_.get(); }
    // How the samples are read: the encoding chosen, or the one the width stands for.
    SampleEncoding ShownEncoding() const;
    // Reads the samples in encoding from now on: the values' encoding and bits per sample,
    // through the user's road. The four integer encodings of the window's widths are kept as
    // no choice, so that typing another width later reads that width as before.
    void ChooseEncoding(SampleEncoding encoding);

    int64_t MarkerFrame(SeamMarker marker) const { return markers_[static_cast<size_t>(marker)]; }
    // The last frame a marker can go to.
    int64_t LastMarkerFrame() const;
    std::optional<SeamMarker> Selected() const { return selected_; }
    void Select(std::optional<SeamMarker> marker);
    // Moves the selected marker by frames (kNudgeFrames for an arrow key, kLongNudgeFrames
    // with Shift), within the input.
    void Nudge(int64_t frames);
    // Puts each marker at its frame, in order, as one step to undo.
    void MoveMarkers(const std::vector<std::pair<SeamMarker, int64_t>>& targets);
    void Undo();
    void Redo();

    // The zoomed view, which the mouse drives: the wheel zooms around the pointer; a press
    // near a marker takes it to the frame under the pointer as it drags, a press elsewhere
    // drags the frames along with the pointer.
    const FrameView& Zoomed() const { return zoomed_; }
    void SetZoomedWidth(int32_t pixels);
    void Wheel(int32_t x, int steps);
    void Press(int32_t x);
    void Drag(int32_t x);
    void Release();
    // Scrolls the zoomed view so that frame lies in its middle, as far as the input's ends
    // allow: the overview's press and drag.
    void CentreOn(int64_t frame);
    // All of the input over pixels.
    FrameView Overview(int32_t pixels) const { return FrameView(Frames(), pixels); }

    // Intro end to loop start.
    SeamPane IntroSeam() const;
    // Loop end to loop start, with what follows the loop end drawn over what follows the loop start.
    SeamPane LoopSeam() const;

    PositionTexts TextsAt(int64_t frame) const;
    // True when the marker stands on the frame before the byte typed for it: the byte lies
    // inside a frame, or before the first one.
    bool SnappedToFrame(SeamMarker marker) const;

    // What Space plays: the markers' intro once, then their loop for ever (LoopStream), from
    // the start or LeadInFrames() before the loop end.
    ExtractJob PlayJob() const;
    int64_t LeadInFrames() const { return int64_t{kLeadInSeconds} * input_.Format.SampleRate; }
    // The stream of PlayJob, from LeadInFrames() before the loop end when fromLeadIn, or the
    // text that tells the user why it cannot play: the input's problem (InputProblem), or the
    // words a capture of the typed positions would be refused with (the loop past what a file
    // holds, say), rather than play them clamped to the input.
    std::variant<LoopStream, std::string> OpenPlayStream(bool fromLeadIn) const;
    // Why what plays stops after the intro, when it does: its loop holds no byte of the input.
    std::string PlayNote() const;
    // The input byte playing now, from the stream; none when nothing plays.
    void SetPlayhead(std::optional<int64_t> inputByte);
    std::optional<int64_t> PlayheadFrame() const { return playhead_; }

private:
    struct Grab {
        std::optional<SeamMarker> Marker;  // none: the background is dragged
        int64_t Frame;                     // the marker's frame, or the frame under the pointer
        std::string Text;                  // the marker's edit when taken
    };

    void Observe(ControlId id);
    // A position edit's text that changed, not by the editor's own writing, is a step of the
    // history as a drag is.
    void RecordTyped(ControlId id);
    // Writes a marker's edit as the editor's own change, which the history records itself.
    void Write(SeamMarker marker, const std::string& text);
    void Load(EditorInput input);
    // Takes the markers from the edits' texts; true when any moved.
    bool ReadMarkers();
    // Puts marker at frame and writes its edit's text.
    void Place(SeamMarker marker, int64_t frame);
    // Places marker as a step of its own, or of step.
    void Move(SeamMarker marker, int64_t frame, MarkerHistory::Step& step);
    // Writes every position counted back from an end as the byte it stands for, so that
    // moving one marker never moves another, nor the frames' grid.
    void PinRelativePositions();
    const std::string& EditText(SeamMarker marker) const;
    // The words a capture of the window's job would be refused with for its positions or its
    // size; none when it would not be, or for its output alone.
    std::optional<std::string> CaptureRefusal() const;
    void Tell(Change change);
    int64_t SeamSideFrames() const;
    FrameSpan Within(int64_t begin, int64_t end) const;

    FormValues& values_;
    EditorInput input_;
    std::unique_ptr<PeakPyramid> peaks_;
    std::array<int64_t, 4> markers_{};
    std::optional<SeamMarker> selected_;
    FrameView zoomed_;
    std::optional<Grab> grab_;
    MarkerHistory history_;
    std::array<std::string, 4> seenTexts_;  // each marker's edit as last seen, for a typed step's From
    bool writing_ = false;
    std::optional<int64_t> playhead_;
    Observer observer_;
    Subscription subscription_;  // last: no change reaches a half-gone editor
};
