/*
 * Runs the window's folder search without a window, using a FakePlatform that records captions and
 * messages and a FormValues that holds the fields. A test calls Start, polls until the search
 * ends, and can then read the task text and save it. The text is compared with what the command
 * line program prints for the same files, so the two ways in cannot drift apart unnoticed. The
 * other tests cover a failed save and an early exit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/FakePlatform.h"
#include "tests/TestFiles.h"
#include "tests/analysis/MusicGenerator.h"
#include "ui/FolderLoopTask.h"
#include "ui/FormReading.h"
#include "ui/TextCatalog.h"

namespace {

constexpr int32_t kRate = 22050;

// The window's folder search over a folder of two rips, one with a loop and one without.
class FolderLoopTaskTest : public ::testing::Test {
protected:
    // The order of these members matters: music is made from dir, and task from values and
    // platform, so each must be declared after what it needs. Destruction runs in reverse, which
    // ends the task first.
    ScratchDir dir;
    std::filesystem::path music = dir / "music";
    FakePlatform platform;
    FormValues values;
    FolderLoopTask task{values, platform};

    void SetUp() override {
        std::filesystem::create_directory(music);
        const Piece piece = GeneratePiece({PieceKind::PassesWithFade, 3, kRate, 4});
        WriteBytes(music / "a.raw", EncodePiece(piece, {SampleEncoding::S16LE, 2}));
        WriteBytes(music / "b.raw", RandomBytes(200000, 9));
        values.SetText(ControlId::SamplePerSec, std::to_string(kRate));
        values.SetText(ControlId::Bit, "16");
    }

    // Polls as the window's timer does until the search has ended; whether it found.
    bool Finish() {
        for (int i = 0; i < 24000; ++i) {  // two minutes at most: a guard, not a measure
            // True from Poll means there is a result to offer. It is asked before Running, since a
            // search that is no longer running may have ended either way.
            if (task.Poll()) return true;
            if (!task.Running()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "the search never ended";
        return false;
    }

    // What `dravolin suggest --task` prints for the folder's files in the same format, run in
    // the folder.
    std::string CommandLineTask() const {
        const std::string out = dir / "suggest.txt";
        // Changing into the folder makes the program print bare names such as a.raw, as the task
        // does. The output goes to the parent folder, which keeps it out of the music, and the
        // quotes let paths contain spaces.
        const std::string command = "cd '" + music.string() + "' && '" DRAVOLIN_EXE "' suggest a.raw b.raw --task --rate " +
                                    std::to_string(kRate) + " --bits 16 >'" + out + "' 2>/dev/null";
        // std::system returns a wait status on POSIX, with the exit code in the bits above the
        // lowest eight.
        EXPECT_EQ(std::system(command.c_str()) >> 8, 0);
        return ReadText(out);
    }
};

}  // namespace

TEST_F(FolderLoopTaskTest, WritesTheTaskFileTheCommandLineWritesAndPutsItInTheField) {
    task.Start(music.string());
    ASSERT_TRUE(Finish());
    EXPECT_EQ(task.TaskText(), CommandLineTask());
    EXPECT_NE(task.TaskText().find("\na.raw\ta.wav\t0\t"), std::string::npos) << task.TaskText();
    // A file already there neither changes the default path nor blocks the save, which replaces
    // its content.
    WriteText(music / "loops.txt", "earlier");
    ASSERT_EQ(task.DefaultTaskPath(), (music / "loops.txt").string());

    ASSERT_TRUE(task.Save(task.DefaultTaskPath()));
    EXPECT_EQ(ReadText(music / "loops.txt"), task.TaskText());
    EXPECT_EQ(values.Text(ControlId::TaskFile), task.DefaultTaskPath());
    EXPECT_EQ(values.Text(ControlId::LoadFrom), music.string() + "/") << "the task's names are the folder's";
    EXPECT_EQ(platform.captions.back(), Text(TextId::AppTitle));
}

TEST_F(FolderLoopTaskTest, ATaskFileThatCannotBeWrittenIsToldAndTheFieldStays) {
    task.Start(music.string());
    ASSERT_TRUE(Finish());
    values.SetText(ControlId::TaskFile, "before.txt");
    // The folder "missing" was never created, so the file cannot be opened for writing.
    EXPECT_FALSE(task.Save(dir / "missing/loops.txt"));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, Text(TextId::CannotCreateOutput));
    EXPECT_EQ(values.Text(ControlId::TaskFile), "before.txt");
}

TEST_F(FolderLoopTaskTest, TheExitButtonStopsTheSearchAndNothingIsOffered) {
    task.Start(music.string());
    // Set before the first poll, so that single call has to end the search; the checks below do
    // not wait for it.
    values.KeepRunning = false;
    EXPECT_FALSE(task.Poll());
    EXPECT_FALSE(task.Running());
    EXPECT_EQ(platform.captions.back(), Text(TextId::AppTitle));
}
