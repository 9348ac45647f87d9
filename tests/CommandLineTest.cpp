/*
 * Runs the built program through the shell and judges it from outside: by exit status, by the
 * exact text on standard error and by the files it leaves. The fixture gives each test its own
 * scratch folder with in.bin, 300000 known bytes, so expected sample data is a slice of that
 * input. Status 1 stands for a job that failed, 2 for a command line that cannot be used or a
 * window that cannot open. WAV header fields are read at their fixed offsets, so the checks need
 * no audio library.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/CommandFixture.h"

namespace {

using CommandLineTest = CommandFixture;

}  // namespace

TEST_F(CommandLineTest, DefaultsAreTheWindowsInitialValues) {
    WriteBytes(dir / "big.bin", PatternBytes(1000100));
    const Result r = Run("extract big.bin out.wav");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "no progress when standard error is no terminal";
    const std::vector<char> file = ReadBytes(dir / "out.wav");
    // With the usual 44 header bytes this leaves 999996 bytes of samples out of an input of
    // 1000100.
    ASSERT_EQ(file.size(), 1000040u);
    EXPECT_EQ(U32At(file, 24), 44100u);
    // The channel count takes only two bytes at offset 22; the next two already belong to the
    // sample rate, so the mask drops them.
    EXPECT_EQ(U32At(file, 22) & 0xFFFF, 2u);
}

TEST_F(CommandLineTest, OptionsSetTheJobAsTypingWould) {
    // Mixes the "--end=200" and "--start 100" spellings on purpose, as both must work. A loop end
    // of -1 means the end of the input.
    const Result r = Run("extract in.bin out.wav --start 100 --end=200 --loop-start 1000 --loop-end -1 --loops 1 "
                         "--no-fade --rate 22050 --bits 8 --mono");
    ASSERT_EQ(r.status, 0) << r.err;
    // The intro gives bytes 100 to 200, the single loop pass bytes 1000 to 300000: 100 + 299000 =
    // 299100 bytes in this order.
    std::vector<char> expected = Slice(input, 100, 200);
    const auto loop = Slice(input, 1000, input.size());
    expected.insert(expected.end(), loop.begin(), loop.end());
    EXPECT_EQ(Data("out.wav"), expected);
    const std::vector<char> file = ReadBytes(dir / "out.wav");
    EXPECT_EQ(U32At(file, 24), 22050u);
    // Bytes per second: 22050 frames of one channel and one byte each, hence equal to the rate.
    EXPECT_EQ(U32At(file, 28), 22050u);
    // Offset 32 holds the frame size in its low half and the bits per sample in its high half,
    // which the shift brings down.
    EXPECT_EQ(U32At(file, 32) >> 16, 8u);
}

TEST_F(CommandLineTest, FadeOptionSetsTheFadeLength) {
    // The intro from 0 to 0 is empty and no loop pass is asked for, so the file holds nothing but
    // the fade and its size measures the fade alone.
    const Result r = Run("extract in.bin out.wav --start 0 --end 0 --loop-end 200000 --loops 0 --fade 1 --rate 1000");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Data("out.wav").size(), 4000u);  // one second at 4000 bytes a second
}

TEST_F(CommandLineTest, FailuresAreReportedWithTheirStatus) {
    // The ranges are wrong in three ways: an end before its start, for the intro and for the loop,
    // and an end past the 300000 bytes of in.bin. The last two rows get real system errors without
    // preparing a disk: Linux refuses each write to /dev/full for lack of space, and reading
    // /proc/self/mem at address 0 fails because nothing is mapped there.
    const struct {
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"extract missing.bin out.wav", 1, "dravolin: ファイルのオープンに失敗 (missing.bin): No such file or directory\n"},
        {"extract in.bin out.wav --start 10 --end 5", 1, "dravolin: 位置が何か変ですよ: イントロの終了位置 5 が開始位置 10 より前です\n"},
        {"extract in.bin out.wav --loop-start 10 --loop-end 5 --loops 1", 1,
         "dravolin: 位置が何か変ですよ: ループの終了位置 5 が開始位置 10 より前です\n"},
        {"extract in.bin in.bin --end 10", 1, "dravolin: 入力ファイルと出力ファイルが同じです (エラー)\n"},
        {"extract in.bin out.wav --start 299990 --end 300010", 1, "dravolin: ファイルが途中で途切れました\n"},
        {"extract in.bin /dev/full --end 10", 1,
         "dravolin: ファイルの書き込みに失敗しました (/dev/full): No space left on device\n"},
        {"extract /proc/self/mem out.wav --start 0 --end 10", 1,
         "dravolin: ファイルの読み込みに失敗しました (/proc/self/mem): Input/output error\n"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
    // One row names in.bin as its own output; a refusal that came after opening the file for
    // writing would have emptied it.
    EXPECT_EQ(ReadBytes(dir / "in.bin"), input);
}

TEST_F(CommandLineTest, UsageErrorsExitWithTwo) {
    // Values just outside their range stand beside options that exclude each other. Only the
    // status is compared, so the wording of the usage text may change freely.
    for (const char* args : {"extract", "extract in.bin", "extract in.bin out.wav --loops 101",
                             "extract in.bin out.wav --loops -1", "extract in.bin out.wav --fade 3 --no-fade",
                             "extract in.bin out.wav --mono --stereo", "extract in.bin out.wav --quality nan",
                             "extract in.bin out.ogg --quality inf", "extract in.bin out.ogg --quality 1.01",
                             "extract in.bin out.wav --length 10 --loops 3", "task t.txt --loops 3 --length 10",
                             "frobnicate"}) {
        EXPECT_EQ(Run(args).status, 2) << args;
    }
    for (const char* args : {"--help", "--version", "extract --help"}) EXPECT_EQ(Run(args).status, 0) << args;
}

TEST_F(CommandLineTest, TaskRunsEachDataLineFromTheFolders) {
    // The names in the data line are looked up under --in and --out, while task.txt itself is
    // found from the working folder.
    std::filesystem::create_directories(dir / "src");
    std::filesystem::create_directories(dir / "dst");
    WriteBytes(dir / "src/in.bin", input);
    WriteText(dir / "task.txt", "in.bin a.wav 0 9 0 0\n");
    const Result r = Run("task task.txt --in src --out dst --loops 0 --no-fade --rate 8000");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "dravolin: 終了しました (終了)\n");
    // Nine bytes are no whole number of 4-byte frames; the copy must still end at byte 9 and not
    // round to a frame.
    EXPECT_EQ(Data("dst/a.wav"), Slice(input, 0, 9));
    EXPECT_EQ(U32At(ReadBytes(dir / "dst/a.wav"), 24), 8000u);
    // The closing message goes to standard error even after success, and --quiet takes it away.
    EXPECT_EQ(Run("task task.txt --in src --out dst --quiet").err, "");
}

TEST_F(CommandLineTest, TaskFailsWhenAnyLineDidNotProduceItsFile) {
    // One character more than the 255 bytes that Linux file systems commonly allow for a name.
    const std::string longName(256, 'n');
    WriteText(dir / "big.bin", "");
    // 4294967296 bytes are one more than a 32-bit size field of a WAV header can hold, so the job
    // must be refused for its size.
    std::filesystem::resize_file(dir / "big.bin", int64_t{1} << 32);  // sparse: nothing on the disk
    const struct {
        std::string task;
        std::string err;
        // Shell text put ahead of the program. The row that uses it ignores XFSZ, which the
        // program inherits, so passing the size limit comes back as a write error.
        std::string before = "";
    } cases[] = {
        {"in.bin " + longName + " 0 10 0 10\nin.bin b.wav 0 10 0 10\n",
         "dravolin: ファイル名が長すぎます (タスクファイルエラー): task.txt の 1 行目\n"},
        {"missing.bin a.wav 0 10 0 10\n",
         "dravolin: ファイルのオープンに失敗 (missing.bin): task.txt の 1 行目, No such file or directory\n"},
        {"\nin.bin a.wav 299990 300010 0 0\n", "dravolin: ファイルが途中で途切れました（task.txt の 2 行目）\n"},
        {"big.bin a.wav 0 -1 0 0\n", "dravolin: 出力ファイルが大きすぎます (エラー): task.txt の 1 行目\n"},
        {"in.bin a.wav 0 200000 0 0\n",
         "dravolin: ファイルの書き込みに失敗しました (a.wav): task.txt の 1 行目, File too large\n",
         "trap '' XFSZ; ulimit -f 64; "},
        {"# in.bin a.wav\n\n", "dravolin: タスクファイルに実行できる行がありません (タスクファイルエラー): task.txt\n"},
        {"in.bin /tmp/a.wav 0 10 0 0\nin.bin ../a.wav 0 10 0 0\n",
         "dravolin: 出力ファイル名が不正です (タスクファイルエラー): task.txt の 1 行目\n"
         "dravolin: 出力ファイル名が不正です (タスクファイルエラー): task.txt の 2 行目\n"},
        {"in.bin task.txt 0 10 0 0\n", "dravolin: 入力ファイルと出力ファイルが同じです (エラー): task.txt\n"},
    };
    for (const auto& c : cases) {
        WriteText(dir / "task.txt", c.task);
        const Result r = Run("task task.txt --quiet --loops 0 --no-fade", c.before);
        EXPECT_EQ(r.status, 1) << c.task;
        EXPECT_EQ(r.err, c.err) << c.task;
    }
    EXPECT_EQ(Data("b.wav").size(), 10u) << "the run went on after the refused line";
    // Neither an absolute name nor one that climbs out with ".." may create a file outside the
    // output folder.
    EXPECT_FALSE(std::filesystem::exists("/tmp/a.wav"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "a.wav"));
    // A task file that cannot be opened is a failed job with status 1; leaving its name out is a
    // usage error with status 2.
    const Result missing = Run("task nothing.txt");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "dravolin: タスクファイルのオープンに失敗 (nothing.txt): No such file or directory\n");
    EXPECT_EQ(Run("task").status, 2);
}

TEST_F(CommandLineTest, TaskOutputsMayGoIntoSubfolders) {
    // The counterpart of the refused "../a.wav": a name with folders in it is accepted as long as
    // it leads downwards.
    std::filesystem::create_directories(dir / "sub/deeper");
    WriteText(dir / "task.txt", "in.bin sub/deeper/a.wav 0 10 0 0\n");
    const Result r = Run("task task.txt --quiet --loops 0 --no-fade");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Data("sub/deeper/a.wav"), Slice(input, 0, 10));
}

TEST_F(CommandLineTest, AFailedWriteLeavesTheEarlierFileAndNoTemporaryOne) {
    // A file-size limit of 64 KiB makes the system refuse the write half-way, as a full disk would;
    // the signal it sends with the refusal must not end the program.
    WriteText(dir / "out.wav", "the earlier take");
    // There is no trap here, unlike in the task test, so SIGXFSZ starts with its default action,
    // which ends a process. Status 1 with a message shows that the program dealt with the signal
    // itself.
    const Result r = Run("extract in.bin out.wav --start 0 --end 200000 --loops 0 --no-fade", "ulimit -f 64; ");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "dravolin: ファイルの書き込みに失敗しました (out.wav): File too large\n");
    EXPECT_EQ(ReadBytes(dir / "out.wav"), std::vector<char>({'t', 'h', 'e', ' ', 'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ',
                                                              't', 'a', 'k', 'e'}));
    // Lists the whole folder, so a leftover temporary file is found whatever its name. The
    // iterator gives no fixed order, hence the sort; stderr.txt comes from Run.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"in.bin", "out.wav", "stderr.txt"}));
}

TEST_F(CommandLineTest, GStreamerReadsTheWholeData) {
    const Result r = Run("extract in.bin out.wav --start 0 --end 100000 --loops 0 --no-fade");
    ASSERT_EQ(r.status, 0) << r.err;
    // An independent reader has to accept the header: wavparse strips it, and what reaches out.raw
    // must be the samples alone. The test needs gst-launch-1.0 on the machine.
    const std::string command = "cd '" + dir.Path().string() +
                                "' && gst-launch-1.0 -q filesrc location=out.wav ! wavparse ! filesink location=out.raw";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadBytes(dir / "out.raw"), Slice(input, 0, 100000));
}

TEST_F(CommandLineTest, AnEmptyOptionValueIsAnEmptyText) {
    // The loop start of 5 leaves no trace, since an empty --loops counts as zero passes.
    const Result r = Run("extract in.bin out.wav --start= --end=100 --loops= --fade= --loop-start 5");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Data("out.wav"), Slice(input, 0, 100)) << "start read as 0, no passes, no fade";
}

TEST_F(CommandLineTest, WithoutADisplayTheWindowSaysSoInOneLine) {
    const struct {
        std::string environment;
        std::string start;
    } cases[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ", "dravolin: ウィンドウを開く画面がありません"},
        // No server listens on this display: the application cannot start.
        {"env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4093 ",
         "dravolin: ウィンドウを開く画面に接続できません（DISPLAY=:4093）"},
    };
    for (const auto& c : cases) {
        // With no arguments the program goes for its window. The environment text must end in a
        // space, as it stands directly before the quoted program name.
        const Result r = Run("", c.environment);
        EXPECT_EQ(r.status, 2) << c.environment;
        // Counting line ends also catches extra lines that a window toolkit might print about the
        // missing display.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.err.starts_with(c.start)) << r.err;
    }
}

TEST_F(CommandLineTest, WithoutTheWindowsProgramTheCommandLineSaysWhereItLooked) {
    std::filesystem::create_directories(dir / "bin");
    // The copy looks for the window's program relative to its own place, in ../libexec/dravolin,
    // where this scratch folder has nothing.
    std::filesystem::copy_file(DRAVOLIN_EXE, dir / "bin/dravolin");
    // A display no server answers: were a window's program found, it could not open a window.
    const Result r = Shell("env DISPLAY=:4093 bin/dravolin 2>stderr.txt");
    EXPECT_EQ(r.status, 2);
    // The message shows the path with symbolic links resolved, so the expected one is resolved as
    // well; otherwise a linked temporary folder would fail the comparison.
    const std::filesystem::path window = std::filesystem::canonical(dir.Path()) / "libexec/dravolin/dravolin-window";
    EXPECT_EQ(ReadText(dir / "stderr.txt"),
              "dravolin: ウィンドウのプログラム " + window.string() + " を起動できません：No such file or directory\n");
}

TEST_F(CommandLineTest, MessagesFollowTheUsersLanguage) {
    // The assignment stands right before the program and so holds for this one command. Only the
    // program's own words change with the language; the system's reason is English in both
    // expectations.
    EXPECT_EQ(Run("extract missing.bin out.wav", "LC_ALL=en_US.UTF-8 ").err,
              "dravolin: Could not open the file (missing.bin): No such file or directory\n");
    EXPECT_EQ(Run("extract missing.bin out.wav", "LC_ALL=fr_FR.UTF-8 ").err,
              "dravolin: ファイルのオープンに失敗 (missing.bin): No such file or directory\n")
        << "Japanese for every language but English";
}
