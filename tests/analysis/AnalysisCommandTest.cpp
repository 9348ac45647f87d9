#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include "FormatDetection.h"
#include "MusicGenerator.h"
#include "TestFiles.h"

namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);) {
        if (!field.empty()) fields.push_back(field);
    }
    return fields;
}

// A file of 1000 bytes of junk and a piece (frozen seed, 22050 Hz) behind it.
class AnalysisCommandTest : public ::testing::Test {
protected:
    static constexpr size_t kJunk = 1000;

    ScratchDir dir;

    static void SetUpTestSuite() { piece_ = new Piece(GeneratePiece({PieceKind::ShortTail, 3, 22050, 4})); }
    static void TearDownTestSuite() { delete piece_; }

    void WriteMusic(const std::string& name, PcmLayout layout) const {
        std::vector<char> bytes = RandomBytes(kJunk, 8);
        const std::vector<char> pcm = EncodePiece(*piece_, layout);
        bytes.insert(bytes.end(), pcm.begin(), pcm.end());
        WriteBytes(dir / name, bytes);
    }

    Result Run(const std::string& args) const {
        const std::string out = dir / "stdout.txt", err = dir / "stderr.txt";
        const std::string command =
            "cd '" + dir.Path().string() + "' && '" DRAVOLIN_EXE "' " + args + " >'" + out + "' 2>'" + err + "'";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(out), ReadText(err)};
    }

    static Piece* piece_;
};

Piece* AnalysisCommandTest::piece_ = nullptr;

}  // namespace

TEST_F(AnalysisCommandTest, DetectPrintsTheLikelyFormatsBestFirstAndWhereTheSoundLies) {
    WriteMusic("music.dat", {SampleEncoding::S16BE, 2});
    const Result r = Run("detect music.dat");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), 2u) << r.out;
    EXPECT_EQ(Fields(lines[0], ' '),
              (std::vector<std::string>{"encoding", "channels", "alignment", "confidence", "start", "end"}));
    const std::vector<std::string> best = Fields(lines[1], ' ');
    ASSERT_EQ(best.size(), 6u) << lines[1];
    EXPECT_EQ(best[0], "s16be");
    EXPECT_EQ(best[1], "2");
    EXPECT_EQ(std::stoll(best[2]) % 2, 0) << "the junk is 1000 bytes: whole samples from byte 0";
    EXPECT_GT(std::stod(best[3]), 0.9);
    EXPECT_NEAR(std::stoll(best[4]), kJunk, 16);
    EXPECT_NEAR(std::stoll(best[5]), kJunk + piece_->Frames() * 4, 16);
}

