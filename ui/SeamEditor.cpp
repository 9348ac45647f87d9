/*
 * Keeps the seam editor's four markers, held in frames, in step with the window's position edits,
 * held as byte texts. The edits lead: a changed value arrives in Observe, which loads a new input
 * or reads the markers again, and a marker moved here is written to its edit and comes back the
 * same way. The history keeps texts rather than frames, so undo brings back exactly what stood in
 * the edit. Views, seam panes and the play stream are worked out from the markers, and Tell
 * reports changes to the one observer.
 */
#include "ui/SeamEditor.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "ui/FormReading.h"
#include "ui/RefusalWords.h"
#include "ui/TextCatalog.h"

namespace {

// The window's position edit of each marker.
constexpr ControlId kEdits[] = {ControlId::Start, ControlId::End, ControlId::LoopStart, ControlId::LoopEnd};
// The order matters: a marker's value indexes kEdits, markers_ and seenTexts_, and the local
// arrays below that list intro start, intro end, loop start and loop end.
constexpr SeamMarker kMarkers[] = {SeamMarker::IntroStart, SeamMarker::IntroEnd, SeamMarker::LoopStart,
                                   SeamMarker::LoopEnd};

ControlId EditOf(SeamMarker marker) { return kEdits[static_cast<size_t>(marker)]; }

// The reverse of EditOf; empty for a control that holds no marker, such as Bit.
std::optional<SeamMarker> MarkerOf(ControlId edit) {
    for (const SeamMarker marker : kMarkers) {
        if (EditOf(marker) == edit) return marker;
    }
    return std::nullopt;
}

}  // namespace

SeamEditor::SeamEditor(FormValues& values) : values_(values) {
    // The texts are noted first, so that the first typed change has an earlier text to go back to.
    // The subscription comes last, once everything Observe uses is in place; its callback holds
    // this, so the editor must stay at its address.
    for (const SeamMarker marker : kMarkers) seenTexts_[static_cast<size_t>(marker)] = EditText(marker);
    Load(ReadEditorInput(values_));
    subscription_ = values_.Subscribe([this](ControlId id) { Observe(id); });
}

void SeamEditor::Observe(ControlId id) {
    // Only these controls can change the input or the markers; the rest are ignored.
    switch (id) {
    case ControlId::LoadFrom:
    case ControlId::LoadFromFile:
    case ControlId::SamplePerSec:
    case ControlId::Bit:
    case ControlId::ComboBox1:
    case ControlId::Start:
    case ControlId::End:
    case ControlId::LoopStart:
    case ControlId::LoopEnd:
        break;
    default:
        return;
    }
    EditorInput input = ReadEditorInput(values_);
    if (input != input_) {
        Load(std::move(input));
    } else if (ReadMarkers() || MarkerOf(id)) {
        Tell(Change::Markers);  // a text typed within the marker's frame changes whether it snapped
    }
    // Has to follow Load, which empties the history: a typed text recorded earlier would be lost
    // with it.
    RecordTyped(id);
}

void SeamEditor::RecordTyped(ControlId id) {
    const std::optional<SeamMarker> marker = MarkerOf(id);
    if (!marker) return;
    // The edit already holds the new text when this runs, so the old one must come from here. With
    // "0" seen and "400" typed, the step goes from "0" to "400". The seen text is renewed for the
    // editor's own writes too, or the next typed step would start from a stale one.
    std::string& seen = seenTexts_[static_cast<size_t>(*marker)];
    if (!writing_) history_.RecordTyped({*marker, seen, EditText(*marker)});
    seen = EditText(*marker);
}

void SeamEditor::Write(SeamMarker marker, const std::string& text) {
    // Tells RecordTyped, reached from within SetText, that this change is not typed. It must be
    // cleared on a throw as well, or later typing would never be recorded.
    writing_ = true;
    try {
        values_.SetText(EditOf(marker), text);
    } catch (...) {
        writing_ = false;
        throw;
    }
    writing_ = false;
}

SampleEncoding SeamEditor::ShownEncoding() const {
    if (HasInput()) return input_.Layout->Encoding;
    return input_.Format.Samples();
}

void SeamEditor::ChooseEncoding(SampleEncoding encoding) {
    const int bytes = SampleBytes(encoding);
    // The width goes in as bits, so 2 bytes are written as "16"; what the width alone cannot tell
    // goes to SetEncoding.
    values_.SetText(ControlId::Bit, std::to_string(8 * bytes));
    values_.SetEncoding(EncodingBeyondWidth(encoding));
}

