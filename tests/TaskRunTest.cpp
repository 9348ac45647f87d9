/*
 * Runs the text of task files through the form and checks what comes out: the output files, the
 * recorded extractions, the message boxes and the state the controls are left in. An entry in
 * extractions holds the source, the output, four byte positions (start, intro end, loop start,
 * loop end), the loop count and the fade. Lines are performed in order and share state, since
 * capt=, type= and format lines act on the data lines below them. Hooks such as atProgress and
 * onPollStop let a test act in the middle of a run.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/TaskFixture.h"

namespace {

using TaskRun = TaskFixture;

}  // namespace

// At 8 bits and stereo a block is 2 bytes, so type=b turns 10, 200, 50 into 20, 400, 100 and
// passes -1 on unscaled. Under type=p a line begins where the one before ended: t2 ends at 200, so
// t3 covers 200 to 400 and its loop starts at 200 + 2 * 20 = 240. For t4, A and 3C are read as
// hexadecimal 10 and 60: the start is 400 + 20 = 420, and the other three count from there, 420 +
// 120 = 540.
TEST_F(TaskRun, WorkedExampleWritesItsTable) {
    WriteBytes(dir / "music.dat", PatternBytes(1000));
    Run("capt=BGM\n"
        "44100Hz\t8bit\tstereo\n"
        "type=b\n"
        "music.dat\tt1.wav\t10\t200\t50\t-1\n"
        "type=p\n"
        "music.dat\tt2.wav\t0\t100\t0\t100\n"
        "music.dat\tt3.wav\t0\t100\t20\t100\n"
        "type=n\n"
        "music.dat\tt4.wav\tA\t3C\t0\t3C\n"
        "type=r\n");
    EXPECT_EQ(extractions, (std::vector<std::string>{
                               "music.dat t1.wav 20 400 100 -1 2 on",
                               "music.dat t2.wav 0 200 0 200 2 on",
                               "music.dat t3.wav 200 400 240 400 2 on",
                               "music.dat t4.wav 420 540 420 540 0 off",
                           }));
    ASSERT_FALSE(platform.ProgressCaptions().empty());
    EXPECT_EQ(platform.ProgressCaptions().back(), "BGM... 100％ （music.dat→t4.wav）");
    // Under type=n the output is the plain bytes from start to intro end, with no loop passes or
    // fade behind them.
    EXPECT_EQ(Data("t4.wav"), Slice(PatternBytes(1000), 420, 540));
    EXPECT_EQ(values.Format, (AudioFormat{44100, 2, 1, 88200}));
    // The closing type=r has to undo the 0 loops and missing fade that t4 ran with.
    EXPECT_EQ(values.LoopCount(), 2);
    EXPECT_TRUE(values.Checked(ControlId::FadeCheck));
    EXPECT_EQ(platform.controlTexts[ControlId::Loops], "2回ループ");
    EXPECT_EQ(values.CaptText, "変換中");
    EXPECT_TRUE(platform.enabled[ControlId::Button2]);
    // Messages adds the completion notice to the texts it is given, so an empty list means that
    // the notice was the only box. Passing false as its second argument leaves the notice out.
    EXPECT_EQ(platform.messages, Messages({}));
}

// Channel index 1 is mono and 0 is stereo. A word that begins with m or M selects mono; xmono
// shows that an m further along does not count.
TEST_F(TaskRun, FormatLinesChooseTheChannelsByTheirWord) {
    const struct {
        std::string word;
        int channel;
    } cases[] = {{"mono", 1}, {"Mono", 1}, {"m", 1}, {"stereo", 0}, {"ステレオ", 0}, {"xmono", 0}};
    for (const auto& c : cases) {
        // Starts from the opposite choice, so a format line that left the channels alone would
        // fail the check.
        values.SelectChannel(1 - c.channel);
        Run("22050Hz 16bit " + c.word + "\n");
        EXPECT_EQ(values.Text(ControlId::SamplePerSec), "22050");
        EXPECT_EQ(values.Text(ControlId::Bit), "16");
        EXPECT_EQ(values.ChannelIndex(), c.channel) << c.word;
        EXPECT_EQ(values.Format.Channels, 2 - c.channel) << "the format follows the channel word " << c.word;
    }
}

// Loops and fade are taken when a line starts: a.wav keeps 2 and on although the user changes both
// while it runs, and b.wav is the first to get 7 and off. The type=Restore line goes back to the
// values from the start of the run, 2 and on, not to the user's later choice.
TEST_F(TaskRun, TypeNDropsLoopsAndFadeAndTypeRBringsBackTheStartOfTheRun) {
    bool userActed = false;
    atProgress = [&] {
        // Progress can be reported many times in a run. Without this guard the user's choice would
        // be made again during later lines and would overwrite what type=N and type=Restore set.
        if (userActed) return;
        userActed = true;
        values.ClickLoopCount(7);
        values.SetChecked(ControlId::FadeCheck, false);
    };
    Run("in.bin a.wav 0 10 0 10\n"   // the user picks 7 loops and no fade while this one runs
        "in.bin b.wav 0 20 0 10\n"
        "type=N\n"
        "in.bin c.wav 0 30 0 10\n"
        "type=Restore\n"
        "in.bin d.wav 0 40 0 10\n");
    EXPECT_EQ(extractions, (std::vector<std::string>{
                               "in.bin a.wav 0 10 0 10 2 on",
                               "in.bin b.wav 0 20 0 10 7 off",
                               "in.bin c.wav 0 30 0 10 0 off",
                               "in.bin d.wav 0 40 0 10 2 on",
                           }));
    EXPECT_EQ(Data("c.wav").size(), 30u) << "the intro alone";
}

// No type=r follows here, so the values can only come back through the steps at the end of the
// run.
TEST_F(TaskRun, ARunThatEndsInTypeNStillRestoresLoopsAndFade) {
    Run("type=n\n");
    EXPECT_EQ(values.LoopCount(), 2);
    EXPECT_TRUE(values.Checked(ControlId::FadeCheck));
    EXPECT_EQ(platform.controlTexts[ControlId::Loops], "2回ループ");
}

// The button is pressed from inside the progress report of a.wav, which is therefore already under
// way: its file exists afterwards, while b.wav is never begun. The run was stopped under type=n,
// so the loop count and fade also have to be restored on this way out.
TEST_F(TaskRun, TheExitButtonEndsTheRunBeforeTheNextLine) {
    atProgress = [&] { form.Button4Click(); };
    Run("type=n\n"
        "in.bin a.wav 0 1000 0 0\n"
        "in.bin b.wav 0 10 0 10\n");
    EXPECT_EQ(extractions, std::vector<std::string>{"in.bin a.wav 0 1000 0 0 0 off"});
    EXPECT_TRUE(Exists("a.wav"));
    EXPECT_FALSE(Exists("b.wav"));
    EXPECT_TRUE(platform.enabled[ControlId::Button2]);
    EXPECT_EQ(values.LoopCount(), 2);
    EXPECT_TRUE(values.Checked(ControlId::FadeCheck));
    EXPECT_EQ(platform.messages, Messages({}));
}

// An exception thrown in the middle of a line must reach the caller, but not before the buttons
// are enabled again and the caption, loop count and fade are put back. The capt= and type=n lines
// come first so that there is something to put back.
TEST_F(TaskRun, AnUnexpectedErrorStillRunsTheEndSteps) {
    atProgress = [] { throw std::runtime_error("unexpected"); };
    EXPECT_THROW(Run("capt=X\ntype=n\nin.bin a.wav 0 1000 0 0\n"), std::runtime_error);
    EXPECT_TRUE(platform.enabled[ControlId::Button2]);
    EXPECT_TRUE(platform.enabled[ControlId::Button1]);
    EXPECT_EQ(values.CaptText, "変換中");
    EXPECT_EQ(values.LoopCount(), 2);
    EXPECT_TRUE(values.Checked(ControlId::FadeCheck));
}

// The second text gathers lines that count as nothing to do: blank ones, a # note, type= and capt=
// without a value, and a data line with two numbers instead of four. The order of events matters
// too: the button is enabled again before the first box opens.
TEST_F(TaskRun, AFileWithNothingToDoSaysSoAfterTheEndSteps) {
    for (const std::string text : {"", "\n\r\n# notes\ntype=\ncapt=\nin.bin out.wav 1 2\n"}) {
        platform.messages.clear();
        platform.events.clear();
        platform.details.clear();
        Run(text);
        EXPECT_EQ(platform.events, (std::vector<std::string>{"disable", "enable", "box:タスクファイルに実行できる行がありません",
                                                             "box:終了しました"}));
        EXPECT_EQ(platform.details.front(), dir / "task.txt");
        EXPECT_FALSE(Exists("out.wav"));
    }
    values.SetChecked(ControlId::EndAtten, false);
    platform.messages.clear();
    // Clicks directly to see the outcome value. The task file is still the one from the last pass
    // of the loop, which has no line to perform.
    EXPECT_EQ(form.Button2Click(ControlId::Button2), TaskRunOutcome::NothingMatched);
    EXPECT_EQ(platform.messages, Messages({"タスクファイルに実行できる行がありません"}, false))
        << "no completion notice when EndAtten is off";

    platform.messages.clear();
    // EndAtten is still off, so a matched line leaves no box at all. A "nothing to perform"
    // message would show up here.
    Run("type=x\n");
    EXPECT_EQ(platform.messages, Messages({}, false)) << "a line of a known kind that does nothing still matched";
}

// The stop is raised inside the poll and goes through the same Button4Click as the exit button.
// The file already written stays, and the run still closes with its completion notice.
TEST_F(TaskRun, CtrlCStopsTheRunBetweenLines) {
    int polls = 0;
    platform.onPollStop = [&] {
        if (++polls == 2) form.Button4Click();  // after the first line, before the second
    };
    Run("in.bin a.wav 0 10 0 0\nin.bin b.wav 0 10 0 0\n");
    EXPECT_TRUE(Exists("a.wav"));
    EXPECT_FALSE(Exists("b.wav"));
    EXPECT_EQ(platform.messages, Messages({}));
}

// The file must be opened before any other step of the run. If the button were disabled or the
// loops reset first, a failed open would leave traces in the controls.
TEST_F(TaskRun, ATaskFileThatDoesNotOpenChangesNothing) {
    for (const std::string& path : {std::string(), dir / "missing.txt"}) {
        platform.messages.clear();
        platform.controlTexts.clear();
        values.SetText(ControlId::TaskFile, path);
        // Runs in these tests begin with 2 loops, so 5 tells an untouched value from a restored
        // one.
        values.SetLoopCount(5);
        form.Button2Click(ControlId::Button2);
        EXPECT_EQ(platform.messages,
                  (std::vector<ShownMessage>{{"タスクファイルのオープンに失敗", path}}));
        EXPECT_TRUE(platform.enabled.empty()) << "Button2 never disabled";
        EXPECT_TRUE(platform.controlTexts.empty()) << "no label refreshed";
        EXPECT_EQ(values.LoopCount(), 5);
    }
}

// The first 1023 bytes are a capt= line padded with spaces, and the data line follows without a
// line break. Split at 1023 bytes, the rest is performed as a line of its own; unsplit, it would
// all be caption and nothing would be extracted. The padding does not show in the caption.
TEST_F(TaskRun, ALongLineIsPerformedInPiecesOf1023Bytes) {
    std::string first = "capt=X";
    first.resize(1023, ' ');
    Run(first + "in.bin out.wav 0 10 0 10\n");
    ASSERT_FALSE(platform.ProgressCaptions().empty());
    EXPECT_EQ(platform.ProgressCaptions().back(), "X... 100％ （in.bin→out.wav）");
}

TEST_F(TaskRun, RefusedLinesSayWhyAndTheRunGoesOn) {
    const std::string tooLong(256, 'n');
    // The number cases pass 2147483647, the top of a signed 32-bit value, in different ways.
    // 2147483648 is one too many as written; under type=l the end is start plus length, 2147483000
    // + 1000 = 2147484000; under type=b 600000000 blocks of 4 bytes make 2400000000. Among the
    // names, an absolute path is refused, and so is any "..", even in sub/../out.wav, which would
    // stay in the folder.
    const struct {
        std::string line;
        std::string message;
    } cases[] = {
        {tooLong + " out.wav 0 10 0 10", "ファイル名が長すぎます"},
        {"/conv in.bin 0 in.bin 0 " + tooLong, "ファイル名が長すぎます"},
        {"in.bin out.wav 0 2147483648 0 10", "数値が範囲外です"},
        {"type=l\nin.bin out.wav 2147483000 1000 0 0", "数値が範囲外です"},
        {"type=b\nin.bin out.wav 600000000 1 0 0", "数値が範囲外です"},
        {"/conv in.bin 0 in.bin 2147483647 out.wav", "数値が範囲外です"},
        {"in.bin " + dir / "out.wav" + " 0 10 0 10", "出力ファイル名が不正です"},
        {"in.bin sub/../out.wav 0 10 0 10", "出力ファイル名が不正です"},
        {"/conv in.bin 0 in.bin 0 ../x/out.wav", "出力ファイル名が不正です"},
        {"44100Hz 16bit stereo s16bx", "サンプルの形式が分かりません"},
    };
    for (const auto& c : cases) {
        platform.messages.clear();
        extractions.clear();
        Run(c.line + "\nin.bin good.wav 0 10 0 10\n");
        EXPECT_EQ(platform.messages, Messages({c.message})) << c.line;
        ASSERT_EQ(extractions.size(), 1u) << c.line;
        // Compares the names alone, 16 characters. A type=b or type=l from the refused case is
        // still in force for the good line, so its positions can differ from case to case.
        EXPECT_EQ(extractions[0].substr(0, 16), "in.bin good.wav ") << c.line;
        EXPECT_FALSE(Exists("out.wav")) << c.line;
    }
}

// 7 bits come to 0 whole bytes, so a block is 0 bytes long. The refusal is raised for each data
// line, hence the same message twice.
TEST_F(TaskRun, BlockUnitsOfZeroRefuseEveryDataLine) {
    Run("44100Hz 7bit mono\ntype=b\nin.bin a.wav 0 10 0 10\nin.bin b.wav 0 10 0 10\n");
    EXPECT_EQ(platform.messages, Messages({"ブロックサイズが0です", "ブロックサイズが0です"}));
    EXPECT_TRUE(extractions.empty());
}

// Links are judged by where they end, not by being links. data, and chain by way of data, lead
// outside, as do dangling.wav, folder.wav and elsewhere.wav; device.wav ends at a device. inner
// and regular.wav stay within the folder and are allowed.
TEST_F(TaskRun, OutputsThatLinksLeadOutOfTheFolderAreRefused) {
    ScratchDir outside;
    WriteText(outside / "old.wav", "kept");
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_directory_symlink(outside.Path(), dir / "data");
    std::filesystem::create_directory_symlink("data", dir / "chain");
    std::filesystem::create_directory_symlink("sub", dir / "inner");
    std::filesystem::create_symlink("/dev/null", dir / "device.wav");
    // The target does not exist yet, so opening this link for writing would create new.wav outside
    // the folder.
    std::filesystem::create_symlink(outside / "new.wav", dir / "dangling.wav");
    std::filesystem::create_symlink(outside.Path(), dir / "folder.wav");
    std::filesystem::create_symlink("sub/kept.wav", dir / "regular.wav");
    std::filesystem::create_symlink(outside / "old.wav", dir / "elsewhere.wav");
    WriteText(dir / "sub/kept.wav", "kept");
    const struct {
        std::string line;
        bool refused;
    } cases[] = {
        {"in.bin data/profile 0 10 0 0", true},
        {"/conv in.bin 0 in.bin 0 data/profile", true},
        {"in.bin chain/profile 0 10 0 0", true},
        {"in.bin data/deeper/profile 0 10 0 0", true},
        {"in.bin device.wav 0 10 0 0", true},
        {"in.bin dangling.wav 0 10 0 0", true},
        {"in.bin folder.wav 0 10 0 0", true},
        {"in.bin elsewhere.wav 0 10 0 0", true},
        {"in.bin inner/a.wav 0 10 0 0", false},
        {"/conv in.bin 0 in.bin 0 inner/b.wav", false},
        {"in.bin regular.wav 0 10 0 0", false},
    };
    for (const auto& c : cases) {
        platform.messages.clear();
        platform.details.clear();
        extractions.clear();
        Run(c.line + "\n");
        if (c.refused) {
            EXPECT_EQ(platform.messages, Messages({"出力ファイル名が不正です"})) << c.line;
            EXPECT_EQ(platform.details.front(), dir / "task.txt" + " の 1 行目") << c.line;
            EXPECT_TRUE(extractions.empty()) << c.line;
        } else {
            EXPECT_EQ(platform.messages, Messages({})) << c.line;
            EXPECT_EQ(extractions.size(), 1u) << c.line;
        }
    }
    EXPECT_TRUE(Exists("sub/a.wav"));
    EXPECT_TRUE(Exists("sub/b.wav"));
    // Listing the outside folder also catches what a refusal made too late would leave there, such
    // as profile, deeper or new.wav.
    std::vector<std::string> outsideNames;
    for (const auto& entry : std::filesystem::directory_iterator(outside.Path())) {
        outsideNames.push_back(entry.path().filename());
    }
    EXPECT_EQ(outsideNames, std::vector<std::string>{"old.wav"}) << "nothing written outside";
    // The contents matter as well as the name: opening old.wav for writing would have emptied it.
    EXPECT_EQ(ReadBytes(outside / "old.wav"), (std::vector<char>{'k', 'e', 'p', 't'}));
}

TEST_F(TaskRun, FailuresWhileALineRunsNameTheLine) {
    WriteText(dir / "big.bin", "");
    // 2^31 bytes is one more than a signed 32-bit size can hold, so a line that takes the whole
    // file is too large for its output.
    std::filesystem::resize_file(dir / "big.bin", int64_t{1} << 31);  // sparse: nothing on the disk
    Run("in.bin ok.wav 0 10 0 0\n"
        "missing.bin a.wav 0 10 0 0\n"
        "big.bin b.wav 0 -1 0 -1\n"
        "in.bin c.wav 0 2000 0 0\n"
        "in.bin d.wav 10 5 0 0\n");
    const std::string line = dir / "task.txt" + " の ";
    EXPECT_EQ(platform.messages, (std::vector<ShownMessage>{{"ファイルのオープンに失敗", dir / "missing.bin"},
                                                            {"出力ファイルが大きすぎます", "エラー"},
                                                            {"位置が何か変ですよ", ""},
                                                            {"終了しました", "終了"}}));
    EXPECT_EQ(platform.details, (std::vector<std::string>{line + "2 行目, No such file or directory", line + "3 行目",
                                                          line + "5 行目, イントロの終了位置 5 が開始位置 10 より前です",
                                                          ""}));
    EXPECT_NE(std::find(platform.captions.begin(), platform.captions.end(),
                        "ファイルが途中で途切れました（" + line + "4 行目）"),
              platform.captions.end());
}
