/*
 * Runs task lines that join two input files into one temporary input, then extracts an intro from
 * the first and a repeated loop from the second. The joined file is named temp.wav in messages and
 * settings but lives in the program's own folder. Tests look at the recorded extractions, the
 * messages shown and the bytes of out.wav. Several inputs are symbolic links to Linux special
 * files, whose reported size says nothing about what reading them gives. Two tests leave the task
 * runner's usual path: one calls the copy routine directly, the other stops a run midway.
 */
#include <gtest/gtest.h>

#include "ui/JoinInputs.h"
#include "tests/TaskFixture.h"

namespace {

class JoinInputs : public TaskFixture {
protected:
    std::vector<char> first = PatternBytes(300);
    // 500 bytes, so an untouched join is 800 bytes long and the loop begins at byte 300.
    std::vector<char> second = Slice(PatternBytes(800), 300, 800);

    void SetUp() override {
        TaskFixture::SetUp();
        WriteBytes(dir / "first.bin", first);
        WriteBytes(dir / "second.bin", second);
        // Set after the fixture's own setup; with the fade off, the expected data is just an intro
        // and whole passes.
        values.SetChecked(ControlId::FadeCheck, false);
    }
};

}  // namespace

TEST_F(JoinInputs, FirstInputGivesTheIntroAndSecondTheLoop) {
    // A negative offset counts from the end, with -1 as the end itself: in 300 bytes, -101 is byte
    // 200.
    const struct {
        int32_t introOffset, loopOffset;
        size_t introFrom, loopFrom;
    } cases[] = {{0, 0, 0, 0}, {100, 50, 100, 50}, {-101, 0, 200, 0}};
    for (const auto& c : cases) {
        const std::string line = "/conv first.bin " + std::to_string(c.introOffset) + " second.bin " +
                                 std::to_string(c.loopOffset) + " out.wav\n";
        // Emptied for each case, so the comparison below sees this line's extraction alone.
        extractions.clear();
        Run(line);
        // Offsets are those of the joined file: the intro ends at 300, where the first input ends,
        // and a loop offset of 50 becomes 350. The loop runs to the end (-1) and is played twice.
        EXPECT_EQ(extractions, std::vector<std::string>{"temp.wav out.wav " + std::to_string(c.introOffset) + " 300 " +
                                                        std::to_string(300 + c.loopOffset) + " -1 2 off"});
        const auto loop = Slice(second, c.loopFrom, second.size());
        EXPECT_EQ(Data("out.wav"), Concat({Slice(first, c.introFrom, 300), loop, loop})) << line;
        EXPECT_FALSE(Exists("temp.wav")) << "the joined input is the program's own, never in the user's folder";
        EXPECT_EQ(values.Text(ControlId::LoadFrom), dir.Path().string() + "/") << "put back as CheckFolders left it";
        EXPECT_EQ(values.Text(ControlId::LoadFromFile), "temp.wav");
    }
}

TEST_F(JoinInputs, ShowsThePreparationCaptionOnceBeforeCopying) {
    std::vector<std::string> shownAtEachPoint;
    atProgress = [&] { shownAtEachPoint.push_back(platform.captions.back()); };
    Run("capt=曲\n/conv first.bin 0 second.bin 0 out.wav\n");
    ASSERT_GE(shownAtEachPoint.size(), 2u);
    EXPECT_EQ(shownAtEachPoint[0], "曲... 準備中 (out.wav)");
    // The output is 300 + 2 * 500 = 1300 bytes, and 300 of 1300 is 23 percent.
    EXPECT_EQ(shownAtEachPoint[1], "曲... 23％ （temp.wav→out.wav）") << "the intro's end is the next point";
}

TEST_F(JoinInputs, FoldersOfAnyLengthOrNoneAtAll) {
    std::filesystem::path deep = dir.Path();
    // Each name stays below the 255 bytes that Linux file systems usually allow, while the whole
    // path outgrows a buffer of 260 or 1024 characters.
    for (int i = 0; i < 5; ++i) deep /= std::string(250, static_cast<char>('a' + i));
    std::filesystem::create_directories(deep);
    ASSERT_GT(deep.string().size(), 1100u);
    std::filesystem::copy(dir / "first.bin", deep / "first.bin");
    std::filesystem::copy(dir / "second.bin", deep / "second.bin");
    for (const std::string& folder : {deep.string(), std::string()}) {
        values.SetText(ControlId::LoadFrom, folder);
        // Removed so that the second folder cannot pass on the file the first one left.
        std::filesystem::remove(dir / "out.wav");
        Run("/conv first.bin 0 second.bin 0 out.wav\n");
        EXPECT_EQ(Data("out.wav").size(), 300u + 2 * 500u) << folder;
        EXPECT_EQ(platform.messages, Messages({})) << folder;
        platform.messages.clear();
    }
}

