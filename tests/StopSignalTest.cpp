// Signals sent to the program as a user or a system sends them: one Ctrl-C ends a wait for a
// FIFO that nobody opens, every stop signal ends the file in progress properly, and a write
// that the system refuses by a signal is reported as a failed write.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/CommandFixture.h"
#include "engine/FileStreams.h"
#include "ui/StopSignals.h"

namespace {

using StopSignalTest = CommandFixture;

std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Waits until a temporary output file (.NAME.RANDOM.part) shows in folder; false when none
// does within a minute.
bool WaitForTemporaryFile(const std::filesystem::path& folder) {
    for (int tries = 0; tries < 60000; ++tries) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".part") return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

TEST_F(StopSignalTest, OneCtrlCEndsAWaitForAFifoThatNobodyOpens) {
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "tmp");
    WriteText(dir / "join.txt", "/conv fifo 0 in.bin 0 joined.wav\n");
    for (const char* args : {"extract fifo out.wav", "extract in.bin fifo --end 1000", "task fifo", "task join.txt",
                             "detect fifo", "suggest fifo"}) {
        const auto child = Start(args, "export TMPDIR='" + dir / "tmp" + "'; ");
        ASSERT_TRUE(child->WaitUntilSleepingIn("wait_for_partner")) << args;
        child->Signal(SIGINT);
        EXPECT_EQ(child->Wait(), 130) << args << ": " << ReadText(dir / "stderr.txt");
    }
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"fifo", "in.bin", "join.txt", "stderr.txt", "tmp"}))
        << "no output, and no temporary one";
    EXPECT_EQ(Names(dir / "tmp"), std::vector<std::string>{}) << "the join's scratch folder went at the end";
}

TEST_F(StopSignalTest, OneCtrlCEndsAWriteToAPipeThatIsNeverRead) {
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const FileDescriptor reader(open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK));  // opened, never read
    ASSERT_TRUE(reader.IsOpen());
    const auto child = Start("extract in.bin fifo --start 0 --end 300000 --loops 0 --no-fade");
    ASSERT_TRUE(child->WaitUntilSleepingIn("anon_pipe_write"));
    child->Signal(SIGINT);
    EXPECT_EQ(child->Wait(), 130) << ReadText(dir / "stderr.txt");
}

TEST_F(StopSignalTest, EveryStopSignalEndsTheFileInProgressProperly) {
    for (const int signal : kStopSignals) {
        // Two gigabytes of zeros take seconds: the copy is caught while its temporary file is
        // there, held still while the signal is sent, and let go.
        const auto child = Start("extract /dev/zero out.wav --start 0 --end 2000000000 --loops 0 --no-fade");
        ASSERT_TRUE(WaitForTemporaryFile(dir.Path())) << signal;
        child->Signal(SIGSTOP);
        ASSERT_FALSE(std::filesystem::exists(dir / "out.wav")) << signal << ": caught before the end";
        child->Signal(signal);
        child->Signal(SIGCONT);
        EXPECT_EQ(child->Wait(), 130) << signal << ": " << ReadText(dir / "stderr.txt");
        const std::vector<char> file = ReadBytes(dir / "out.wav");
        ASSERT_GT(file.size(), 44u) << signal;
        EXPECT_EQ(U32At(file, 4), file.size() - 8) << signal << ": the header says what the file holds";
        EXPECT_EQ(U32At(file, 40), file.size() - 44) << signal;
        EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"in.bin", "out.wav", "stderr.txt"})) << signal;
        std::filesystem::remove(dir / "out.wav");
    }
}

TEST_F(StopSignalTest, AWriteToAPipeNobodyReadsIsAFailedWrite) {
    // head takes a few bytes and goes; the rest of the file meets a pipe without a reader.
    Shell("{ '" DRAVOLIN_EXE "' extract in.bin /dev/stdout --start 0 --end 300000 --loops 0 --no-fade 2>err.txt; "
          "echo $? >status.txt; } | head -c 10 >/dev/null");
    EXPECT_EQ(ReadText(dir / "status.txt"), "1\n");
    EXPECT_EQ(ReadText(dir / "err.txt"), "dravolin: ファイルの書き込みに失敗しました (/dev/stdout): Broken pipe\n");
}

TEST_F(StopSignalTest, TheWindowEndsOnAStopSignal) {
    std::filesystem::create_directory(dir / "tmp");
    const auto child = Start("", "export QT_QPA_PLATFORM=offscreen TMPDIR='" + dir / "tmp" + "'; ");
    ASSERT_TRUE(child->WaitUntilCatching(SIGTERM));
    child->Signal(SIGTERM);
    EXPECT_EQ(child->Wait(), 130) << ReadText(dir / "stderr.txt");
}