void SeamEditor::Load(EditorInput input) {
    peaks_.reset();  // the old worker stops before a new one starts
    input_ = std::move(input);
    if (input_.Layout) peaks_ = std::make_unique<PeakPyramid>(input_.Path, *input_.Layout);
    // Starts again on the new input's frames but keeps the width in pixels, which belongs to the
    // window.
    zoomed_ = FrameView(Frames(), zoomed_.Pixels());
    grab_.reset();
    history_ = {};  // moves in the frames of another layout mean nothing now
    playhead_.reset();
    // The result is not needed: Change::Input is told whether or not the markers moved.
    ReadMarkers();
    Tell(Change::Input);
}

bool SeamEditor::ReadMarkers() {
    const ResolvedPositions typed = TypedPositions(values_, input_.Length);
    const int64_t bytes[] = {typed.IntroStart, typed.IntroEnd, typed.LoopStart, typed.LoopEnd};
    std::array<int64_t, 4> frames{};
    // Without an input the loop does not run and all four markers are 0. Positions outside the
    // file are clamped to its ends here, while the edits keep their text.
    for (size_t i = 0; i < frames.size() && HasInput(); ++i) {
        frames[i] = std::clamp<int64_t>(input_.Layout->FrameOf(bytes[i]), 0, LastMarkerFrame());
    }
    if (frames == markers_) return false;
    markers_ = frames;
    return true;
}

int64_t SeamEditor::LastMarkerFrame() const {
    if (!HasInput()) return 0;
    // The window's positions are 32-bit byte counts, so a marker may not go where its byte would
    // not fit. With 4-byte frames that is a little under 537 million frames, however long the
    // file.
    return std::min(Frames(), input_.Layout->FrameOf(std::numeric_limits<int32_t>::max()));
}

void SeamEditor::Place(SeamMarker marker, int64_t frame) {
    frame = std::clamp<int64_t>(frame, 0, LastMarkerFrame());
    // A move within the same frame writes nothing, so a text typed between two frames is not
    // replaced by the frame's own byte.
    if (!HasInput() || MarkerFrame(marker) == frame) return;
    PinRelativePositions();
    // Set before the write, so that Observe, called during it, finds the marker already in place.
    markers_[static_cast<size_t>(marker)] = frame;
    Write(marker, std::to_string(input_.Layout->ByteOf(frame)));
    Tell(Change::Markers);
}

void SeamEditor::PinRelativePositions() {
    const WindowPositions read = ReadPositions(values_);
    const int32_t typed[] = {read.IntroStart, read.IntroEnd, read.LoopStart, read.LoopEnd};
    // All four are resolved before the first write, since each write changes what a later reading
    // would resolve from. Only negative texts are replaced, by the bytes they stand for now, so
    // that those markers keep their place when another moves.
    const ResolvedPositions resolved = TypedPositions(values_, input_.Length);
    const int64_t bytes[] = {resolved.IntroStart, resolved.IntroEnd, resolved.LoopStart, resolved.LoopEnd};
    for (const SeamMarker marker : kMarkers) {
        if (typed[static_cast<size_t>(marker)] >= 0) continue;
        Write(marker, std::to_string(bytes[static_cast<size_t>(marker)]));
    }
}

const std::string& SeamEditor::EditText(SeamMarker marker) const { return values_.Text(EditOf(marker)); }

void SeamEditor::Move(SeamMarker marker, int64_t frame, MarkerHistory::Step& step) {
    // A copy, because EditText returns a reference to the text that Place is about to change.
    const std::string from = EditText(marker);
    Place(marker, frame);
    // A move that left the text alone, such as one clamped to where the marker already was, adds
    // nothing to the step.
    if (EditText(marker) != from) step.push_back({marker, from, EditText(marker)});
}

void SeamEditor::Select(std::optional<SeamMarker> marker) {
    if (marker == selected_) return;
    selected_ = marker;
    Tell(Change::Selection);
}

void SeamEditor::Nudge(int64_t frames) {
    if (!selected_) return;
    MarkerHistory::Step step;
    // Place clamps the sum: a nudge of -10 from frame 3 ends on frame 0.
    Move(*selected_, MarkerFrame(*selected_) + frames, step);
    history_.Record(std::move(step));
}

void SeamEditor::MoveMarkers(const std::vector<std::pair<SeamMarker, int64_t>>& targets) {
    MarkerHistory::Step step;
    // All the moves share one step, so they are undone together.
    for (const auto& [marker, frame] : targets) Move(marker, frame, step);
    history_.Record(std::move(step));
}

void SeamEditor::Undo() {
    const std::optional<MarkerHistory::Step> step = history_.Undo();
    if (!step) return;
    // Backwards, so that a marker moved twice in one step ends on its earliest text. Write keeps
    // this out of the typed history, and the markers follow through Observe.
    for (auto move = step->rbegin(); move != step->rend(); ++move) Write(move->Marker, move->From);
}