TEST_F(JoinInputs, MissingInputsStopTheLineAndTheRunGoesOn) {
    std::filesystem::create_directory(dir / "folder.bin");
    std::filesystem::create_symlink("/dev/zero", dir / "zero.bin");  // endless: it would fill the disk
    const struct {
        std::string line;
        std::string message;
    } cases[] = {
        {"/conv missing.bin 0 second.bin 0 out.wav", "入力ファイル（前半）が見つかりません"},
        {"/conv first.bin 0 missing.bin 0 out.wav", "入力ファイル（後半）が見つかりません"},
        {"/conv folder.bin 0 second.bin 0 out.wav", "入力ファイル（前半）が見つかりません"},
        {"/conv first.bin 0 zero.bin 0 out.wav", "結合できない入力ファイルです"},
    };
    for (const auto& c : cases) {
        platform.messages.clear();
        extractions.clear();
        // The second line is an ordinary job; its extraction shows that a refused join ends its
        // own line and not the run.
        Run(c.line + "\nin.bin good.wav 0 10 0 10\n");
        EXPECT_EQ(platform.messages, Messages({c.message})) << c.line;
        EXPECT_FALSE(Exists("out.wav")) << c.line;
        EXPECT_EQ(extractions, std::vector<std::string>{"in.bin good.wav 0 10 0 10 2 off"}) << c.line;
    }
}

TEST_F(JoinInputs, AMissingOutputFolderSkipsTheLineBeforeTempWav) {
    values.SetText(ControlId::SaveTo, dir / "nowhere");
    Run("/conv first.bin 0 second.bin 0 out.wav\n");
    // Compares the first message only, leaving open what the run shows afterwards.
    EXPECT_EQ(platform.messages.front(), (ShownMessage{"出力フォルダが見つかりません", "エラー"}));
    EXPECT_FALSE(Exists("temp.wav"));
}

TEST_F(JoinInputs, AUsersOwnTempWavIsNeverTouched) {
    for (const bool asFolder : {true, false}) {
        // Clears the folder of the round before; on a symbolic link remove_all takes the link, not
        // its target.
        std::filesystem::remove_all(dir / "temp.wav");
        if (asFolder) {
            std::filesystem::create_directory(dir / "temp.wav");
        } else {
            // Writes to /dev/full fail as on a full disk, so a join that went through this name
            // would show a message. The folder in the other round would block creating the file.
            std::filesystem::create_symlink("/dev/full", dir / "temp.wav");
        }
        platform.messages.clear();
        std::filesystem::remove(dir / "out.wav");
        Run("/conv first.bin 0 second.bin 0 out.wav\n");
        EXPECT_EQ(platform.messages, Messages({})) << asFolder;
        EXPECT_EQ(Data("out.wav").size(), 300u + 2 * 500u) << asFolder;
        // The link has to survive its round, and in the folder round nothing may have replaced the
        // folder with a link.
        EXPECT_EQ(std::filesystem::is_symlink(dir / "temp.wav"), !asFolder);
    }
}

TEST_F(JoinInputs, TheJoinedInputIsNeverAnInputOfItsOwn) {
    Run("/conv first.bin 0 second.bin 0 out.wav\n");
    // Found through the preview job, whose output path lies in the same folder.
    const std::string joinFolder = [&] {
        // the preview shares the program's folder
        return std::filesystem::path(form.JobFor(ControlId::StartTest)->Job.OutputPath).parent_path().string();
    }();
    // Pointing the input folder there makes temp.wav both source and target, so the copy would be
    // fed its own output.
    values.SetText(ControlId::LoadFrom, joinFolder);
    platform.messages.clear();
    Run("/conv temp.wav 0 temp.wav 0 again.wav\n");
    EXPECT_EQ(platform.messages, Messages({"結合できない入力ファイルです"}));
    EXPECT_FALSE(Exists("again.wav"));
}

TEST_F(JoinInputs, InputsTooLargeToJoinAreRefusedBeforeCopying) {
    // Sparse: 2 GiB on paper, nothing on the disk.
    std::filesystem::resize_file(dir / "first.bin", int64_t{1} << 31);
    Run("/conv first.bin 0 second.bin 0 out.wav\n");
    EXPECT_EQ(platform.messages, Messages({"出力ファイルが大きすぎます"}));
    EXPECT_FALSE(Exists("out.wav"));
}

