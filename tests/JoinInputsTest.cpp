#include <gtest/gtest.h>

#include "TaskFixture.h"

namespace {

class JoinInputs : public TaskFixture {
protected:
    std::vector<char> first = PatternBytes(300);
    std::vector<char> second = Slice(PatternBytes(800), 300, 800);

    void SetUp() override {
        TaskFixture::SetUp();
        WriteBytes(dir / "first.bin", first);
        WriteBytes(dir / "second.bin", second);
        values.SetChecked(ControlId::FadeCheck, false);
    }

    static std::vector<char> Join(std::vector<char> a, const std::vector<char>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

}  // namespace

TEST_F(JoinInputs, FirstInputGivesTheIntroAndSecondTheLoop) {
    const struct {
        int32_t introOffset, loopOffset;
        size_t introFrom, loopFrom;
    } cases[] = {{0, 0, 0, 0}, {100, 50, 100, 50}, {-101, 0, 200, 0}};
    for (const auto& c : cases) {
        const std::string line = "/conv first.bin " + std::to_string(c.introOffset) + " second.bin " +
                                 std::to_string(c.loopOffset) + " out.wav\n";
        extractions.clear();
        Run(line);
        EXPECT_EQ(extractions, std::vector<std::string>{"temp.wav out.wav " + std::to_string(c.introOffset) + " 300 " +
                                                        std::to_string(300 + c.loopOffset) + " -1 2 off"});
        const auto loop = Slice(second, c.loopFrom, second.size());
        EXPECT_EQ(Data("out.wav"), Join(Join(Slice(first, c.introFrom, 300), loop), loop)) << line;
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
    EXPECT_EQ(shownAtEachPoint[1], "曲... 23％ （temp.wav→out.wav）") << "the intro's end is the next point";
}

TEST_F(JoinInputs, FoldersOfAnyLengthOrNoneAtAll) {
    std::filesystem::path deep = dir.Path();
    for (int i = 0; i < 5; ++i) deep /= std::string(250, static_cast<char>('a' + i));
    std::filesystem::create_directories(deep);
    ASSERT_GT(deep.string().size(), 1100u);
    std::filesystem::copy(dir / "first.bin", deep / "first.bin");
    std::filesystem::copy(dir / "second.bin", deep / "second.bin");
    for (const std::string& folder : {deep.string(), std::string()}) {
        values.SetText(ControlId::LoadFrom, folder);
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
        Run(c.line + "\nin.bin good.wav 0 10 0 10\n");
        EXPECT_EQ(platform.messages, Messages({c.message})) << c.line;
        EXPECT_FALSE(Exists("out.wav")) << c.line;
        EXPECT_EQ(extractions, std::vector<std::string>{"in.bin good.wav 0 10 0 10 2 off"}) << c.line;
    }
}

TEST_F(JoinInputs, AMissingOutputFolderSkipsTheLineBeforeTempWav) {
    values.SetText(ControlId::SaveTo, dir / "nowhere");
    Run("/conv first.bin 0 second.bin 0 out.wav\n");
    EXPECT_EQ(platform.messages.front(), (ShownMessage{"出力フォルダが見つかりません", "エラー"}));
    EXPECT_FALSE(Exists("temp.wav"));
}

TEST_F(JoinInputs, AUsersOwnTempWavIsNeverTouched) {
    for (const bool asFolder : {true, false}) {
        std::filesystem::remove_all(dir / "temp.wav");
        if (asFolder) {
            std::filesystem::create_directory(dir / "temp.wav");
        } else {
            std::filesystem::create_symlink("/dev/full", dir / "temp.wav");
        }
        platform.messages.clear();
        std::filesystem::remove(dir / "out.wav");
        Run("/conv first.bin 0 second.bin 0 out.wav\n");
        EXPECT_EQ(platform.messages, Messages({})) << asFolder;
        EXPECT_EQ(Data("out.wav").size(), 300u + 2 * 500u) << asFolder;
        EXPECT_EQ(std::filesystem::is_symlink(dir / "temp.wav"), !asFolder);
    }
}

TEST_F(JoinInputs, TheJoinedInputIsNeverAnInputOfItsOwn) {
    Run("/conv first.bin 0 second.bin 0 out.wav\n");
    const std::string joinFolder = [&] {
        ExtractRequest request;
        form.BuildRequest(ControlId::StartTest, request);  // the preview shares the program's folder
        return std::filesystem::path(request.OutputPath).parent_path().string();
    }();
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
