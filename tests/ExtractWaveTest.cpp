/*
 * Runs ExtractWave on real files and checks the bytes it writes, the outcome it returns and what
 * it tells the window. A test fills in.bin with a known pattern, builds a job with Request or Job,
 * runs it, and compares Data() with slices of that pattern. The form values are read while the job
 * is built, so rate and fade time must be set before Request is called. FakePlatform stands in for
 * the window: its hook runs at progress points, and clearing values.KeepRunning there acts as the
 * exit button. Calls pile up in a platform, so loops comparing whole lists make a fresh one per
 * round.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/DecimalReading.h"
#include "ui/ExtractWave.h"
#include "tests/FakePlatform.h"
#include "ui/FormReading.h"
#include "tests/SamplerLoop.h"
#include "tests/TestFiles.h"

namespace {

// Holds for WAV output without loop information. With LoopInfo checked, another chunk begins at
// byte 36 and the samples lie further on, so Data() does not fit such files.
constexpr size_t kHeader = 44;

// gtest builds a new fixture for each test, so files, form values and recorded calls do not carry
// over. dir must stay declared before in and out, whose initialisers use it.
class ExtractWaveTest : public ::testing::Test {
protected:
    ScratchDir dir;
    FakePlatform host;
    FormValues values;
    std::string in = dir / "in.bin";
    std::string out = dir / "out.wav";  // a test may choose another container by its extension
    // The same bytes as in.bin, kept in memory so that expectations do not depend on reading the
    // file back.
    std::vector<char> input;

    // This text opens the progress captions, as in "変換中... 100％ ".
    void SetUp() override { values.CaptText = "変換中"; }

    void MakeInput(size_t size) {
        input = PatternBytes(size);
        WriteBytes(in, input);
    }

    // A capture as the window makes it of the values (format, fade time, output options), of
    // these files and positions.
    WindowJob Job(const std::string& from, const std::string& to, int32_t s, int32_t e, int32_t ls = 0, int32_t le = 0,
                  int32_t loops = 0, bool fade = false) const {
        // The result is dereferenced at once, so the values must describe a job that can be read.
        // Files, positions, loop count and fade are then replaced by the arguments, which leaves
        // the format and output options as the form gave them.
        WindowJob job = *ReadWindowJob(values, ControlId::Button1, {});
        job.Job.InputPath = from;
        job.Job.OutputPath = to;
        job.Job.IntroStart = s;
        job.Job.IntroEnd = e;
        job.Job.LoopStart = ls;
        job.Job.LoopEnd = le;
        job.Job.LoopCount = loops;
        // The length comes from the rate and the fade time: 40 bytes a second for 5 seconds is 200
        // bytes. Without a fade it is 0, although the form starts with a fade time of 20.
        job.Job.FadeBytes = fade ? ReadFadeBytes(values) : 0;
        return job;
    }

    WindowJob Request(int32_t s, int32_t e, int32_t ls, int32_t le, int32_t loops, bool fade = false) const {
        return Job(in, out, s, e, ls, le, loops, fade);
    }

    ExtractOutcome Run(const WindowJob& request) { return ExtractWave(request, values, host); }

    // The sample data, after checking that the header's sizes say what the file holds.
    std::vector<char> Data() const {
        // The size checks are EXPECTs, so a wrong header is reported and the data still returned
        // for comparison. The RIFF size leaves out its first 8 bytes: 999996 bytes of data make a
        // file of 1000040 and a RIFF size of 1000032.
        const std::vector<char> file = ReadBytes(out);
        EXPECT_EQ(U32At(file, 40), file.size() - kHeader) << "data size";
        EXPECT_EQ(U32At(file, 4), file.size() - 8) << "RIFF size";
        return Slice(file, kHeader, file.size());
    }

    // Files in the output's folder besides the input and the output: temporary leftovers.
    std::vector<std::string> Leftovers() const {
        // Knows only the two default names, so a test that renames the output or adds files of its
        // own would find those listed here too.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            const std::string name = entry.path().filename().string();
            if (name != "in.bin" && name != "out.wav") names.push_back(name);
        }
        return names;
    }

    std::vector<char> Input(size_t from, size_t to) const { return Slice(input, from, to); }
};

}  // namespace

// The loop runs from 0 to 0, so the two passes and the 20 second fade that are asked for add
// nothing. The input is 100 bytes longer than the intro's end, which shows that the copy stops at
// the position and not at the end of the file.
TEST_F(ExtractWaveTest, InitialValuesCopyTheIntroAlone) {
    MakeInput(1000100);
    values.SetText(ControlId::LoadFromFile, "a.bin");
    values.SetText(ControlId::SaveToFile, "a.wav");
    EXPECT_EQ(Run(Request(4, 1000000, 0, 0, 2, true)), ExtractOutcome::Complete);
    const std::vector<char> file = ReadBytes(out);
    ASSERT_EQ(file.size(), 1000040u) << "the header and the data, nothing behind them";
    EXPECT_EQ(U32At(file, 40), 999996u);
    EXPECT_EQ(Data(), Input(4, 1000000));
    EXPECT_EQ(host.captions.back(), "Dravolin");
    EXPECT_EQ(values.JobText, "（a.bin→a.wav）");
    ASSERT_FALSE(host.ProgressCaptions().empty());
    EXPECT_EQ(host.ProgressCaptions().back(), "変換中... 100％ （a.bin→a.wav）");
}

TEST_F(ExtractWaveTest, WritesIntroLoopPassesAndFade) {
    MakeInput(2000);
    values.SetText(ControlId::SamplePerSec, "10");  // 40 bytes a second
    values.SetText(ControlId::FadeTime, "5");       // 200 bytes, 100 samples
    ASSERT_EQ(Run(Request(100, 300, 400, 1000, 2, true)), ExtractOutcome::Complete);

    std::vector<char> fade = Input(400, 600);
    // 200 bytes of 16-bit samples make 100 samples, counted across both channels. Left and right
    // of one moment therefore get neighbouring steps of the fade, not the same one.
    const int64_t n = 100;
    for (int64_t k = 1; k <= n; ++k) {
        const auto at = static_cast<size_t>(2 * (k - 1));
        // Sample k keeps (n - k) / n of its value: the first 99/100, the last nothing. The
        // division truncates toward zero, so a negative sample such as -150 becomes -148 at k = 1,
        // not -149.
        const auto faded = static_cast<int16_t>(S16At(fade, at) * (n - k) / n);
        fade[at] = static_cast<char>(faded & 0xFF);
        fade[at + 1] = static_cast<char>((faded >> 8) & 0xFF);
    }
    // The fade starts again from the loop's start at 400, as a further pass would, and not where
    // the last pass ended.
    EXPECT_EQ(Data(), Concat({Input(100, 300), Input(400, 1000), Input(400, 1000), fade}));
    EXPECT_EQ(U32At(ReadBytes(out), 40), 200u + 1200u + 200u);
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(fade[198], 0);
    EXPECT_EQ(fade[199], 0);
}

// A loop count of 0 leaves out the passes but not the fade, which still takes its bytes from the
// loop's start.
TEST_F(ExtractWaveTest, FadeFollowsTheIntroWhenThereAreNoPasses) {
    MakeInput(2000);
    values.SetText(ControlId::SamplePerSec, "10");
    values.SetText(ControlId::FadeTime, "100");  // 4000 bytes, bounded to the loop's 600
    ASSERT_EQ(Run(Request(0, 10, 400, 1000, 0, true)), ExtractOutcome::Complete);
    EXPECT_EQ(Data().size(), 10u + 600u);
    EXPECT_EQ(Slice(Data(), 0, 10), Input(0, 10));
}

// The end is resolved first, and a negative start then counts back from that end, not from the
// input's length. With end 100, start -11 gives 100 - 11 + 1 = 90; with end -1 in 5000 bytes,
// start -1001 gives 5000 - 1001 + 1 = 4000. Start -1 is thus the end itself and makes an empty
// part.
TEST_F(ExtractWaveTest, ResolvesNegativePositionsAgainstTheInputLength) {
    MakeInput(5000);
    const struct {
        int32_t s, e;
        size_t from, to;
    } cases[] = {
        {0, -1, 0, 5000},
        {-1, -1, 5000, 5000},
        {-1001, -1, 4000, 5000},
        {-1001, -7, 4000, 5000},  // every negative end is the length
        {-11, 100, 90, 100},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Run(Request(c.s, c.e, 0, 0, 0)), ExtractOutcome::Complete) << c.s << " " << c.e;
        EXPECT_EQ(Data(), Input(c.from, c.to)) << c.s << " " << c.e;
    }
    // Loop start -1 stands for the resolved loop end: an empty loop.
    ASSERT_EQ(Run(Request(0, 0, -1, -1, 3)), ExtractOutcome::Complete);
    EXPECT_TRUE(Data().empty());
}

TEST_F(ExtractWaveTest, RefusesBadRequestsBeforeAnyOutputExists) {
    MakeInput(1000);
    // A hard link has a different path but the same file behind it, so comparing names would not
    // notice that writing the output would destroy the input.
    std::filesystem::create_hard_link(in, dir / "link.bin");
    const struct {
        WindowJob request;
        std::string text;
        std::string caption;
        const char* what;
    } cases[] = {
        {Job(dir / "missing.bin", out, 0, 10), "ファイルのオープンに失敗", dir / "missing.bin",
         "missing input"},
        {Job(dir.Path().string(), out, 0, 10), "ファイルのオープンに失敗", dir.Path().string(),
         "a folder as input"},
        {Job(in, "", 0, 10), "出力ファイル名がありません", "エラー", "empty output"},
        {Job(in, out, 10, 5), "位置が何か変ですよ", "", "intro backwards"},
        {Job(in, out, 0, 5, 10, 5, 1), "位置が何か変ですよ", "", "loop backwards with a pass"},
        {Job(in, dir / "link.bin", 0, 10), "入力ファイルと出力ファイルが同じです", "エラー",
         "the same file by another name"},
        {Job(in, dir / "no-such-folder/out.wav", 0, 10), "出力ファイルを作成できません",
         dir / "no-such-folder/out.wav", "output cannot be created"},
        {Job(in, out, -2147483647, 2147483647), "出力ファイルが大きすぎます", "エラー",
         "an intro longer than 32 bits can count"},
    };
    for (const auto& c : cases) {
        // A new platform for each case lets the comparison below demand exactly one message.
        FakePlatform fresh;
        EXPECT_EQ(ExtractWave(c.request, values, fresh), ExtractOutcome::Refused) << c.what;
        EXPECT_EQ(fresh.messages, (std::vector<ShownMessage>{{c.text, c.caption}})) << c.what;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
        // SetEnabled was not called at all: a refusal comes before the buttons are disabled, so
        // there is nothing to bring back.
        EXPECT_TRUE(fresh.enabled.empty()) << c.what;
        EXPECT_EQ(fresh.player.calls.front(), "Mode") << "the preview is released first: " << c.what;
    }
    EXPECT_EQ(ReadBytes(in), input) << "the input is untouched";
}

// The RIFF size is the data plus 36 bytes of header, and 2147483611 + 36 = 2147483647 is the
// largest signed 32-bit number. The check goes by the size that was asked for, so the first
// request is refused although the input holds just 1000 bytes.
TEST_F(ExtractWaveTest, DataSizeLimitIsTheLargestTheHeaderCanHold) {
    MakeInput(1000);
    // 2147 passes of 1000000 bytes plus the intro: 2147483611 fits the RIFF size, one more does not.
    EXPECT_EQ(Run(Request(0, 483612, 5000, 1005000, 2147)), ExtractOutcome::Refused);
    EXPECT_EQ(host.messages.back(), (ShownMessage{"出力ファイルが大きすぎます", "エラー"}));
    EXPECT_FALSE(std::filesystem::exists(out));

    // The input is short, so the job is cut short at once; the header then tells what is there.
    EXPECT_EQ(Run(Request(0, 483611, 5000, 1005000, 2147)), ExtractOutcome::CutShort);
    EXPECT_EQ(Data(), Input(0, 1000));
}

// The order of the loop positions matters only when a pass is to be written; with one pass such a
// loop is refused. The fade asked for here finds no bytes in it and adds nothing.
TEST_F(ExtractWaveTest, BackwardsLoopIsAcceptedWithoutPasses) {
    MakeInput(1000);
    EXPECT_EQ(Run(Request(0, 10, 500, 100, 0, true)), ExtractOutcome::Complete);
    EXPECT_EQ(Data(), Input(0, 10));
}

TEST_F(ExtractWaveTest, AnInputThatEndsEarlyCutsTheFileShort) {
    MakeInput(1000);
    EXPECT_EQ(Run(Request(900, 1100, 0, 100, 2, true)), ExtractOutcome::CutShort);
    EXPECT_EQ(Data(), Input(900, 1000)) << "no pass and no fade after a cut intro; the header tells the truth";
    EXPECT_EQ(host.captions.back(), "ファイルが途中で途切れました");

    // A cut pass does not end the job as a cut intro does: each of the three passes gives the 50
    // bytes from 950 to the input's end, and only the fade is dropped.
    EXPECT_EQ(Run(Request(0, 10, 950, 2000, 3, true)), ExtractOutcome::CutShort);
    EXPECT_EQ(Data(), Concat({Input(0, 10), Input(950, 1000), Input(950, 1000), Input(950, 1000)}))
        << "every pass runs, no fade";
}

TEST_F(ExtractWaveTest, APositionStillNegativeWritesNothingForItsPart) {
    MakeInput(1000);
    // -5000 resolves to 1000 - 5000 + 1 = -3999: the intro would start before the file.
    EXPECT_EQ(Run(Request(-5000, -1, 0, 100, 1)), ExtractOutcome::CutShort);
    EXPECT_TRUE(Data().empty());
    // The loop start resolves negative: every pass is cut at once, the intro stays.
    EXPECT_EQ(Run(Request(0, 10, -2000, 100, 2)), ExtractOutcome::CutShort);
    EXPECT_EQ(Data(), Input(0, 10));
}

// A point comes whenever the bytes still to go in a part reach a multiple of 65536, zero included.
// For 131073 bytes that is after 1, 65537 and 131073 bytes, shown as 0, 50 and 100 percent.
// Exactly 65536 bytes give one point, because the count before the first byte is no point, and an
// empty part gives none.
TEST_F(ExtractWaveTest, ProgressPointsFollowTheUnitsStillToGo) {
    MakeInput(200000);
    const struct {
        int32_t length;
        std::vector<int> percents;
    } cases[] = {
        {0, {}},
        {100, {100}},
        {65536, {100}},
        {65537, {0, 100}},  // after the first byte, and after the last
        {131073, {0, 50, 100}},
    };
    for (const auto& c : cases) {
        FakePlatform fresh;
        ExtractWave(Request(0, c.length, 0, 0, 0), values, fresh);
        std::vector<std::string> expected;
        // JobText is filled in during the run, so the expected captions can only be built after
        // it.
        for (int p : c.percents) expected.push_back("変換中... " + std::to_string(p) + "％ " + values.JobText);
        EXPECT_EQ(fresh.ProgressCaptions(), expected) << c.length;
        // Messages are processed once per progress caption, which is what lets other tests choose
        // a stopping place by processCount.
        EXPECT_EQ(fresh.processCount, static_cast<int>(c.percents.size())) << c.length;
    }
}

// The total is 300 + 2 * 350 = 1000 bytes. Each part is shorter than 65536 and so reports once, at
// its end: after 300, 650 and 1000 bytes.
TEST_F(ExtractWaveTest, ProgressPercentagesRiseOverTheWholeJob) {
    MakeInput(2000);
    values.SetText(ControlId::LoadFromFile, "a.bin");
    values.SetText(ControlId::SaveToFile, "a.wav");
    Run(Request(0, 300, 1000, 1350, 2));
    EXPECT_EQ(host.ProgressCaptions(),
              (std::vector<std::string>{"変換中... 30％ （a.bin→a.wav）", "変換中... 65％ （a.bin→a.wav）",
                                        "変換中... 100％ （a.bin→a.wav）"}));
}

// While fading, points are spaced by samples but the percentage is of bytes. 22664 samples are
// 45328 bytes, 25.7 percent of 176400, truncated to 25; taking samples for bytes would show 12.
// The loop of 200000 bytes is long enough not to shorten the fade.
TEST_F(ExtractWaveTest, FadeProgressCountsBytes) {
    MakeInput(400000);
    values.SetText(ControlId::FadeTime, "1");  // 176400 bytes, 88200 samples: points at 88200-65536 and the end
    Run(Request(0, 0, 0, 200000, 0, true));
    ASSERT_EQ(host.ProgressCaptions().size(), 2u);
    EXPECT_NE(host.ProgressCaptions()[0].find("... 25％ "), std::string::npos);  // 2 * 22664 of 176400
}

TEST_F(ExtractWaveTest, ExitButtonStopsTheCopyAndKeepsTheFileWhole) {
    MakeInput(300000);
    // The intro's end is point 1. Point 2 comes when 65536 of the pass's 100000 bytes are still to
    // go, so 34464 bytes of the pass are in the file when it stops.
    host.onProcessMessages = [this] {
        if (host.processCount == 2) values.KeepRunning = false;  // during the first loop pass
    };
    EXPECT_EQ(Run(Request(0, 1000, 0, 100000, 3, true)), ExtractOutcome::Stopped);
    EXPECT_EQ(Data(), Concat({Input(0, 1000), Input(0, 100000 - 65536)})) << "the header tells what is there";
    EXPECT_EQ(host.captions.back(), "中止しました。途中までのファイルを " + out + " として残しました");
    // No further point is reached once the flag is cleared, neither in the rest of this pass nor
    // in later ones.
    EXPECT_EQ(host.processCount, 2);
    EXPECT_EQ(host.enabled[ControlId::Button1], true);
}

// With an earlier file under the output's name, a stopped run throws its own part away instead of
// keeping it. This holds for captures and previews alike, and a stopped preview plays nothing.
TEST_F(ExtractWaveTest, AStopLeavesAnEarlierFileAsItWas) {
    MakeInput(300000);
    for (const bool test : {false, true}) {
        FakePlatform fresh;
        WriteBytes(out, PatternBytes(7));
        fresh.onProcessMessages = [this] { values.KeepRunning = false; };
        // The round before left the flag cleared by its hook.
        values.KeepRunning = true;
        WindowJob request = Request(0, 300000, 0, 0, 0);
        request.Preview = test;
        EXPECT_EQ(ExtractWave(request, values, fresh), ExtractOutcome::Stopped) << test;
        EXPECT_EQ(ReadBytes(out), PatternBytes(7)) << test << ": the complete earlier file, not a fragment";
        EXPECT_TRUE(Leftovers().empty()) << test;
        EXPECT_EQ(fresh.captions.back(), "中止しました。以前のファイルはそのままです") << test;
        EXPECT_EQ(fresh.player.calls, std::vector<std::string>{"Mode"}) << test << ": the earlier file is not this test's";
    }
}

// A loop mark is only true if the bytes it points at are in the file. A pass here is 99000 bytes,
// so a stop at point 2 leaves 33464 of them and no mark, while a stop at point 4 falls inside the
// second pass, after a whole first one.
TEST_F(ExtractWaveTest, AStoppedFileKeepsItsLoopOnlyWhenItHoldsTheFirstPass) {
    MakeInput(300000);
    values.SetChecked(ControlId::LoopInfo, true);
    // Progress points: the intro's end (1), inside and at the end of each pass (2, 3; 4, 5).
    const struct {
        const char* name;
        int stopAt;
        bool loopKept;
    } cases[] = {
        {"first.wav", 2, false},
        {"second.wav", 4, true},
        {"first.flac", 2, false},
        {"second.flac", 4, true},
    };
    for (const auto& c : cases) {
        FakePlatform fresh;
        fresh.onProcessMessages = [&] {
            if (fresh.processCount == c.stopAt) values.KeepRunning = false;
        };
        values.KeepRunning = true;
        // Request takes the output path from this member, so it must be set before the request is
        // made below.
        out = dir / c.name;
        EXPECT_EQ(ExtractWave(Request(0, 1000, 1000, 100000, 3), values, fresh), ExtractOutcome::Stopped) << c.name;
        const std::string file = out;
        if (file.ends_with(".wav")) {
            EXPECT_EQ(ReadSamplerLoop(file).Count, c.loopKept ? 1 : 0) << c.name;
            // The chunk at byte 36 is there in both cases; only its name tells whether it holds a
            // loop or is to be skipped by readers.
            EXPECT_EQ(std::string(ReadBytes(file).data() + 36, 4), c.loopKept ? "smpl" : "JUNK") << c.name;
        } else {
            const std::string tags = dir / "tags.txt";
            // Needs metaflac on the machine. It prints nothing for a tag that is absent, so an
            // empty tags.txt means the loop was not kept.
            ASSERT_EQ(std::system(("metaflac --show-tag=LOOPSTART '" + file + "' > '" + tags + "'").c_str()), 0);
            EXPECT_EQ(ReadBytes(tags).empty(), !c.loopKept) << c.name;
        }
    }
}

TEST_F(ExtractWaveTest, AnUnexpectedErrorStillBringsTheButtonsBack) {
    MakeInput(100000);
    WriteBytes(out, PatternBytes(7));
    // Thrown from inside the copy, at the first progress point, when the buttons are disabled and
    // a temporary file is open. Both must be undone while the exception passes through to the
    // caller.
    host.onProcessMessages = [] { throw std::runtime_error("unexpected"); };
    EXPECT_THROW(Run(Request(0, 100000, 0, 0, 0)), std::runtime_error);
    // Looking up an absent control in this map yields false, so the check also fails if the button
    // was never enabled again.
    EXPECT_TRUE(host.enabled[ControlId::Button1]);
    EXPECT_EQ(ReadBytes(out), PatternBytes(7)) << "the earlier file of that name stays as it was";
    EXPECT_TRUE(Leftovers().empty()) << "the temporary file is gone";
    EXPECT_TRUE(host.enabled[ControlId::L_Test]);
}

TEST_F(ExtractWaveTest, ATestPlaysItsFileAfterClosingIt) {
    MakeInput(1000);
    // A player that is still playing must be stopped and closed before it is given the new file,
    // hence the Stop and Close ahead of FileName in the expected calls.
    host.player.mode = PlayerMode::Playing;
    WindowJob request = Request(0, 100, 0, 0, 0);
    request.Preview = true;
    ASSERT_EQ(Run(request), ExtractOutcome::Complete);
    EXPECT_EQ(values.JobText, "テスト変換中");
    EXPECT_EQ(host.player.calls,
              (std::vector<std::string>{"Mode", "Stop", "Close", "FileName=" + out, "Open", "Play"}));
    EXPECT_EQ(host.events.back(), "enable") << "the buttons come back after the player started";
}

// Only a playing player needs Stop before Close, and one that is not ready needs neither. The mode
// is asked once and decides the rest.
TEST_F(ExtractWaveTest, ReleasesThePreviewByItsMode) {
    MakeInput(100);
    const struct {
        PlayerMode mode;
        std::vector<std::string> calls;
    } cases[] = {
        {PlayerMode::NotReady, {"Mode"}},
        {PlayerMode::Playing, {"Mode", "Stop", "Close"}},
        {PlayerMode::Stopped, {"Mode", "Close"}},
        {PlayerMode::Paused, {"Mode", "Close"}},
    };
    for (const auto& c : cases) {
        FakePlatform fresh;
        fresh.player.mode = c.mode;
        ExtractWave(Request(0, 10, 0, 0, 0), values, fresh);
        EXPECT_EQ(fresh.player.calls, c.calls) << "a capture plays nothing afterwards";
    }
}

// After Open fails, Play must not follow, and the buttons must come back just as after a
// successful preview.
TEST_F(ExtractWaveTest, AFailedOpenStillEnablesTheButtons) {
    MakeInput(100);
    host.player.openSucceeds = false;
    WindowJob request = Request(0, 10, 0, 0, 0);
    request.Preview = true;
    Run(request);
    EXPECT_EQ(host.player.calls, (std::vector<std::string>{"Mode", "FileName=" + out, "Open"}));
    EXPECT_TRUE(host.enabled[ControlId::L_Test]);
}

TEST_F(ExtractWaveTest, AFailingWriteIsReportedAndNeverSuccess) {
    // 3 << 20 bytes are 48 units of 65536, so a copy that ran to its end would reach 48 progress
    // points. That is the bound used below to show that it stopped early.
    MakeInput(3 << 20);
    for (int32_t length : {100, 3 << 20}) {  // caught at the close, and in the middle of the copy
        FakePlatform fresh;
        // On Linux, /dev/full accepts being opened but fails writes with "No space left on
        // device".
        const WindowJob request = Job(in, "/dev/full", 0, length);
        EXPECT_EQ(ExtractWave(request, values, fresh), ExtractOutcome::WriteFailed);
        EXPECT_EQ(fresh.messages,
                  (std::vector<ShownMessage>{{"ファイルの書き込みに失敗しました", "/dev/full"}}));
        EXPECT_EQ(fresh.details, std::vector<std::string>{"No space left on device"}) << "the system's reason";
        EXPECT_EQ(fresh.captions.back(), "ファイルの書き込みに失敗しました");
        EXPECT_TRUE(fresh.enabled[ControlId::Button1]);
        if (length > 100) {
            EXPECT_LT(fresh.processCount, 48) << "the copy stops soon after the failure";
        }
    }
}

// The intro stops with 65536 bytes to go. The pass's start resolves to 10 - 300000 + 1 = -299989,
// which without the stop would make the outcome CutShort.
TEST_F(ExtractWaveTest, AStopLeavesLaterSegmentsUnreportedEvenAtNegativePositions) {
    MakeInput(200000);
    host.onProcessMessages = [this] { values.KeepRunning = false; };
    // The pass would start before the file; once stopped, it is not a file cut short.
    EXPECT_EQ(Run(Request(0, 100000, -300000, 10, 1)), ExtractOutcome::Stopped);
    EXPECT_EQ(Data(), Input(0, 100000 - 65536));
    EXPECT_EQ(host.captions.back(), "中止しました。途中までのファイルを " + out + " として残しました");
}

TEST_F(ExtractWaveTest, AReadErrorIsNotAnInputThatEndedAndReplacesNothing) {
    for (const bool earlier : {false, true}) {
        FakePlatform fresh;
        // Clears what an earlier round left, so that the check for no output file tells about this
        // run alone.
        std::filesystem::remove(out);
        if (earlier) WriteBytes(out, PatternBytes(7));
        // The process's own memory reads as a file that fails at its first byte.
        const WindowJob request = Job("/proc/self/mem", out, 0, 100);
        EXPECT_EQ(ExtractWave(request, values, fresh), ExtractOutcome::ReadFailed);
        EXPECT_EQ(fresh.messages, (std::vector<ShownMessage>{{"ファイルの読み込みに失敗しました", "/proc/self/mem"}}));
        EXPECT_EQ(fresh.details, std::vector<std::string>{"Input/output error"});
        EXPECT_NE(fresh.captions.back(), "ファイルが途中で途切れました");
        if (earlier) {
            EXPECT_EQ(ReadBytes(out), PatternBytes(7)) << "the earlier file stays as it was";
        } else {
            EXPECT_FALSE(std::filesystem::exists(out)) << "no file rather than a wrong one";
        }
        EXPECT_TRUE(Leftovers().empty()) << earlier;
    }
}

// All three runs share one host, so the reasons line up in the order of the calls. The last names
// a folder as the output, which exists but cannot be written as a file.
TEST_F(ExtractWaveTest, RefusalsGiveTheSystemsReason) {
    MakeInput(100);
    EXPECT_EQ(Run(Job(dir / "missing.bin", out, 0, 10)), ExtractOutcome::Refused);
    EXPECT_EQ(Run(Job(in, dir / "none/out.wav", 0, 10)), ExtractOutcome::Refused);
    EXPECT_EQ(Run(Job(in, dir.Path().string(), 0, 10)), ExtractOutcome::Refused);
    EXPECT_EQ(host.details,
              (std::vector<std::string>{"No such file or directory", "No such file or directory", "Is a directory"}));
}

TEST_F(ExtractWaveTest, ButtonsAreDisabledInOrderWhileCopying) {
    MakeInput(100);
    Run(Request(0, 10, 0, 0, 0));
    // The events carry no control names, so this pins six disables followed by six enables, not
    // which button comes first.
    const std::vector<std::string> expected = {"disable", "disable", "disable", "disable", "disable", "disable",
                                               "enable",  "enable",  "enable",  "enable",  "enable",  "enable"};
    EXPECT_EQ(host.events, expected);
    // count is used because indexing the map would add the entry; a missing entry means SetEnabled
    // was never called for this control.
    EXPECT_FALSE(host.enabled.count(ControlId::Button2)) << "the task button is not touched";
}

TEST_F(ExtractWaveTest, FadeScalesWholeSamplesOfTheFormatsWidth) {
    MakeInput(4000);
    const struct {
        const char* bit;
        int width;
    } cases[] = {{"8", 1}, {"16", 2}, {"24", 3}, {"32", 4}, {"40", 2}};
    for (const auto& c : cases) {
        values.SetText(ControlId::Bit, c.bit);
        values.SelectChannel(1);
        values.SetText(ControlId::SamplePerSec, "1");
        // SelectChannel does not derive the format by itself, and BytePerSec is needed just below,
        // so the format is worked out here.
        SamplePerSecChange(values);
        // Fade of 99 bytes for every width: rounded down to whole samples.
        values.SetText(ControlId::FadeTime, std::to_string(99 / values.Format.BytePerSec + 1));
        const int64_t fadeBytes = std::min<int64_t>(ReadDecimal(values.Text(ControlId::FadeTime)) *
                                                        values.Format.BytePerSec, 99);
        const int64_t whole = fadeBytes - fadeBytes % c.width;
        ASSERT_EQ(Run(Request(0, 0, 1000, 1099, 0, true)), ExtractOutcome::Complete) << c.bit;
        const std::vector<char> data = Data();
        ASSERT_EQ(static_cast<int64_t>(data.size()), whole) << c.bit;
        EXPECT_EQ(U32At(ReadBytes(out), 40), static_cast<uint32_t>(whole)) << c.bit;

        const int64_t n = whole / c.width;
        for (int64_t k = 1; k <= n; ++k) {
            const size_t at = static_cast<size_t>((k - 1) * c.width);
            const auto s = static_cast<int64_t>(LittleEndianAt(input, 1000 + at, c.width));
            const auto got = static_cast<int64_t>(LittleEndianAt(data, at, c.width));
            if (c.width == 1) {
                // 8-bit samples are unsigned with silence at 128, so they fade toward 128 and not
                // toward 0.
                EXPECT_EQ(got - 128, (s - 128) * (n - k) / n) << c.bit << " sample " << k;
            } else {
                const int bits = 8 * c.width;
                // The bytes are read as an unsigned number, so values from half the range upward
                // are turned negative before scaling. At 24 bits, 16777215 - 16777216 = -1.
                const int64_t signedS = s >= (int64_t{1} << (bits - 1)) ? s - (int64_t{1} << bits) : s;
                const int64_t signedGot = got >= (int64_t{1} << (bits - 1)) ? got - (int64_t{1} << bits) : got;
                EXPECT_EQ(signedGot, signedS * (n - k) / n) << c.bit << " sample " << k;
            }
        }
    }
}

TEST_F(ExtractWaveTest, AnEncodedFileStoppedByTheExitButtonEndsProperly) {
    MakeInput(300000);
    out = dir / "out.flac";
    host.onProcessMessages = [this] { values.KeepRunning = false; };
    EXPECT_EQ(Run(Request(0, 300000, 0, 0, 0)), ExtractOutcome::Stopped);
    EXPECT_EQ(host.captions.back(), "中止しました。途中までのファイルを " + out + " として残しました");
    const std::string decode = "flac -d -s -f --force-raw-format --endian=little --sign=signed -o '" + dir / "out.raw" +
                               "' '" + out + "'";
    ASSERT_EQ(std::system(decode.c_str()), 0);
    // 300000 is 4 * 65536 + 37856, so the first progress point, and with it the stop, comes after
    // 37856 bytes.
    EXPECT_EQ(ReadBytes(dir / "out.raw"), Input(0, 300000 % 65536)) << "what came before the progress point";
}
