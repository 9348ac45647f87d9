#include <gtest/gtest.h>

#include "TaskFileReader.h"
#include "TaskFixture.h"
#include "TextEncoding.h"

namespace {

using TaskEncoding = TaskFixture;

std::vector<std::string> Pieces(const ScratchDir& dir, const std::string& bytes) {
    WriteText(dir / "task.txt", bytes);
    std::optional<TaskFileReader> reader = TaskFileReader::Open(dir / "task.txt");
    std::vector<std::string> pieces;
    for (std::string piece; reader && reader->NextPiece(piece);) pieces.push_back(piece);
    return pieces;
}

}  // namespace

TEST(Utf8Check, AcceptsOnlyWellFormedText) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"capt=BGM\r\n", true},
        {"音楽.dat\t出力.wav\t0\t10\t0\t10\n", true},
        {"\xF0\x9F\x8E\xB5", true},
        {"\x89\xB9\x8A\x79.dat", false},  // 音楽 in CP932
        {"\xC0\xAF", false},              // overlong
        {"\xED\xA0\x80", false},          // surrogate
        {"\xF4\x90\x80\x80", false},      // beyond U+10FFFF
        {"\xE9\x9F", false},              // cut off at the end
    };
    for (const auto& c : cases) {
        Utf8Check check;
        check.Feed(c.bytes);
        EXPECT_EQ(check.Valid(), c.valid) << c.bytes;
    }
    Utf8Check split;
    split.Feed("\xE9");
    split.Feed("\x9F\xB3");
    EXPECT_TRUE(split.Valid()) << "a character may straddle two blocks";
}

TEST_F(TaskEncoding, Cp932AndUtf8TaskFilesNameTheSameFiles) {
    WriteBytes(dir / "音楽.dat", input);
    values.SetLoopCount(0);
    values.SetChecked(ControlId::FadeCheck, false);
    const std::string cp932 = "capt=\x8B\xC8\r\n\x89\xB9\x8A\x79.dat\t\x8F\x6F\x97\xCD.wav\t0\t10\t0\t10\r\n";
    const std::string utf8 = "capt=曲\n音楽.dat\t出力.wav\t0\t10\t0\t10\n";
    for (const std::string& text : {cp932, utf8, "\xEF\xBB\xBF" + utf8}) {
        std::filesystem::remove(dir / "出力.wav");
        platform.captions.clear();
        Run(text);
        EXPECT_EQ(platform.ProgressCaptions(), std::vector<std::string>{"曲... 100％ （音楽.dat→出力.wav）"}) << text;
        EXPECT_EQ(Data("出力.wav"), Slice(input, 0, 10)) << text;
    }
}

TEST_F(TaskEncoding, PiecesNeverSplitACharacter) {
    const std::string a1017(1017, 'a');
    const std::string a1018(1018, 'a');
    const struct {
        std::string bytes;
        std::vector<std::string> pieces;
    } cases[] = {
        {"capt=x\r\ntype=b", {"capt=x\r\n", "type=b"}},
        {"capt=" + a1018 + "あ\n", {"capt=" + a1018, "あ\n"}},
        {"capt=" + a1017 + "あ\n", {"capt=" + a1017, "あ\n"}},
        {"capt=" + a1017 + "\x82\xA0\n\x82", {"capt=" + a1017, "あ\n", "\xEF\xBF\xBD"}},
        {"capt=" + a1018 + "\x82\xA0\n", {"capt=" + a1018, "あ\n"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Pieces(dir, c.bytes), c.pieces) << c.bytes.size();
}
