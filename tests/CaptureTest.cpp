/*
 * Drives a whole TForm1 on a FakePlatform that records captions, messages, label texts and player
 * calls. The tests type texts through FormValues and then take one of two ways: JobFor shows the
 * job a button would start without running it, while the click handlers run it and write real
 * files into a scratch folder. The folders that CheckFolders finds are those listed in the fake,
 * so a test that captures has to enter its scratch folder there as well. Jobs that overlap are
 * simulated by the fake's onProcessMessages hook, which calls back into the form while a job is
 * running.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/FakePlatform.h"
#include "ui/FormReading.h"
#include "ui/MainForm.h"
#include "tests/TestFiles.h"

namespace {

class CaptureTest : public ::testing::Test {
protected:
    // The order of these members matters: form is built on platform, and values refers to what
    // form holds, so platform has to come first and goes last.
    FakePlatform platform;
    TForm1 form{platform};
    FormValues& values = form.Values();

    // Takes texts rather than numbers, so that a test can also type empty or malformed positions.
    void SetPositions(const char* s, const char* e, const char* ls, const char* le) {
        values.SetText(ControlId::Start, s);
        values.SetText(ControlId::End, e);
        values.SetText(ControlId::LoopStart, ls);
        values.SetText(ControlId::LoopEnd, le);
    }
};

}  // namespace

// The labels are already filled in by the constructor; the narrow width and the button's text are
// checked only after FormCreate.
TEST_F(CaptureTest, ConstructionLeavesTheStartingState) {
    EXPECT_EQ(platform.captions, std::vector<std::string>{"Dravolin"});
    EXPECT_EQ(platform.controlTexts[ControlId::Start_Sec], "0.00002sec");
    EXPECT_EQ(platform.controlTexts[ControlId::End_Sec], "5.66893sec");
    EXPECT_EQ(platform.controlTexts[ControlId::LStart_Sec], "0.00000sec");
    EXPECT_EQ(platform.controlTexts[ControlId::LEnd_Sec], "0.00000sec");
    EXPECT_EQ(platform.controlTexts[ControlId::Loops], "2回ループ");
    EXPECT_TRUE(platform.acceptsDrops);
    EXPECT_TRUE(values.KeepRunning);
    EXPECT_EQ(values.CaptText, "変換中");
    EXPECT_EQ(values.Format, (AudioFormat{44100, 2, 2, 176400}));
    form.FormCreate();
    EXPECT_EQ(platform.width, 300);
    EXPECT_EQ(platform.controlTexts[ControlId::Button3], "手動>>");
}

// The start buttons play forward from a position and the end buttons play up to one. L_Test joins
// the two: the end of the intro, then the beginning of the loop in a single pass, so the seam can
// be heard.
TEST_F(CaptureTest, PreviewWindowsSurroundTheTypedPositions) {
    SetPositions("1000000", "3000000", "5000000", "9000000");
    // Neither text holds a separator, and JobFor adds none, so the path is "in" + "put.bin".
    // Completing the folder is left to the click handler.
    values.SetText(ControlId::LoadFrom, "in");
    values.SetText(ControlId::LoadFromFile, "put.bin");
    // Five seconds at the starting format: 5 * 176400 bytes. EndTest therefore starts at 3000000 -
    // 882000 = 2118000.
    const int32_t w = 882000;
    const struct {
        ControlId button;
        int32_t s, e, ls, le, loops;
    } cases[] = {
        {ControlId::StartTest, 1000000, 1000000 + w, 5000000, 9000000, 0},
        {ControlId::EndTest, 3000000 - w, 3000000, 5000000, 9000000, 0},
        {ControlId::L_StartTest, 5000000, 5000000 + w, 5000000, 9000000, 0},
        {ControlId::L_EndTest, 9000000 - w, 9000000, 5000000, 9000000, 0},
        {ControlId::L_Test, 3000000 - w, 3000000, 5000000, 5000000 + w, 1},
    };
    for (const auto& c : cases) {
        const std::optional<WindowJob> job = form.JobFor(c.button);
        ASSERT_TRUE(job);
        const ExtractJob& r = job->Job;
        EXPECT_EQ(r.InputPath, "input.bin") << "a test joins the texts as they stand";
        EXPECT_TRUE(r.OutputPath.ends_with("/temp.wav")) << r.OutputPath;
        EXPECT_NE(r.OutputPath, std::filesystem::absolute("temp.wav").string()) << "never the current folder's";
        EXPECT_EQ((std::vector<int64_t>{r.IntroStart, r.IntroEnd, r.LoopStart, r.LoopEnd, r.LoopCount}),
                  (std::vector<int64_t>{c.s, c.e, c.ls, c.le, c.loops}));
        EXPECT_EQ(r.FadeBytes, 0);
        EXPECT_TRUE(job->Preview);
    }
}

// The sum 2147483000 + 882000 = 2148365000 is above the largest int32_t and comes out as
// -2146602296. The expected value is added up unsigned because signed overflow would be undefined
// in the test itself.
TEST_F(CaptureTest, PreviewWindowsWrapIn32Bits) {
    SetPositions("2147483000", "0", "0", "0");
    std::optional<WindowJob> r = form.JobFor(ControlId::StartTest);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Job.IntroEnd, static_cast<int32_t>(2147483000u + 882000u));
    // A rate of 0 makes BytePerSec 0, and with it the length of the window.
    values.SetText(ControlId::SamplePerSec, "0");
    r = form.JobFor(ControlId::EndTest);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Job.IntroStart, r->Job.IntroEnd) << "BytePerSec 0 makes every window empty";
}

// Positions are read as whole numbers from the front of the text: leading spaces are skipped,
// reading stops at the first character that does not fit, and an empty text is 0. So " 12abc" is
// 12 and "7.9" is 7. Negative values go into the job as they are.
TEST_F(CaptureTest, CaptureTakesTheWindowsValues) {
    SetPositions(" 12abc", "", "-5", "7.9");
    values.SetText(ControlId::SaveToFile, "o.wav");
    values.SetLoopCount(7);
    values.SetChecked(ControlId::FadeCheck, false);
    // A sender of None gives the capture, just as Button1 does.
    const std::optional<WindowJob> job = form.JobFor(ControlId::None);
    ASSERT_TRUE(job);
    const ExtractJob& r = job->Job;
    EXPECT_EQ((std::vector<int64_t>{r.IntroStart, r.IntroEnd, r.LoopStart, r.LoopEnd, r.LoopCount}),
              (std::vector<int64_t>{12, 0, -5, 7, 7}));
    EXPECT_EQ(r.OutputPath, "o.wav");
    EXPECT_EQ(r.FadeBytes, 0);
    EXPECT_FALSE(job->Preview);
}

TEST_F(CaptureTest, OnlyTheCaptureTakesTheFadeAndTheOutputOptions) {
    values.SetChecked(ControlId::LoopInfo, true);
    values.SetText(ControlId::FadeTime, "2");
    values.SetText(ControlId::Bit, "24");
    values.SetEncoding(SampleEncoding::S24BE);
    values.VorbisQuality = 0.3f;
    values.TargetSeconds = 12.0;
    const ExtractJob capture = form.JobFor(ControlId::Button1)->Job;
    // Two seconds at 44100 * 2 channels * 3 bytes = 264600 bytes per second, so the fade follows
    // the 24-bit format typed above.
    EXPECT_EQ(capture.FadeBytes, 2 * 264600);
    EXPECT_TRUE(capture.Options.LoopChunk);
    EXPECT_EQ(capture.Options.VorbisQuality, 0.3f);
    EXPECT_EQ(capture.Options.TargetSeconds, 12.0);
    for (const ControlId button : {ControlId::StartTest, ControlId::EndTest, ControlId::L_StartTest,
                                   ControlId::L_EndTest, ControlId::L_Test}) {
        const ExtractJob preview = form.JobFor(button)->Job;
        // Only the output side differs. The format has to be the same, or a preview would read the
        // input's bytes as other samples than the capture does.
        EXPECT_EQ(preview.Format, capture.Format) << "the samples are read alike";
        EXPECT_EQ(preview.Format.Encoding, SampleEncoding::S24BE);
        EXPECT_EQ(preview.FadeBytes, 0) << "a preview is a plain WAV file of its own seconds";
        EXPECT_FALSE(preview.Options.LoopChunk);
        EXPECT_FALSE(preview.Options.TargetSeconds);
    }
}

// Both windows live in one process, so a name made from the process alone would not keep their
// files apart.
TEST_F(CaptureTest, TwoWindowsNeverShareAPreviewFile) {
    FakePlatform otherPlatform;
    TForm1 other(otherPlatform);
    const std::optional<WindowJob> a = form.JobFor(ControlId::StartTest);
    const std::optional<WindowJob> b = other.JobFor(ControlId::StartTest);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->Job.OutputPath, b->Job.OutputPath);
}

TEST_F(CaptureTest, OtherSendersDoNothing) {
    // Button2 starts a task file, which is no single job.
    EXPECT_FALSE(form.JobFor(ControlId::Button2));
    form.Button1Click(ControlId::Label3);
    // Even the "Mode" call that a capture makes is absent, so the click ended before any
    // extraction.
    EXPECT_TRUE(platform.player.calls.empty());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(CaptureTest, CheckFoldersAppendsTheSeparatorAndTestsTheOutputFolder) {
    values.SetText(ControlId::LoadFrom, "music");
    values.SetText(ControlId::SaveTo, "out");
    // The texts are completed in place even though the check fails, and the missing input folder
    // brings no message.
    EXPECT_FALSE(form.CheckFolders());
    EXPECT_EQ(values.Text(ControlId::LoadFrom), "music/");
    EXPECT_EQ(values.Text(ControlId::SaveTo), "out/");
    EXPECT_EQ(platform.messages,
              (std::vector<ShownMessage>{{"出力フォルダが見つかりません", "エラー"}}));

    // The entry needs its separator, because the folder is looked up by the completed text.
    platform.folders.insert("out/");
    EXPECT_TRUE(form.CheckFolders());
    EXPECT_EQ(values.Text(ControlId::SaveTo), "out/") << "a text that ends in the separator gets nothing";

    values.SetText(ControlId::SaveTo, "");
    EXPECT_TRUE(form.CheckFolders()) << "an empty output folder passes untested";
}

// Runs a capture and then a test on real files. The input is a pattern, so slices of the output
// can be matched with the positions they came from.
TEST_F(CaptureTest, CaptureAndTestWriteTheirFiles) {
    ScratchDir dir;
    const std::vector<char> input = PatternBytes(4000);
    WriteBytes(dir / "in.bin", input);
    platform.folders.insert(dir.Path().string() + "/");
    values.SetText(ControlId::LoadFrom, dir.Path().string());
    values.SetText(ControlId::LoadFromFile, "in.bin");
    values.SetText(ControlId::SaveTo, dir.Path().string());
    values.SetText(ControlId::SaveToFile, "out.wav");
    // The ends are exclusive: 10 to 20 is ten bytes. With the starting loop count of 2 the file is
    // 44 + 10 + 20 + 10 = 84 bytes, the last ten being the fade.
    SetPositions("10", "20", "100", "110");
    form.Button1Click(ControlId::Button1);
    const std::vector<char> file = ReadBytes(dir / "out.wav");
    ASSERT_EQ(file.size(), 44u + 10 + 2 * 10 + 10) << "intro, two passes, a fade bounded to the loop";
    EXPECT_EQ(Slice(file, 44, 54), Slice(input, 10, 20));
    EXPECT_EQ(Slice(file, 54, 64), Slice(input, 100, 110));
    EXPECT_EQ(Slice(file, 64, 74), Slice(input, 100, 110));
    // "Mode" is the release of the player before the extraction; a "Play" would follow it if this
    // were a test.
    EXPECT_EQ(platform.player.calls, std::vector<std::string>{"Mode"}) << "a capture plays nothing";

    // A test writes its own private file and hands it to the player.
    values.SetText(ControlId::LoadFrom, dir.Path().string() + "/");
    // The window asks for 882000 bytes from position 10, but the input has only 4000, so 3990 are
    // written and the outcome is CutShort. The short file is still played.
    EXPECT_EQ(form.Button1Click(ControlId::StartTest), ExtractOutcome::CutShort);
    const std::string preview = platform.player.fileName;
    EXPECT_EQ(Slice(ReadBytes(preview), 44, 44 + 3990), Slice(input, 10, 4000)) << "cut short at the end";
    EXPECT_EQ(platform.player.calls.back(), "Play");
    EXPECT_EQ(std::filesystem::status(std::filesystem::path(preview).parent_path()).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all)
        << "its folder is the program's alone";
    // Closing removes the preview's folder, so the file has to be read before this.
    form.FormClose();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(preview).parent_path())) << "gone with the window";
}

// The folder is not in the fake's list, so the capture is refused, yet the text keeps the
// separator it was given.
TEST_F(CaptureTest, RefusedCaptureStartsNothing) {
    values.SetText(ControlId::SaveTo, "/no/such/folder");
    form.Button1Click(ControlId::None);
    EXPECT_EQ(values.Text(ControlId::SaveTo), "/no/such/folder/");
    EXPECT_TRUE(platform.player.calls.empty()) << "no extraction, so no release either";
}

TEST_F(CaptureTest, SecondsLabelsFollowTheirRules) {
    const struct {
        const char* text;
        int32_t bytePerSec;
        const char* label;
    } cases[] = {
        {"4", 176400, "0.00002sec"},
        {"1000000", 176400, "5.66893sec"},
        {"", 176400, "0.00000sec"},
        {"-1", 176400, "???sec"},
        {"176400", 176400, "1.00000sec"},
        {"1.764e5", 176400, "1.00000sec"},  // fraction and exponent count here
        {"  88200.5xyz", 176400, "0.50000sec"},
        {"abc", 176400, "0.00000sec"},
        {"100", 0, "???sec"},
        {"100", -176400, "???sec"},
        {"1764000000", 176400, "10000.00000sec"},
    };
    for (const auto& c : cases) EXPECT_EQ(SecondsLabel(c.text, c.bytePerSec), c.label) << c.text;
}

TEST_F(CaptureTest, HandlersRefreshTheLabelsAndTheView) {
    values.SetText(ControlId::End, "-1");
    EXPECT_EQ(platform.controlTexts[ControlId::End_Sec], "???sec");
    values.ClickLoopCount(0);
    EXPECT_EQ(platform.controlTexts[ControlId::Loops], "0回ループ");
    // This doubles BytePerSec to 352800, but the label keeps its old value until another edit
    // refreshes it. Four bytes then go from 0.00002 to 0.00001 seconds.
    values.SetText(ControlId::SamplePerSec, "88200");
    EXPECT_EQ(platform.controlTexts[ControlId::Start_Sec], "0.00002sec") << "a format change refreshes nothing";
    values.SetText(ControlId::FadeTime, "3");
    EXPECT_EQ(platform.controlTexts[ControlId::Start_Sec], "0.00001sec");

    // FormCreate has not run in this test, so the first click leads to the narrow view and the
    // second to the wide one.
    form.Button3Click();
    EXPECT_EQ(platform.width, 300);
    form.Button3Click();
    EXPECT_EQ(platform.width, 790);
    EXPECT_EQ(platform.controlTexts[ControlId::Button3], "<<自動");
}

TEST_F(CaptureTest, ExitAndClose) {
    form.Button4Click();
    EXPECT_FALSE(values.KeepRunning);
    EXPECT_TRUE(platform.closed);
    form.FormClose();
    EXPECT_FALSE(platform.acceptsDrops);
}

// Clicks that arrive while a job runs must be refused, not queued or nested. The hook makes them
// before the outer click has returned.
TEST_F(CaptureTest, OneJobAtATime) {
    ScratchDir dir;
    WriteBytes(dir / "in.bin", PatternBytes(200000));
    WriteText(dir / "task.txt", "in.bin a.wav 0 10 0 0\n");
    platform.folders.insert(dir.Path().string() + "/");
    values.SetText(ControlId::LoadFrom, dir.Path().string());
    values.SetText(ControlId::SaveTo, dir.Path().string());
    values.SetText(ControlId::TaskFile, dir / "task.txt");
    values.SetText(ControlId::LoadFromFile, "in.bin");
    values.SetText(ControlId::SaveToFile, "out.wav");
    SetPositions("0", "200000", "0", "0");
    std::vector<std::string> nested;
    platform.onProcessMessages = [&] {
        // Enter, and the task button, while the capture runs; a capture while the task runs.
        if (nested.empty()) {
            nested.push_back(form.Button2Click(ControlId::Button2) == TaskRunOutcome::Busy ? "task refused" : "task ran");
            nested.push_back(form.Button1Click(ControlId::StartTest) == ExtractOutcome::Refused ? "test refused" : "test ran");
        }
    };
    EXPECT_EQ(form.Button1Click(ControlId::Button1), ExtractOutcome::Complete);
    EXPECT_EQ(nested, (std::vector<std::string>{"task refused", "test refused"}));
    // The task would have written a.wav, so its absence shows that the refusal came before any
    // work.
    EXPECT_FALSE(std::filesystem::exists(dir / "a.wav"));

    nested.clear();
    platform.onProcessMessages = [&] {
        if (nested.empty()) {
            nested.push_back(form.Button1Click(ControlId::Button1) == ExtractOutcome::Refused ? "capture refused" : "ran");
        }
    };
    values.SetChecked(ControlId::EndAtten, false);
    // The task runs captures of its own while the form counts as busy, so these have to pass where
    // a click from outside is refused. Refusing both would leave a.wav unwritten.
    EXPECT_EQ(form.Button2Click(ControlId::Button2), TaskRunOutcome::AllWritten) << "its own captures run";
    EXPECT_EQ(nested, std::vector<std::string>{"capture refused"});
    EXPECT_TRUE(std::filesystem::exists(dir / "a.wav"));
}

TEST_F(CaptureTest, ClosingTheWindowStopsARunningCapture) {
    ScratchDir dir;
    WriteBytes(dir / "in.bin", PatternBytes(200000));
    values.SetText(ControlId::LoadFromFile, dir / "in.bin");
    values.SetText(ControlId::SaveToFile, dir / "out.wav");
    SetPositions("0", "200000", "0", "0");
    platform.onProcessMessages = [&] { form.FormClose(); };  // the close box, at the first progress point
    EXPECT_EQ(form.Button1Click(ControlId::Button1), ExtractOutcome::Stopped);
    // 200000 % 65536 = 3392, so the file has 3436 bytes. The odd remainder is written first and
    // whole blocks of 65536 would follow; the stop comes between them.
    EXPECT_EQ(ReadBytes(dir / "out.wav").size(), 44u + 200000 % 65536) << "ended properly at that point";
}

TEST_F(CaptureTest, TestsCompleteTheFolderTextsAsTheCaptureDoes) {
    ScratchDir dir;
    WriteBytes(dir / "in.bin", PatternBytes(1000));
    values.SetText(ControlId::LoadFrom, dir.Path().string());
    values.SetText(ControlId::SaveTo, "elsewhere");
    values.SetText(ControlId::LoadFromFile, "in.bin");
    SetPositions("0", "100", "0", "0");
    // CutShort proves that the input was found, which needs the separator added to LoadFrom: the
    // file gives 1000 bytes of the 882000 asked for.
    EXPECT_EQ(form.Button1Click(ControlId::StartTest), ExtractOutcome::CutShort);
    EXPECT_EQ(values.Text(ControlId::LoadFrom), dir.Path().string() + "/");
    EXPECT_EQ(values.Text(ControlId::SaveTo), "elsewhere/") << "completed, but not required to exist for a test";
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(CaptureTest, PathsPickedInADialogAreTypedIn) {
    values.SetText(ControlId::LoadFrom, "/music");
    const struct {
        ControlId edit;
        std::string path;
        std::string loadFrom, loadFromFile, saveTo, saveToFile, taskFile;
    } cases[] = {
        {ControlId::LoadFromFile, "/music/a.bin", "/music", "a.bin", "", "", ""},
        {ControlId::LoadFromFile, "/games/b.bin", "/games/", "b.bin", "", "", ""},
        {ControlId::SaveTo, "/out", "/games/", "b.bin", "/out/", "", ""},
        {ControlId::SaveToFile, "/out/x.wav", "/games/", "b.bin", "/out/", "x.wav", ""},
        {ControlId::SaveToFile, "/elsewhere/y.wav", "/games/", "b.bin", "/elsewhere/", "y.wav", ""},
        {ControlId::TaskFile, "/tasks/t.txt", "/games/", "b.bin", "/elsewhere/", "y.wav", "/tasks/t.txt"},
        {ControlId::LoadFrom, "/", "/", "b.bin", "/elsewhere/", "y.wav", "/tasks/t.txt"},
    };
    for (const auto& c : cases) {
        form.PathChosen(c.edit, c.path);
        EXPECT_EQ((std::vector<std::string>{values.Text(ControlId::LoadFrom), values.Text(ControlId::LoadFromFile),
                                            values.Text(ControlId::SaveTo), values.Text(ControlId::SaveToFile),
                                            values.Text(ControlId::TaskFile)}),
                  (std::vector<std::string>{c.loadFrom, c.loadFromFile, c.saveTo, c.saveToFile, c.taskFile}))
            << c.path;
    }
}