TEST_F(AnalysisCommandTest, DetectRefusesBytesThatAreNoSoundAndFilesItCannotRead) {
    WriteBytes(dir / "noise.bin", RandomBytes(200000, 1));
    const struct {
        std::string args;
        std::string err;
    } cases[] = {
        {"detect noise.bin", "dravolin: PCMらしいデータが見つかりません\n"},
        {"detect missing.bin", "dravolin: ファイルのオープンに失敗 (missing.bin)\n"},
        {"suggest missing.bin", "dravolin: ファイルのオープンに失敗 (missing.bin)\n"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

TEST_F(AnalysisCommandTest, SuggestPrintsLoopsInBytesFromTheFileAndFramesFromTheStart) {
    WriteMusic("music.dat", {SampleEncoding::U8, 1});
    const Result r = Run("suggest music.dat --start 1000 --bits 8 --mono --rate 22050 --top 1");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    const std::vector<std::string> loop = Fields(lines[1], ' ');
    ASSERT_EQ(loop.size(), 8u) << lines[1];
    const int64_t startByte = std::stoll(loop[1]), endByte = std::stoll(loop[2]);
    const int64_t startFrame = std::stoll(loop[3]), endFrame = std::stoll(loop[4]);
    EXPECT_EQ(endFrame - startFrame, piece_->LoopFrames);
    EXPECT_EQ(startByte, 1000 + startFrame);
    EXPECT_EQ(endByte, 1000 + endFrame);
    EXPECT_NEAR(std::stod(loop[5]), static_cast<double>(piece_->LoopFrames) / 22050, 0.001);
    EXPECT_LT(std::stod(loop[7]), -30) << "the seam in dB";
    EXPECT_EQ(Run("suggest music.dat --start 1000 --encoding u8 --mono --rate 22050 --top 1").out, r.out)
        << "8 bits are read as u8 unless --encoding says otherwise";
}

TEST_F(AnalysisCommandTest, SuggestWritesTaskLinesWithTheIntroRunningToTheLoopEnd) {
    WriteMusic("music.dat", {SampleEncoding::S16LE, 2});
    const Result r = Run("suggest music.dat --start 1000 --rate 22050 --task");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.size(), 5u);
    for (const std::string& line : lines) {
        const std::vector<std::string> fields = Fields(line, '\t');
        ASSERT_EQ(fields.size(), 6u) << line;
        EXPECT_EQ(fields[0], "music.dat");
        EXPECT_EQ(fields[1], "music.wav");
        EXPECT_EQ(fields[2], "1000");
        EXPECT_EQ(fields[3], fields[5]) << "the intro runs to the loop end";
        EXPECT_EQ((std::stoll(fields[4]) - 1000) % 4, 0) << "whole frames from the start";
    }
    const std::vector<std::string> best = Fields(lines[0], '\t');
    EXPECT_EQ(std::stoll(best[5]) - std::stoll(best[4]), piece_->LoopFrames * 4);
}

TEST_F(AnalysisCommandTest, SuggestRefusesToWriteTaskLinesForANameWithWhiteSpace) {
    for (const std::string name : {"my music.dat", "tab\tmusic.dat"}) {
        WriteMusic(name, {SampleEncoding::S16LE, 2});
        const Result r = Run("suggest '" + name + "' --start 1000 --rate 22050 --task");
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.err, "dravolin: ファイル名に空白文字があるため、タスクファイルの行に書けません (" + name + ")\n");
        EXPECT_EQ(r.out, "") << name;
        EXPECT_EQ(Run("suggest '" + name + "' --start 1000 --rate 22050").status, 0) << "the table is fine, " << name;
    }
}

TEST_F(AnalysisCommandTest, DetectAndSuggestTakeAHugeFileInTheirStride) {
    constexpr int64_t kHuge = int64_t{6} << 30;
    // Detection looks at the first 64 MiB: sound through them, then silence to 6 GiB (sparse).
    const std::vector<char> pcm = EncodePiece(*piece_, {SampleEncoding::S16LE, 2});
    std::vector<char> bytes = RandomBytes(kJunk, 8);
    while (bytes.size() < kDetectionBytes + pcm.size()) bytes.insert(bytes.end(), pcm.begin(), pcm.end());
    WriteBytes(dir / "sound.dat", bytes);
    std::filesystem::resize_file(dir / "sound.dat", kHuge);
    const Result detected = Run("detect sound.dat");
    ASSERT_EQ(detected.status, 0) << detected.err;
    const std::vector<std::string> lines = Lines(detected.out);
    ASSERT_GE(lines.size(), 2u) << detected.out;
    const std::vector<std::string> best = Fields(lines[1], ' ');
    ASSERT_EQ(best.size(), 6u) << lines[1];
    EXPECT_EQ(best[0], "s16le");
    EXPECT_NEAR(std::stoll(best[4]), kJunk, 16);
    EXPECT_EQ(std::stoll(best[5]), std::stoll(best[4]) + (kHuge - std::stoll(best[4])) / 4 * 4)
        << "the sound runs on past what was looked at: to the end";

    WriteMusic("music.dat", {SampleEncoding::S16LE, 2});
    std::filesystem::resize_file(dir / "music.dat", kHuge);
    const Result suggested = Run("suggest music.dat --start 1000 --rate 22050 --task --top 1");
    ASSERT_EQ(suggested.status, 0) << suggested.err;
    const std::vector<std::string> fields = Fields(suggested.out, '\t');
    ASSERT_EQ(fields.size(), 6u) << suggested.out;
    EXPECT_EQ(std::stoll(fields[5]) - std::stoll(fields[4]), piece_->LoopFrames * 4);
}

TEST_F(AnalysisCommandTest, SuggestSaysSoWhenNothingRepeats) {
    WriteBytes(dir / "silence.bin", std::vector<char>(300000, 0));
    const Result r = Run("suggest silence.bin");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "dravolin: ループが見つかりません\n");
    EXPECT_EQ(r.out, "");
}

TEST_F(AnalysisCommandTest, UsageErrorsExitWithTwo) {
    WriteBytes(dir / "in.bin", RandomBytes(1000, 2));
    for (const char* args :
         {"detect", "detect in.bin more.bin", "suggest", "suggest in.bin --encoding s16",
          "suggest in.bin --encoding S16LE", "suggest in.bin --top 0", "suggest in.bin --rate 0",
          "suggest in.bin --start -5", "suggest in.bin --mono --stereo", "suggest in.bin --loops 3"}) {
        EXPECT_EQ(Run(args).status, 2) << args;
    }
}