void SeamEditor::Redo() {
    const std::optional<MarkerHistory::Step> step = history_.Redo();
    if (!step) return;
    for (const MarkerMove& move : *step) Write(move.Marker, move.To);
}

void SeamEditor::SetZoomedWidth(int32_t pixels) {
    zoomed_.Resize(pixels);
    Tell(Change::View);
}

void SeamEditor::Wheel(int32_t x, int steps) {
    zoomed_.ZoomAt(x, steps);
    Tell(Change::View);
}

void SeamEditor::Press(int32_t x) {
    if (!HasInput()) return;
    std::optional<SeamMarker> nearest;
    // Starting from the reach of a grab rules out markers farther away than that.
    int64_t best = kGrabPixels;
    for (const SeamMarker marker : kMarkers) {
        // Widened before subtracting, so that a pixel far outside the view cannot overflow.
        const int64_t distance = std::abs(int64_t{zoomed_.PixelOf(MarkerFrame(marker))} - x);
        // On a tie the selected marker wins, otherwise the first in kMarkers. With the intro end
        // and loop end on one pixel, a press takes the intro end unless the loop end is selected.
        // A marker exactly kGrabPixels away can still be taken.
        if (distance < best || (distance == best && (!nearest || marker == selected_))) {
            best = distance;
            nearest = marker;
        }
    }
    if (nearest) Select(nearest);
    // Without a marker, the grab holds the frame under the pointer for panning. With one, it keeps
    // the text from before the drag, which Release needs for the history.
    grab_ = Grab{nearest, nearest ? MarkerFrame(*nearest) : zoomed_.FrameAt(x), nearest ? EditText(*nearest) : ""};
}

void SeamEditor::Drag(int32_t x) {
    if (!grab_) return;
    // Uses Place, not Move: the steps of a drag are not recorded one by one.
    if (grab_->Marker) return Place(*grab_->Marker, zoomed_.FrameAt(x));
    // Pans so that the frame grabbed at the press stays under the pointer.
    zoomed_.Put(grab_->Frame, x);
    Tell(Change::View);
}

void SeamEditor::Release() {
    // The whole drag becomes one step, from the text at the press to the text now; a press without
    // a move records none.
    if (grab_ && grab_->Marker && EditText(*grab_->Marker) != grab_->Text) {
        history_.Record({{*grab_->Marker, grab_->Text, EditText(*grab_->Marker)}});
    }
    grab_.reset();
}

void SeamEditor::CentreOn(int64_t frame) {
    zoomed_.Put(frame, zoomed_.Pixels() / 2);
    Tell(Change::View);
}

int64_t SeamEditor::SeamSideFrames() const {
    // Widened to 64 bits before multiplying; a negative sample rate gives 0 rather than a reversed
    // span.
    return std::max<int64_t>(0, int64_t{input_.Format.SampleRate} * kSeamMilliseconds / 1000);
}

FrameSpan SeamEditor::Within(int64_t begin, int64_t end) const {
    const int64_t b = std::clamp<int64_t>(begin, 0, Frames());
    // The end is clamped from b up, so a span is never reversed. In a file of 100 frames, -20 to
    // 30 becomes 0 to 30, and 120 to 150 becomes the empty span at 100.
    return {b, std::clamp<int64_t>(end, b, Frames())};
}

SeamPane SeamEditor::IntroSeam() const {
    const int64_t side = SeamSideFrames();
    const int64_t introEnd = MarkerFrame(SeamMarker::IntroEnd), loopStart = MarkerFrame(SeamMarker::LoopStart);
    // Pairs the sound just before the intro end with the sound from the loop start, which follows
    // it in play. side is passed uncut even where a span is shortened by the file's ends.
    return {side, Within(introEnd - side, introEnd), Within(loopStart, loopStart + side), std::nullopt};
}

SeamPane SeamEditor::LoopSeam() const {
    const int64_t side = SeamSideFrames();
    const int64_t loopEnd = MarkerFrame(SeamMarker::LoopEnd), loopStart = MarkerFrame(SeamMarker::LoopStart);
    // The last span is what the file itself holds after the loop end, which the jump back to the
    // loop start passes over.
    return {side, Within(loopEnd - side, loopEnd), Within(loopStart, loopStart + side), Within(loopEnd, loopEnd + side)};
}

PositionTexts SeamEditor::TextsAt(int64_t frame) const {
    if (!HasInput()) return {};
    const std::string bytes = std::to_string(input_.Layout->ByteOf(frame));
    return {bytes, std::to_string(frame), SecondsLabel(bytes, input_.Format.BytePerSec)};
}

