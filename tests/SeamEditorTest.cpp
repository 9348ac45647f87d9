/*
 * Checks an editor of loop seams that keeps four frame markers in step with the byte positions
 * typed in the main window's edits. The fixture writes an input, fills the edits, builds the
 * editor over them and records the changes it tells. Tests then work from both sides: typing
 * should move markers, while dragging, nudging and undoing should rewrite edits. The expected
 * numbers share one rule: a byte position less the grid's origin, divided by the frame width and
 * rounded down, is its frame. The origin is the intro start modulo that width.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>

#include "tests/FakePlatform.h"
#include "ui/FormReading.h"
#include "engine/LoopStream.h"
#include "ui/MainForm.h"
#include "ui/SeamEditor.h"
#include "tests/TestFiles.h"
#include "ui/TextCatalog.h"

namespace {

using Change = SeamEditor::Change;

// The main window's values over a 16-bit stereo input of 1000 frames and 3 bytes, with the
// intro from frame 1 to 500 and the loop from 250 to 750, and an editor beside them.
class SeamEditorTest : public ::testing::Test {
protected:
    // Members are built in this order. The form takes the platform and `values` refers into the
    // form, so neither can move above what it uses.
    ScratchDir dir;
    FakePlatform platform;
    TForm1 form{platform};
    FormValues& values = form.Values();
    std::vector<char> input = PatternBytes(4003);
    std::optional<SeamEditor> editor;
    std::vector<Change> changes;

    // The edits are filled before the editor exists, so the starting texts are no step of its
    // history and one undo too many leaves them standing. The observer comes last, so `changes`
    // starts empty.
    void SetUp() override {
        WriteBytes(dir / "in.raw", input);
        values.SetText(ControlId::LoadFrom, dir.Path().string() + "/");
        values.SetText(ControlId::LoadFromFile, "in.raw");
        SetPositions("4", "2000", "1000", "3000");
        editor.emplace(values);
        editor->SetObserver([this](Change change) { changes.push_back(change); });
    }

    void SetPositions(const char* s, const char* e, const char* ls, const char* le) {
        values.SetText(ControlId::Start, s);
        values.SetText(ControlId::End, e);
        values.SetText(ControlId::LoopStart, ls);
        values.SetText(ControlId::LoopEnd, le);
    }

    // In the order of SeamMarker's values; the undo test relies on this when it indexes the result
    // by a marker.
    std::vector<int64_t> Markers() const {
        return {editor->MarkerFrame(SeamMarker::IntroStart), editor->MarkerFrame(SeamMarker::IntroEnd),
                editor->MarkerFrame(SeamMarker::LoopStart), editor->MarkerFrame(SeamMarker::LoopEnd)};
    }

    std::vector<std::string> Texts() const {
        return {values.Text(ControlId::Start), values.Text(ControlId::End), values.Text(ControlId::LoopStart),
                values.Text(ControlId::LoopEnd)};
    }

    // Looks at what was told since the start or the last clear, so a test that expects silence
    // must clear after its own preparations.
    bool Told(Change change) const { return std::find(changes.begin(), changes.end(), change) != changes.end(); }
};

}  // namespace

// The rows add up, since edits keep what earlier rows typed. "-101" counts back from the loop end
// that "-1" put at byte 4003, which gives 3903, and 3903 / 4 rounds down to 975. Positions past
// the input stop at frame 1000, and text that is no number counts as 0.
TEST_F(SeamEditorTest, TypedPositionsMoveTheMarkersToTheFramesThatHoldThem) {
    ASSERT_TRUE(editor->HasInput());
    EXPECT_EQ(editor->Frames(), 1000) << "the partial frame at the end is no frame";
    EXPECT_EQ(Markers(), (std::vector<int64_t>{1, 500, 250, 750}));
    const struct {
        ControlId edit;
        const char* text;
        SeamMarker marker;
        int64_t frame;
    } cases[] = {
        {ControlId::LoopStart, "1001", SeamMarker::LoopStart, 250},
        {ControlId::LoopEnd, "-1", SeamMarker::LoopEnd, 1000},
        {ControlId::End, "999999", SeamMarker::IntroEnd, 1000},
        {ControlId::LoopStart, "-101", SeamMarker::LoopStart, 975},  // 100 bytes before the loop's end
        {ControlId::End, "abc", SeamMarker::IntroEnd, 0},
    };
    for (const auto& c : cases) {
        values.SetText(c.edit, c.text);
        EXPECT_EQ(editor->MarkerFrame(c.marker), c.frame) << c.text;
        EXPECT_EQ(values.Text(c.edit), c.text) << "a typed text stays as typed";
    }
    EXPECT_TRUE(Told(Change::Markers));
    EXPECT_FALSE(Told(Change::Input));
}

// Another byte order leaves the frame width alone but gives the samples other values, so the
// layout and the peaks must both carry the new encoding.
TEST_F(SeamEditorTest, AnEncodingOfTheSameWidthAloneRedraws) {
    values.SetEncoding(SampleEncoding::S16BE);  // a task file's format line, say
    EXPECT_TRUE(Told(Change::Input));
    ASSERT_TRUE(editor->HasInput());
    EXPECT_EQ(editor->Input().Layout->Encoding, SampleEncoding::S16BE);
    EXPECT_EQ(editor->Peaks()->Layout().Encoding, SampleEncoding::S16BE);
}

// An intro start of 7 makes the origin 7 mod 4 = 3, and (4003 - 3) / 4 is still 1000 frames. The
// intro end at 2000 becomes (2000 - 3) / 4 = 499.25, so frame 499, and the nudged loop end at 4000
// becomes 999.
TEST_F(SeamEditorTest, FramesCountFromTheGridThroughTheIntroStart) {
    editor->Select(SeamMarker::LoopEnd);
    // The long nudge from frame 750 would pass the end, so it stops at frame 1000, byte 4000.
    editor->Nudge(SeamEditor::kLongNudgeFrames);
    values.SetText(ControlId::Start, "7");
    EXPECT_TRUE(Told(Change::Input));
    ASSERT_TRUE(editor->HasInput());
    EXPECT_EQ(editor->Input().Layout->Origin, 3);
    EXPECT_EQ(editor->Peaks()->Layout().Origin, 3) << "the pyramid is laid out anew";
    EXPECT_EQ(editor->Frames(), 1000);
    EXPECT_EQ(Markers(), (std::vector<int64_t>{1, 499, 249, 999}));
    editor->Undo();
    EXPECT_EQ(values.Text(ControlId::Start), "4") << "the typed intro start is a step";
    // Finds nothing to take back. The nudge was dropped when the grid changed, because its frame
    // numbers would now stand for other bytes.
    editor->Undo();
    EXPECT_EQ(values.Text(ControlId::LoopEnd), "4000") << "moves in the frames of another grid are forgotten";

    values.SetText(ControlId::Start, "7");
    changes.clear();
    // 11 mod 4 is 3 as well, so the frames keep their layout and just the marker moves, to (11 -
    // 3) / 4 = 2.
    values.SetText(ControlId::Start, "11");
    EXPECT_FALSE(Told(Change::Input)) << "the same grid";
    EXPECT_EQ(editor->MarkerFrame(SeamMarker::IntroStart), 2);
}

TEST_F(SeamEditorTest, DraggingAMarkerWritesItsEditAndTheSecondsLabelFollows) {
    editor->SetZoomedWidth(500);  // two frames a pixel
    const FrameView& view = editor->Zoomed();
    ASSERT_EQ(view.PixelOf(750), 375);
    // Two pixels beside the marker is still near enough to take hold of it.
    editor->Press(377);
    EXPECT_EQ(editor->Selected(), SeamMarker::LoopEnd);
    // Pixel 100 is frame 200, byte 800. On the way the loop end passes the loop start at frame
    // 250: the input bounds a marker, the other markers do not.
    editor->Drag(100);
    EXPECT_EQ(editor->MarkerFrame(SeamMarker::LoopEnd), view.FrameAt(100)) << "the frame under the pointer";
    EXPECT_EQ(view.PixelOf(editor->MarkerFrame(SeamMarker::LoopEnd)), 100) << "and back to the same pixel";
    EXPECT_EQ(values.Text(ControlId::LoopEnd), "800");
    // 44100 frames of 4 bytes make the 176400 bytes a second.
    EXPECT_EQ(platform.controlTexts[ControlId::LEnd_Sec], SecondsLabel("800", 176400));
    // Pixel 600 is outside the 500 pixels of the view and would stand for frame 1200.
    editor->Drag(600);
    EXPECT_EQ(values.Text(ControlId::LoopEnd), "4000") << "no farther than the input's last frame";
    editor->Drag(100);
    editor->Release();

    editor->Undo();
    EXPECT_EQ(editor->MarkerFrame(SeamMarker::LoopEnd), 750) << "a whole drag is one move";
    EXPECT_EQ(values.Text(ControlId::LoopEnd), "3000");
    EXPECT_EQ(platform.controlTexts[ControlId::LEnd_Sec], SecondsLabel("3000", 176400));
    editor->Redo();
    EXPECT_EQ(values.Text(ControlId::LoopEnd), "800");
    editor->Undo();
    // With the drag already undone there is no step left, and the texts must stay as they were.
    editor->Undo();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"4", "2000", "1000", "3000"}));
}

TEST_F(SeamEditorTest, NudgesMoveTheSelectedMarkerWithinTheInputAndUndoInTurn) {
    editor->Nudge(SeamEditor::kNudgeFrames);
    EXPECT_EQ(Markers(), (std::vector<int64_t>{1, 500, 250, 750})) << "nothing selected";
    editor->Select(SeamMarker::IntroStart);
    editor->Nudge(-SeamEditor::kNudgeFrames);
    // The marker is at frame 0 already, so this adds no step. The second long nudge below adds
    // none either, which is why two undos lead from 4000 back to 4.
    editor->Nudge(-SeamEditor::kNudgeFrames);
    EXPECT_EQ(values.Text(ControlId::Start), "0") << "no frame before the first";
    editor->Nudge(SeamEditor::kLongNudgeFrames);
    editor->Nudge(SeamEditor::kLongNudgeFrames);
    EXPECT_EQ(values.Text(ControlId::Start), "4000");
    editor->Undo();
    EXPECT_EQ(values.Text(ControlId::Start), "0") << "a nudge that moved nothing is no move";
    editor->Undo();
    EXPECT_EQ(values.Text(ControlId::Start), "4");
    // Two undone steps wait for a redo here. The nudge from byte 4 to byte 8 drops them, so the
    // redo after it changes nothing.
    editor->Nudge(SeamEditor::kNudgeFrames);
    editor->Redo();
    EXPECT_EQ(values.Text(ControlId::Start), "8") << "a new move forgets what was undone";
}

// A nudge writes a plain byte position, frame 999 as 3996, and an edit counted back from it would
// shift along. A start of "-1501" lies 1500 bytes before the intro end: once that end goes from
// 2000 to 1996, the same text would mean 496 instead of 500, frame 124 instead of 125. The marker
// has to stay put all the same.
TEST_F(SeamEditorTest, UndoGivesBackTheTypedTextAndPositionsCountedFromAnEndStayPut) {
    const struct {
        ControlId edit;
        const char* typed;
        SeamMarker moved;
        std::string afterNudge;  // the moved marker's edit
    } cases[] = {
        {ControlId::LoopEnd, "-1", SeamMarker::LoopEnd, "3996"},     // the input's end
        {ControlId::LoopEnd, "3001", SeamMarker::LoopEnd, "2996"},   // inside a frame
        {ControlId::Start, "-1501", SeamMarker::IntroEnd, "1996"},   // 500, counted back from the intro end
        {ControlId::LoopStart, "-2001", SeamMarker::LoopEnd, "2996"}, // 1000, counted back from the loop end
    };
    for (const auto& c : cases) {
        SetPositions("4", "2000", "1000", "3000");
        values.SetText(c.edit, c.typed);
        const std::vector<int64_t> before = Markers();
        changes.clear();
        editor->Select(c.moved);
        editor->Nudge(-SeamEditor::kNudgeFrames);
        std::vector<int64_t> expected = before;
        --expected[static_cast<size_t>(c.moved)];
        EXPECT_EQ(Markers(), expected) << c.typed << ": no other marker moves";
        EXPECT_FALSE(Told(Change::Input)) << c.typed << ": nor the grid";
        // Both ends are compared in one string: the nudged one holds its new position, the other
        // still has its text.
        EXPECT_EQ(values.Text(ControlId::End) + " " + values.Text(ControlId::LoopEnd),
                  (c.moved == SeamMarker::IntroEnd ? c.afterNudge + " 3000" : "2000 " + c.afterNudge))
            << c.typed;
        editor->Undo();
        EXPECT_EQ(Markers(), before) << c.typed;
        // In these rows the typed edit is also the nudged one, so the undo has to restore "-1"
        // itself and not the byte it stood for. The other rows compare frames alone.
        if (c.edit == ControlId::LoopEnd) {
            EXPECT_EQ(values.Text(c.edit), c.typed) << "the very text comes back";
        }
    }
}

// Texts typed one after another into the same edit join into one step, until a nudge or typing in
// another edit comes between.
TEST_F(SeamEditorTest, APositionTypedKeyByKeyIsOneStepOfTheHistory) {
    for (const char* text : {"3", "35", "350", "3500"}) values.SetText(ControlId::LoopEnd, text);
    editor->Select(SeamMarker::LoopStart);
    editor->Nudge(SeamEditor::kNudgeFrames);
    for (const char* text : {"20001", "2000"}) values.SetText(ControlId::End, text);  // typed back: no step
    editor->Undo();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"4", "2000", "1000", "3500"})) << "the nudge";
    editor->Undo();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"4", "2000", "1000", "3000"})) << "all the keys at once";
    EXPECT_EQ(editor->MarkerFrame(SeamMarker::LoopEnd), 750);
    editor->Redo();
    EXPECT_EQ(values.Text(ControlId::LoopEnd), "3500");
    EXPECT_EQ(editor->MarkerFrame(SeamMarker::LoopEnd), 875);

    // If this text joined the step just redone, the two undos below would go back to 3000 instead
    // of 3500.
    values.SetText(ControlId::LoopEnd, "3600");  // keys after a redo start a step of their own
    values.SetText(ControlId::LoopStart, "1200");
    editor->Undo();
    editor->Undo();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"4", "2000", "1000", "3500"}));
}

TEST_F(SeamEditorTest, PressingBesideTheMarkersDragsTheFramesAlong) {
    editor->SetZoomedWidth(500);
    // Pixel 250 of 500 is frame 500 before the zoom and has to be the same frame after it.
    editor->Wheel(250, 10);
    // Kept as a reference, so the reads after the drag see the moved view.
    const FrameView& view = editor->Zoomed();
    ASSERT_EQ(view.FrameAt(250), 500) << "the wheel zooms around the pointer";
    const int64_t grabbed = view.FrameAt(40);
    changes.clear();
    // With no marker near, the press takes hold of the view itself: the frame under pixel 40 has
    // to end up under pixel 300, and no position changes.
    editor->Press(40);
    editor->Drag(300);
    editor->Release();
    EXPECT_EQ(view.FrameAt(300), grabbed);
    EXPECT_EQ(Markers(), (std::vector<int64_t>{1, 500, 250, 750}));
    EXPECT_EQ(editor->Selected(), std::nullopt);
    EXPECT_TRUE(Told(Change::View));
    EXPECT_FALSE(Told(Change::Markers));
}

TEST_F(SeamEditorTest, TheOverviewCentresTheZoomedViewWithinTheInput) {
    editor->SetZoomedWidth(100);
    editor->Wheel(50, 10);
    const FrameView& view = editor->Zoomed();
    const int64_t shown = view.Frames();
    // Fewer than 200 frames in view means at most 100 on either side of the middle, so centring on
    // 600 cannot run into an end of the input.
    ASSERT_LT(shown, 200);
    changes.clear();
    editor->CentreOn(600);
    EXPECT_EQ(view.FrameAt(50), 600);
    EXPECT_EQ(view.Frames(), shown) << "the zoom stays";
    EXPECT_TRUE(Told(Change::View));
    editor->CentreOn(990);
    EXPECT_EQ(view.First() + view.Frames(), 1000) << "no farther than the input's end";
    editor->CentreOn(-50);
    EXPECT_EQ(view.First(), 0);
}

TEST_F(SeamEditorTest, ANewFileOrFormatLaysTheFramesOutAnewAndRestartsThePeaks) {
    // The fade time has no part in the layout, and the folder is set to the text it already had.
    values.SetText(ControlId::FadeTime, "5");
    values.SetText(ControlId::LoadFrom, dir.Path().string() + "/");
    EXPECT_FALSE(Told(Change::Input)) << "nothing the editor shows changed";

    // The rows run in order on one form and build on each other. "mono" still has the 8 bits of
    // the row above, so a frame is one byte and 4003 bytes are 4003 frames. "another file" has to
    // put back 16 bits and stereo before 803 / 4 gives 200.
    const struct {
        const char* what;
        std::function<void()> change;
        int64_t frames;
        std::optional<FrameLayout> layout;
    } cases[] = {
        {"8 bits", [&] { values.SetText(ControlId::Bit, "8"); }, 2001, FrameLayout{0, 2, SampleEncoding::U8}},
        {"mono", [&] { values.ChooseChannel(1); }, 4003, FrameLayout{0, 1, SampleEncoding::U8}},
        {"a width without samples", [&] { values.SetText(ControlId::Bit, "40"); }, 0, std::nullopt},
        {"another file", [&] {
             // The file has to be there before its name is typed, since the editor lays out the
             // input in answer to that change.
             WriteBytes(dir / "other.raw", PatternBytes(803));
             values.SetText(ControlId::Bit, "16");
             values.ChooseChannel(0);
             values.SetText(ControlId::LoadFromFile, "other.raw");
         }, 200, FrameLayout{0, 2, SampleEncoding::S16LE}},
        {"a file that does not open", [&] { values.SetText(ControlId::LoadFromFile, "missing.raw"); }, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        changes.clear();
        c.change();
        EXPECT_TRUE(Told(Change::Input)) << c.what;
        EXPECT_EQ(editor->Frames(), c.frames) << c.what;
        EXPECT_EQ(editor->Input().Layout, c.layout) << c.what;
        // Without an input the view still spans one frame, hence the lower bound of 1.
        EXPECT_EQ(editor->Zoomed().Frames(), std::max<int64_t>(c.frames, 1)) << c.what << ": all of the input shows";
        if (!c.layout) {
            EXPECT_EQ(editor->Peaks(), nullptr) << c.what;
            EXPECT_EQ(Markers(), (std::vector<int64_t>{0, 0, 0, 0})) << c.what;
            continue;
        }
        ASSERT_NE(editor->Peaks(), nullptr) << c.what;
        EXPECT_EQ(editor->Peaks()->Layout(), *c.layout) << c.what;
        // The peaks may still be in the making right after the change, so their stage and frame
        // count are read once they have settled.
        editor->Peaks()->WaitUntilSettled();
        EXPECT_EQ(editor->Peaks()->CurrentStage(), PeakPyramid::Stage::Complete) << c.what;
        EXPECT_EQ(editor->Peaks()->Frames(), c.frames) << c.what;
    }
}

// 50 ms at 1000 frames a second are 50 frames. The intro seam joins the intro end at 500 to the
// loop start at 250; the loop seam joins the loop end at 750 to that same start.
TEST_F(SeamEditorTest, SeamPanesShowFiftyMillisecondsOnEachSideWithinTheInput) {
    values.SetText(ControlId::SamplePerSec, "1000");  // 50 frames a side
    const SeamPane intro = editor->IntroSeam();
    EXPECT_EQ(intro.SideFrames, 50);
    EXPECT_EQ(intro.Before, (FrameSpan{450, 500}));
    EXPECT_EQ(intro.After, (FrameSpan{250, 300}));
    EXPECT_FALSE(intro.Overlay);
    const SeamPane loop = editor->LoopSeam();
    EXPECT_EQ(loop.Before, (FrameSpan{700, 750}));
    EXPECT_EQ(loop.After, (FrameSpan{250, 300}));
    ASSERT_TRUE(loop.Overlay);
    EXPECT_EQ(*loop.Overlay, (FrameSpan{750, 800})) << "what follows the loop end, over what follows the loop start";

    // The intro end at frame 10 has just 10 frames before it. They include frame 0, ahead of the
    // intro start, so the input cuts the span and the intro does not. The loop start at 975 leaves
    // 25 frames after it.
    SetPositions("4", "40", "3900", "-1");
    EXPECT_EQ(editor->IntroSeam().Before, (FrameSpan{0, 10}));
    EXPECT_EQ(editor->IntroSeam().After, (FrameSpan{975, 1000}));
    EXPECT_EQ(*editor->LoopSeam().Overlay, (FrameSpan{1000, 1000})) << "nothing follows the input's end";
}

TEST_F(SeamEditorTest, PlayingTakesTheMarkersAndThePlayheadFollowsTheStream) {
    values.SetText(ControlId::Start, "7");  // frames from byte 3
    const ExtractJob job = editor->PlayJob();
    EXPECT_EQ(job.InputPath, dir / "in.raw");
    // The job holds the markers' frames turned back into bytes, not the typed positions: 2000 lies
    // in frame 499, and 499 * 4 + 3 = 1999.
    EXPECT_EQ((std::vector<int64_t>{job.IntroStart, job.IntroEnd, job.LoopStart, job.LoopEnd}),
              (std::vector<int64_t>{7, 1999, 999, 2999}));
    EXPECT_EQ(editor->LeadInFrames(), 3 * 44100);

    auto opened = LoopStream::Open(job, editor->LeadInFrames());
    ASSERT_TRUE(std::holds_alternative<LoopStream>(opened));
    LoopStream& stream = std::get<LoopStream>(opened);
    std::vector<char> played(12);
    ASSERT_EQ(stream.Read(played.data(), played.size()), played.size());
    EXPECT_EQ(played, Slice(input, 7, 19)) << "the lead-in reaches back to the intro's start in so short a file";
    // Four bytes played from byte 7 lead to byte 11, and (11 - 3) / 4 is frame 2.
    editor->SetPlayhead(stream.InputPositionAt(4));
    EXPECT_EQ(editor->PlayheadFrame(), 2);
    EXPECT_TRUE(Told(Change::Playhead));
    editor->SetPlayhead(std::nullopt);
    EXPECT_EQ(editor->PlayheadFrame(), std::nullopt);

    // Frame 250 begins at byte 250 * 4 + 3 = 1003. The seconds count from the start of the file,
    // origin included: 1003 / 176400 = 0.00569.
    const PositionTexts texts = editor->TextsAt(250);
    EXPECT_EQ(texts.Bytes, "1003");
    EXPECT_EQ(texts.Frames, "250");
    EXPECT_EQ(texts.Seconds, "0.00569sec");
}

TEST_F(SeamEditorTest, ThePlayStreamStartsAtTheIntroOrTheLeadInAndRefusalsSayWhy) {
    values.SetText(ControlId::SamplePerSec, "100");  // a lead-in of 300 frames
    const auto firstBytes = [&](bool fromLeadIn) {
        auto opened = editor->OpenPlayStream(fromLeadIn);
        std::vector<char> played(8);
        // A short read shrinks the result, so the comparison fails on its size.
        if (LoopStream* stream = std::get_if<LoopStream>(&opened)) played.resize(stream->Read(played.data(), played.size()));
        return played;
    };
    EXPECT_EQ(firstBytes(false), Slice(input, 4, 12));
    // (750 - 300) * 4 = 1800.
    EXPECT_EQ(firstBytes(true), Slice(input, 1800, 1808)) << "frame 750 less 300";

    // These rows add up too. The backwards loop stays in the edits for the rows after it, yet
    // those expect a reason about the input: a missing, empty or frameless input is told ahead of
    // positions in the wrong order.
    const struct {
        const char* what;
        std::function<void()> change;
        std::string text;
    } refusals[] = {
        {"a loop end a capture would refuse, not played clamped to the input",
         [&] {
             values.SetText(ControlId::SaveToFile, "out.wav");
             // The marker stops at frame 1000, but the refusal goes by the typed position.
             values.SetText(ControlId::LoopEnd, "2000000000");
         },
         Text(TextId::CannotPlay, {Text(TextId::OutputTooLarge)})},
        {"an intro backwards", [&] { SetPositions("2000", "4", "1000", "3000"); },
         Text(TextId::CannotPlay, {Text(TextId::IntroBackwards, {"2000", "4"})})},
        {"a loop backwards", [&] { SetPositions("4", "2000", "3000", "1000"); },
         Text(TextId::CannotPlay, {Text(TextId::LoopBackwards, {"3000", "1000"})})},
        {"a width without frames", [&] { values.SetText(ControlId::Bit, "40"); },
         Text(TextId::CannotPlay, {Text(TextId::EditorNoInput)})},
        {"an input gone",
         [&] {
             // The 16 bits come back while the file still exists, so the editor has an input again
             // and it is the opening for play that fails.
             values.SetText(ControlId::Bit, "16");
             std::filesystem::remove(dir / "in.raw");
         },
         Text(TextId::CannotPlay, {Text(TextId::OpenFailed) + ": " + SystemReason(ENOENT)})},
        {"an input that never opened", [&] { values.SetText(ControlId::LoadFromFile, "missing.raw"); },
         Text(TextId::CannotPlay, {Text(TextId::OpenFailed) + ": " + SystemReason(ENOENT)})},
        {"an empty input",
         [&] {
             WriteBytes(dir / "empty.raw", {});
             values.SetText(ControlId::LoadFromFile, "empty.raw");
         },
         Text(TextId::CannotPlay, {Text(TextId::EmptyInput)})},
    };
    for (const auto& r : refusals) {
        r.change();
        auto opened = editor->OpenPlayStream(false);
        ASSERT_TRUE(std::holds_alternative<std::string>(opened)) << r.what;
        EXPECT_EQ(std::get<std::string>(opened), r.text) << r.what;
    }
}

TEST_F(SeamEditorTest, AMarkerOffItsTypedByteAndALoopOutsideTheInputAreTold) {
    const struct {
        ControlId edit;
        const char* typed;
        SeamMarker marker;
        bool snapped;
    } cases[] = {
        {ControlId::LoopEnd, "3001", SeamMarker::LoopEnd, true},
        {ControlId::LoopEnd, "3004", SeamMarker::LoopEnd, false},
        {ControlId::LoopEnd, "-1", SeamMarker::LoopEnd, true},  // byte 4003 ends no frame
        {ControlId::LoopEnd, "999999", SeamMarker::LoopEnd, false},  // past the end: not a frame's matter
        {ControlId::Start, "7", SeamMarker::IntroStart, false},  // the grid runs through it
    };
    // A marker counts as snapped when the typed byte lies inside the input but off a frame's edge:
    // 3001 goes to frame 750, which is byte 3000. An intro start of 7 is exact, because it moves
    // the origin to 3.
    for (const auto& c : cases) {
        values.SetText(c.edit, c.typed);
        EXPECT_EQ(editor->SnappedToFrame(c.marker), c.snapped) << c.typed;
    }

    // The loop now runs from 1000 to 999999. It begins inside the input, so there is nothing to
    // note.
    EXPECT_EQ(editor->PlayNote(), "");
    SetPositions("4", "2000", "5000", "6000");  // a loop past the end of the file
    // A loop beyond byte 4003 does not refuse the play; the note tells of it instead.
    ASSERT_TRUE(std::holds_alternative<LoopStream>(editor->OpenPlayStream(false)));
    EXPECT_EQ(editor->PlayNote(), Text(TextId::NoLoopToPlay));
}

// Each call here would move a marker or the view if there were frames. The undo also has no step
// to take back, so the texts stay as SetUp left them.
TEST_F(SeamEditorTest, WithoutAnInputNothingMoves) {
    values.SetText(ControlId::LoadFromFile, "missing.raw");
    ASSERT_FALSE(editor->HasInput());
    editor->SetZoomedWidth(500);
    editor->Select(SeamMarker::LoopEnd);
    editor->Nudge(SeamEditor::kLongNudgeFrames);
    editor->Press(0);
    editor->Drag(300);
    editor->Release();
    editor->Undo();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"4", "2000", "1000", "3000"}));
    EXPECT_EQ(editor->TextsAt(5).Bytes, "");
}