TEST_F(JoinInputs, TheCopyCountsTheBytesInsteadOfTheSizeAnInputReports) {
    std::filesystem::create_symlink("/proc/self/maps", dir / "maps.bin");  // reports 0 bytes, holds more
    Run("/conv maps.bin 0 second.bin 0 out.wav\n");
    ASSERT_EQ(extractions.size(), 1u);
    const std::vector<char> data = Data("out.wav");
    // The length of the process's memory map is not known beforehand, so it is taken from the
    // recorded extraction: the prefix is cut off and stoul stops at the space after the number.
    const size_t introLength = std::stoul(extractions[0].substr(std::string("temp.wav out.wav 0 ").size()));
    EXPECT_GT(introLength, 0u);
    // Had the reported size of 0 been used, the loop would start at byte 0 and take the first
    // input into each pass.
    ASSERT_EQ(data.size(), introLength + 2 * second.size());
    EXPECT_EQ(Slice(data, introLength, data.size()), Concat({second, second}));
    EXPECT_EQ(platform.messages, Messages({}));
}

TEST_F(JoinInputs, TheCopyEndsAtItsRoomWhateverTheInputReports) {
    const int64_t block = OutputFile::kBlockSize;
    const struct {
        std::string path;
        int64_t room;
        AppendedInput::End ending;
        int64_t bytes;
    } cases[] = {
        {dir / "first.bin", 300, AppendedInput::End::Whole, 300},
        {dir / "first.bin", 299, AppendedInput::End::TooLarge, 300},
        // reports 0 bytes and goes on for as long as the address space
        {"/proc/self/pagemap", 3 * block, AppendedInput::End::TooLarge, 4 * block},
    };
    for (const auto& c : cases) {
        InputFile in = InputFile::Open(c.path);
        ASSERT_TRUE(in.IsOpen()) << c.path;
        OutputFile out = OutputFile::Create(dir / "joined.bin");
        int blocks = 0;  // a bound of its own, so that a copy that missed its room cannot fill the disk
        // The callback's answer says whether to go on; ten is well above the four blocks needed
        // here.
        const AppendedInput appended = AppendInput(in, out, c.room, [&blocks] { return ++blocks <= 10; });
        EXPECT_EQ(appended.Ending, c.ending) << c.path << " " << c.room;
        EXPECT_EQ(appended.Bytes, c.bytes) << c.path << " " << c.room;
    }
    EXPECT_FALSE(Exists("joined.bin")) << "never finished";
}

TEST_F(JoinInputs, AnInputThatCannotBeReadToItsEndIsRefused) {
    // The kernel reads this one only in pieces of 8 bytes at offsets of 8: after first.bin's
    // 300 bytes the block's rest is not such a piece.
    std::filesystem::create_symlink("/proc/self/pagemap", dir / "pieces.bin");
    Run("/conv first.bin 0 pieces.bin 0 out.wav\n");
    // A failed read must not pass for the end of the input, or out.wav would be made from a
    // shortened loop.
    EXPECT_EQ(platform.messages, Messages({"ファイルの読み込みに失敗しました"}));
    EXPECT_EQ(platform.paths.front(), dir / "pieces.bin");
    EXPECT_FALSE(Exists("out.wav"));
}

TEST_F(JoinInputs, CtrlCStopsTheCopyAndLeavesNoJoinedFile) {
    std::filesystem::create_symlink("/proc/self/pagemap", dir / "endless.bin");
    int polls = 0;
    platform.onPollStop = [&] {
        // The stop arrives from inside a poll, so it lands at the same place on each run, with no
        // thread or signal involved.
        if (++polls == 4) form.Button4Click();  // a few blocks into the copy
    };
    values.SetChecked(ControlId::EndAtten, false);
    // Unlike a refused input, a stop ends the whole run, so the second line must not produce
    // good.wav.
    Run("/conv endless.bin 0 second.bin 0 out.wav\nin.bin good.wav 0 10 0 10\n");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(Exists("out.wav"));
    EXPECT_FALSE(Exists("good.wav"));
    // the preview shares the program's folder
    const std::filesystem::path joinFolder = std::filesystem::path(form.JobFor(ControlId::StartTest)->Job.OutputPath).parent_path();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(joinFolder)) left.push_back(entry.path().filename());
    // Needs no sorting, although directory order is unspecified, because a single entry is
    // expected.
    EXPECT_EQ(left, std::vector<std::string>{"lock"}) << "neither the joined file nor its temporary is left";
}