ExtractJob SeamEditor::PlayJob() const {
    ExtractJob job;
    job.InputPath = input_.Path;
    job.Format = input_.Format;
    if (!HasInput()) return job;
    // Taken from the markers, not the edits, so that what plays lies on whole frames. Without an
    // input, the job carries only the path and the format.
    job.IntroStart = input_.Layout->ByteOf(MarkerFrame(SeamMarker::IntroStart));
    job.IntroEnd = input_.Layout->ByteOf(MarkerFrame(SeamMarker::IntroEnd));
    job.LoopStart = input_.Layout->ByteOf(MarkerFrame(SeamMarker::LoopStart));
    job.LoopEnd = input_.Layout->ByteOf(MarkerFrame(SeamMarker::LoopEnd));
    return job;
}

namespace {

// A refusal as the status line says it: the note that names the positions, or the message,
// and the system's reason.
std::string Why(const JobRefusal& refusal, const ExtractJob& job) {
    const RefusalWords words = WordsFor(refusal.Reason, job);
    std::string why = words.Note.empty() ? words.Message : words.Note;
    if (!refusal.SystemReason.empty()) why += ": " + refusal.SystemReason;
    return why;
}

}  // namespace

std::optional<std::string> SeamEditor::CaptureRefusal() const {
    // Plans the capture from the window's own values, as opposed to PlayJob's markers, to learn
    // whether its positions would be refused. If no job can be read from the window, no refusal is
    // reported.
    const std::optional<WindowJob> capture = ReadWindowJob(values_, ControlId::Button1, {});
    if (!capture) return std::nullopt;
    const auto planned = PlanExtraction(capture->Job, input_.Length);
    const Refusal* refused = std::get_if<Refusal>(&planned);
    if (refused == nullptr) return std::nullopt;
    switch (*refused) {
    case Refusal::BadIntroRange:
    case Refusal::BadLoopRange:
    case Refusal::TooLarge:
        return Why({*refused, {}}, capture->Job);
    default:  // the output's name or container: nothing of what plays
        return std::nullopt;
    }
}

std::variant<LoopStream, std::string> SeamEditor::OpenPlayStream(bool fromLeadIn) const {
    // A string returned from here is a finished message for the user, not a stream. The input's
    // own problem is asked first, since it explains more than a failed opening would.
    const std::string problem = InputProblem(input_);
    if (!problem.empty()) return Text(TextId::CannotPlay, {problem});
    const ExtractJob job = PlayJob();
    auto opened = LoopStream::Open(job, fromLeadIn ? std::optional(LeadInFrames()) : std::nullopt);
    if (const auto* refusal = std::get_if<JobRefusal>(&opened)) return Text(TextId::CannotPlay, {Why(*refusal, job)});
    // Checked once the input has opened, as a capture checks its plan.
    if (const std::optional<std::string> refused = CaptureRefusal()) return Text(TextId::CannotPlay, {*refused});
    return std::get<LoopStream>(std::move(opened));
}

std::string SeamEditor::PlayNote() const {
    // Equal positions count as no loop too, since nothing lies between them.
    if (!HasInput() || MarkerFrame(SeamMarker::LoopStart) < MarkerFrame(SeamMarker::LoopEnd)) return {};
    return Text(TextId::NoLoopToPlay);
}

bool SeamEditor::SnappedToFrame(SeamMarker marker) const {
    if (!HasInput()) return false;
    const ResolvedPositions typed = TypedPositions(values_, input_.Length);
    const int64_t bytes[] = {typed.IntroStart, typed.IntroEnd, typed.LoopStart, typed.LoopEnd};
    const int64_t byte = bytes[static_cast<size_t>(marker)];
    // A position outside the file was clamped, not snapped, and does not count. With 4-byte
    // frames, byte 10 counts as snapped and byte 8 does not.
    return byte >= 0 && byte <= input_.Length && byte != input_.Layout->ByteOf(MarkerFrame(marker));
}

void SeamEditor::SetPlayhead(std::optional<int64_t> inputByte) {
    std::optional<int64_t> frame;
    if (inputByte && HasInput()) frame = input_.Layout->FrameOf(*inputByte);
    // Byte positions within the same frame tell the observer nothing new. An empty position, or a
    // missing input, takes the playhead away.
    if (frame == playhead_) return;
    playhead_ = frame;
    Tell(Change::Playhead);
}

void SeamEditor::Tell(Change change) {
    // The observer may be unset, as it can be while the constructor loads the first input.
    if (observer_) observer_(change);
}
