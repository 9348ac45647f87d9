/*
 * Runs format detection, loop search and loop-end fitting against a real form's values and checks
 * what each leaves in the text fields, the status and the undo history. A test writes generated
 * bytes to a scratch file through Open, sets the four markers, starts one analysis and then polls
 * with Finish until its result has been applied. Markers are byte offsets into that file, while
 * the generated piece counts frames, so expectations convert between the two. The form's values
 * are the state shared by the tests, the editor and the analyses, and Open must come before either
 * of the latter two is used.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/DecimalReading.h"
#include "engine/FileStreams.h"
#include "tests/FakePlatform.h"
#include "ui/MainForm.h"
#include "tests/analysis/MusicGenerator.h"
#include "ui/SeamAnalyses.h"
#include "tests/TestFiles.h"
#include "ui/TextCatalog.h"

namespace {

constexpr int32_t kRate = 22050;
// Two channels of 2 bytes make a 4-byte frame, which is where the bare factor 4 in the marker
// arithmetic below comes from.
constexpr PcmLayout kStereo16{SampleEncoding::S16LE, 2};

// The editor's analyses over a main window's values, on music made here from a seed.
class SeamAnalysesTest : public ::testing::Test {
protected:
    // The order of these members matters: values refers into form, and form is built on platform.
    // Destruction runs in reverse, so the analyses go before the editor and the form they were
    // built on, and the scratch folder goes last.
    ScratchDir dir;
    FakePlatform platform;
    TForm1 form{platform};
    FormValues& values = form.Values();
    // Optional because Open builds both, once the input file exists and the fields name it.
    std::optional<SeamEditor> editor;
    std::optional<SeamAnalyses> analyses;

    void Open(const std::vector<char>& bytes) {
        WriteBytes(dir / "in.raw", bytes);
        values.SetText(ControlId::LoadFrom, dir.Path().string() + "/");
        values.SetText(ControlId::LoadFromFile, "in.raw");
        values.SetText(ControlId::SamplePerSec, std::to_string(kRate));
        values.SetText(ControlId::Bit, "16");
        values.ChooseChannel(0);
        editor.emplace(values);
        analyses.emplace(*editor, values);
    }

    // Polls as the window's timer does until the analysis has ended and been used.
    void Finish() {
        // Up to 12000 waits of 5 ms, so about a minute before giving up. A failed assertion here
        // returns from this helper but does not stop the calling test, whose later checks still
        // run.
        for (int i = 0; i < 12000 && !analyses->Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(analyses->Running().has_value()) << "the analysis never ended";
    }

    int64_t Position(ControlId edit) const { return ReadDecimal(values.Text(edit)); }

    void SetPositions(int64_t introStart, int64_t introEnd, int64_t loopStart, int64_t loopEnd) {
        values.SetText(ControlId::Start, std::to_string(introStart));
        values.SetText(ControlId::End, std::to_string(introEnd));
        values.SetText(ControlId::LoopStart, std::to_string(loopStart));
        values.SetText(ControlId::LoopEnd, std::to_string(loopEnd));
    }
};

TEST_F(SeamAnalysesTest, FormatDetectionSetsTheSamplesChannelsAndIntroStartButNotTheRate) {
    struct Case {
        PcmLayout layout;
        std::optional<SampleEncoding> chosen;  // the window's integer encodings stay no choice
        int channelIndex;
    };
    const Case cases[] = {
        {{SampleEncoding::S24BE, 1}, SampleEncoding::S24BE, 1},
        {{SampleEncoding::F32LE, 2}, SampleEncoding::F32LE, 0},
        {{SampleEncoding::U8, 2}, std::nullopt, 0},
    };
    const Piece piece = GeneratePiece({PieceKind::NoRepeat, 3, kRate, 4});
    for (const Case& c : cases) {
        const std::string what(EncodingName(c.layout.Encoding));
        // 1003 bytes is a whole number of frames in none of the three layouts (remainder 1 for
        // 3-byte frames, 3 for 8-byte, 1 for 2-byte), so the sound starts off the frame grid
        // counted from the file's start.
        std::vector<char> bytes = RandomBytes(1003, 9);
        const std::vector<char> sound = EncodePiece(piece, c.layout);
        // At most 4 MiB of sound is kept. For 3-byte frames such a cut falls inside a frame, as
        // 4194304 = 3 * 1398101 + 1.
        bytes.insert(bytes.end(), sound.begin(), sound.begin() + std::min<ptrdiff_t>(sound.size(), 4 << 20));
        // Open resets the bits and the channel but sets no encoding, so the U8 round follows one
        // that chose F32LE and must still end with no choice.
        Open(bytes);
        // Differs from the rate Open filled in and from the piece's own, so a detection that wrote
        // either one would show.
        values.SetText(ControlId::SamplePerSec, "48000");
        analyses->DetectFormat();
        Finish();

        EXPECT_EQ(values.Encoding(), c.chosen) << what;
        EXPECT_EQ(values.Text(ControlId::Bit), std::to_string(8 * SampleBytes(c.layout.Encoding))) << what;
        EXPECT_EQ(values.ChannelIndex(), c.channelIndex) << what;
        // Four frames of slack either way: 12 bytes for mono 24-bit, 32 for stereo float, 8 for
        // stereo 8-bit.
        EXPECT_NEAR(static_cast<double>(Position(ControlId::Start)), 1003.0, 4.0 * c.layout.FrameBytes()) << what;
        EXPECT_EQ(values.Text(ControlId::SamplePerSec), "48000") << what;
        EXPECT_EQ(values.Format.BytePerSample, SampleBytes(c.layout.Encoding)) << "the format follows, " << what;
        ASSERT_TRUE(editor->HasInput()) << what;
        EXPECT_EQ(editor->ShownEncoding(), c.layout.Encoding) << what;
        EXPECT_NE(analyses->Status().find(what), std::string::npos) << analyses->Status();
    }
}

TEST_F(SeamAnalysesTest, BytesThatAreNoSoundChangeNothing) {
    Open(RandomBytes(1 << 20, 4));
    // A nonzero intro start, so that a start reset to 0 would be noticed below.
    SetPositions(8, 4000, 4000, 8000);
    analyses->DetectFormat();
    Finish();
    EXPECT_EQ(analyses->Status(), Text(TextId::NoPcmFound));
    EXPECT_FALSE(values.Encoding().has_value());
    EXPECT_EQ(values.Text(ControlId::Bit), "16");
    EXPECT_EQ(values.ChannelIndex(), 0);
    EXPECT_EQ(Position(ControlId::Start), 8);
}

TEST_F(SeamAnalysesTest, AChosenLoopSetsTheMarkersInTheInputsBytesAsOneStep) {
    const Piece piece = GeneratePiece({PieceKind::PassesWithFade, 2, kRate, 4});
    constexpr int64_t kHeader = 1001;  // off the frame grid: the frames follow the intro start
    std::vector<char> bytes = RandomBytes(kHeader, 5);
    const std::vector<char> sound = EncodePiece(piece, kStereo16);
    bytes.insert(bytes.end(), sound.begin(), sound.end());
    Open(bytes);
    // The loop end of 1 lies before the loop start and serves as a mark: the undo below has to
    // bring back exactly this value.
    SetPositions(kHeader, kHeader, kHeader, 1);
    analyses->FindLoops();
    Finish();
    const std::vector<FoundLoop> loops = analyses->Loops();
    ASSERT_FALSE(loops.empty()) << analyses->Status();
    EXPECT_EQ(analyses->Status(), CountText(TextId::LoopsFound, static_cast<int64_t>(loops.size())));

    analyses->Choose(0);
    const int64_t loopStart = Position(ControlId::LoopStart), loopEnd = Position(ControlId::LoopEnd);
    // Loop positions are whole frames counted from the intro start, so valid bytes here are 1001,
    // 1005, 1009 and so on.
    EXPECT_EQ((loopStart - kHeader) % 4, 0);
    EXPECT_EQ(loopEnd - loopStart, 4 * piece.LoopFrames);
    // Only the loop's length is fixed exactly. Its start may be anywhere the music repeats, so the
    // seam is judged by energy, with less than 1% allowed to differ.
    EXPECT_LT(LoopSeamError(piece, (loopStart - kHeader) / 4, (loopEnd - kHeader) / 4), 0.01);
    EXPECT_EQ(Position(ControlId::End), loopEnd) << "the first play-through is the intro";
    EXPECT_EQ(Position(ControlId::Start), kHeader);

    // A single undo must restore the intro end and both loop markers together.
    editor->Undo();
    EXPECT_EQ(Position(ControlId::End), kHeader);
    EXPECT_EQ(Position(ControlId::LoopStart), kHeader);
    EXPECT_EQ(Position(ControlId::LoopEnd), 1);

    values.SetText(ControlId::Bit, "8");
    EXPECT_TRUE(analyses->Loops().empty()) << "loops in the frames of another layout are not offered";
}

TEST_F(SeamAnalysesTest, FittingMovesTheLoopEndToTheFrameAndTheIntroEndThatWasOnIt) {
    const Piece piece = GeneratePiece({PieceKind::PassesWithFade, 5, kRate, 4});
    Open(EncodePiece(piece, kStereo16));
    // Two seconds past the earliest repeat, to give the reverb carried over from the intro time to
    // settle.
    const int64_t loopStart = piece.LoopStart + 2 * kRate;
    // At 22050 Hz these are 5512 frames too late and 8820 too early, a quarter and two fifths of a
    // second.
    for (const int64_t off : {int64_t{kRate / 4}, int64_t{-kRate * 2 / 5}}) {
        const int64_t rough = 4 * (loopStart + piece.LoopFrames + off);
        // The intro end is put on the rough loop end, the case in which the fit has to carry both
        // along.
        SetPositions(0, rough, 4 * loopStart, rough);
        analyses->FitLoopEnd();
        Finish();
        EXPECT_EQ(Position(ControlId::LoopEnd), 4 * (loopStart + piece.LoopFrames)) << off;
        EXPECT_EQ(Position(ControlId::End), Position(ControlId::LoopEnd)) << off;
        EXPECT_EQ(Position(ControlId::LoopStart), 4 * loopStart) << off;
        editor->Undo();
        EXPECT_EQ(Position(ControlId::LoopEnd), rough) << "one step, " << off;
        EXPECT_EQ(Position(ControlId::End), rough) << "one step, " << off;
    }

    SetPositions(0, 0, 4 * loopStart, 4 * (loopStart + piece.LoopFrames + kRate / 4));
    analyses->FitLoopEnd();
    Finish();
    EXPECT_EQ(Position(ControlId::End), 0) << "an intro end elsewhere stays";

    const int64_t rough = 4 * (loopStart + piece.LoopFrames + kRate / 4);
    SetPositions(0, 0, 4 * loopStart, rough);
    analyses->FitLoopEnd();
    // No poll happens between starting the fit and this edit, so the result is taken up after the
    // loop start has moved by 100 frames, or 400 bytes.
    values.SetText(ControlId::LoopStart, std::to_string(4 * (loopStart + 100)));  // moved while it runs
    Finish();
    EXPECT_EQ(Position(ControlId::LoopEnd), rough) << "a fit to a loop moved since is dropped";
    EXPECT_TRUE(analyses->Status().empty());
}

TEST_F(SeamAnalysesTest, WhatCannotBeFittedOrReadSaysSoAndMovesNothing) {
    // Six seconds of zero samples with a loop from second 1 to second 3: there is no music to
    // match the loop end against.
    std::vector<char> silence(4 * kRate * 6, 0);
    Open(silence);
    SetPositions(0, 0, 4 * kRate, 4 * kRate * 3);
    analyses->FitLoopEnd();
    Finish();
    EXPECT_EQ(analyses->Status(), Text(TextId::CannotFitLoopEnd));
    EXPECT_EQ(Position(ControlId::LoopEnd), 4 * kRate * 3);

    values.SetText(ControlId::Bit, "40");  // no layout: nothing to search
    analyses->FindLoops();
    EXPECT_FALSE(analyses->Running().has_value());
    EXPECT_EQ(analyses->Status(), Text(TextId::EditorNoInput));

    // The bits still read 40, which stopped the loop search but must not stop detection: it runs
    // and reports the file's own error.
    values.SetText(ControlId::LoadFromFile, "missing.raw");
    analyses->DetectFormat();
    Finish();
    EXPECT_EQ(analyses->Status(), OpenFailedText(SystemReason(ENOENT))) << "the system's reason, as everywhere";
}

TEST_F(SeamAnalysesTest, CancellingOrStartingAnotherDropsWhatTheRunningOneFinds) {
    const Piece piece = GeneratePiece({PieceKind::PassesWithFade, 7, kRate, 8});
    Open(EncodePiece(piece, kStereo16));
    SetPositions(0, 0, 0, 0);
    analyses->FindLoops();
    EXPECT_EQ(analyses->Running(), SeamAnalyses::Kind::Loops);
    EXPECT_EQ(analyses->Status(), Text(TextId::Analysing));
    analyses->Cancel();
    EXPECT_FALSE(analyses->Running().has_value());
    EXPECT_TRUE(analyses->Status().empty());
    // Poll returns true once a result has been used, so false here means the cancelled search
    // delivers nothing.
    EXPECT_FALSE(analyses->Poll());
    EXPECT_TRUE(analyses->Loops().empty());
    EXPECT_EQ(Position(ControlId::LoopEnd), 0);

    analyses->FindLoops();
    analyses->DetectFormat();  // the search goes on a while, but only the detection counts
    EXPECT_EQ(analyses->Running(), SeamAnalyses::Kind::Format);
    Finish();
    EXPECT_TRUE(analyses->Loops().empty());
    // The name of the 16-bit little-endian layout the piece was encoded in, so the status comes
    // from the detection and not from the search it replaced.
    EXPECT_NE(analyses->Status().find("s16le"), std::string::npos) << analyses->Status();
}

}  // namespace
