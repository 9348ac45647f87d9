/*
 * Runs the built program as a separate process and checks its detect and suggest commands by exit
 * status, standard output and standard error. The fixture writes sound with a known loop behind
 * 1000 bytes of junk, so the expected formats and positions can be worked out from the piece
 * itself. The status is 0 when something was found, 1 when nothing was or a file could not be
 * used, and 2 for a wrong command line. Lines and Fields take the printed tables and task lines
 * apart for the comparisons.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include "engine/analysis/FormatDetection.h"
#include "tasks/TaskLine.h"
#include "tests/analysis/MusicGenerator.h"
#include "tests/TestFiles.h"

namespace {

struct Result {
    // The exit code, or -1 if the process did not end by exiting, for instance when a signal
    // killed it.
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
        // Dropping empty fields lets a run of padding spaces count as one separator. An empty
        // field between two tabs disappears as well, so callers check the number of fields before
        // they index.
        if (!field.empty()) fields.push_back(field);
    }
    return fields;
}

// A file of 1000 bytes of junk and a piece (frozen seed, 22050 Hz) behind it.
class AnalysisCommandTest : public ::testing::Test {
protected:
    static constexpr size_t kJunk = 1000;

    ScratchDir dir;

    // The piece is made once and shared by all tests of the suite, so a test must not change it.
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
        // Runs inside the scratch folder, so tests can use bare file names and messages quote them
        // as given. args goes to the shell as it stands: a name with white space needs its own
        // quotes. DRAVOLIN_EXE must be a string literal, because it is joined to the literals
        // beside it.
        const std::string command =
            "cd '" + dir.Path().string() + "' && '" DRAVOLIN_EXE "' " + args + " >'" + out + "' 2>'" + err + "'";
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit code itself, so it has to be unpacked.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(out), ReadText(err)};
    }

    // 1000 bytes of junk, then half a second of the piece, two passes of the two seconds after
    // it copied sample for sample, and a tail of a third of a second: an exact rip.
    void WriteExactRip(const std::string& name) const {
        // In frames at 22050 Hz: half a second and two seconds.
        const int64_t intro = 11025, loop = 44100;
        Piece rip;
        rip.SampleRate = 22050;
        // Frames 0 to 55125 hold the intro and the first pass, 11025 to 55125 the second pass, and
        // 11025 to 18375 the tail. Both later parts come from the same source frames, so the
        // repeat is exact and the expected loop is known to the byte.
        for (const auto& [from, count] : {std::pair{int64_t{0}, intro + loop}, {intro, loop}, {intro, int64_t{7350}}}) {
            rip.Left.insert(rip.Left.end(), piece_->Left.begin() + from, piece_->Left.begin() + from + count);
            rip.Right.insert(rip.Right.end(), piece_->Right.begin() + from, piece_->Right.begin() + from + count);
        }
        std::vector<char> bytes = RandomBytes(kJunk, 9);
        const std::vector<char> pcm = EncodePiece(rip, {SampleEncoding::S16LE, 2});
        bytes.insert(bytes.end(), pcm.begin(), pcm.end());
        WriteBytes(dir / name, bytes);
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
    // Samples of 2 bytes that begin at byte 1000 lie on even offsets, so an odd alignment would
    // split each sample across two.
    EXPECT_EQ(std::stoll(best[2]) % 2, 0) << "the junk is 1000 bytes: whole samples from byte 0";
    EXPECT_GT(std::stod(best[3]), 0.9);
    EXPECT_NEAR(std::stoll(best[4]), kJunk, 16);
    // A frame is 4 bytes, two channels of 16 bits. The edges of the sound are found by its
    // content, so both may be up to 16 bytes off.
    EXPECT_NEAR(std::stoll(best[5]), kJunk + piece_->Frames() * 4, 16);
}

// A failure gives status 1, one line on standard error and nothing on standard output, so output
// sent to a file does not pick up the message.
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

// With 8-bit mono a frame is one byte, so a byte position is simply 1000 plus the frame. Bytes
// count from the start of the file and frames from --start; mixing up the two would shift one of
// them by 1000.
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

// The fields are source, output, start, intro end, loop start and loop end, all in bytes from the
// start of the file. No encoding or channel option is given, so 16-bit stereo applies and frames
// are 4 bytes long.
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
    // The best candidate comes first and must have the true length, though its start may lie
    // anywhere the loop fits.
    EXPECT_EQ(std::stoll(best[5]) - std::stoll(best[4]), piece_->LoopFrames * 4);
}

// White space separates the fields of a task line, so such a name would be read back as two
// fields. The table has no such limit, and the same file still works without --task.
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
    // 6 GiB is beyond 32 bits, so positions cut to that width would show in the end position.
    constexpr int64_t kHuge = int64_t{6} << 30;
    // Detection looks at the first 64 MiB: sound through them, then silence to 6 GiB (sparse).
    const std::vector<char> pcm = EncodePiece(*piece_, {SampleEncoding::S16LE, 2});
    // Repeats the piece until it covers everything detection looks at, so the silence begins
    // beyond that range.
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
    // The end is the last whole frame from the detected start: dividing by 4 and multiplying again
    // drops up to 3 left-over bytes.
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

// Silence equals itself at any distance, so plain matching would find loops everywhere. It has to
// be reported as having none.
TEST_F(AnalysisCommandTest, SuggestSaysSoWhenNothingRepeats) {
    WriteBytes(dir / "silence.bin", std::vector<char>(300000, 0));
    const Result r = Run("suggest silence.bin");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "dravolin: ループが見つかりません\n");
    EXPECT_EQ(r.out, "");
}

// A folder gives its own files but not those of folders inside it, so deeper.dat is missing from
// the output. Files that yield no loop become # lines in their place, and the status is still 0
// because others did yield one.
TEST_F(AnalysisCommandTest, SuggestWritesOneTaskFileForAFolderAndFiles) {
    std::filesystem::create_directories(dir / "rips/inner");
    WriteExactRip("rips/b.dat");
    WriteExactRip("rips/a b.dat");
    WriteExactRip("rips/inner/deeper.dat");
    WriteBytes(dir / "rips/c.dat", std::vector<char>(300000, 0));
    WriteExactRip("d.dat");
    const Result r = Run("suggest rips d.dat missing.dat --start 1000 --rate 22050 --task");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0], "22050Hz\t16bit\tstereo\ts16le") << "the format first";
    // Folders give their own files in name order, then the files named after them.
    const std::string loop = "\t1000\t" + std::to_string(1000 + 4 * (11025 + 44100)) + "\t" +
                             std::to_string(1000 + 4 * 11025) + "\t" + std::to_string(1000 + 4 * (11025 + 44100));
    EXPECT_EQ(lines[1], "#\tファイル名に空白文字があるため、タスクファイルの行に書けません\t\"rips/a b.dat\"");
    EXPECT_EQ(lines[2], "rips/b.dat\tb.wav" + loop);
    EXPECT_EQ(lines[3], "#\tループが見つかりません\t\"rips/c.dat\"");
    EXPECT_EQ(lines[4], "d.dat\td.wav" + loop);
    EXPECT_EQ(lines[5], "#\tファイルのオープンに失敗\t\"missing.dat\"");
    for (size_t i = 0; i < lines.size(); ++i) {
        // Reads the output back with the task parser: the two lines with loops must be the only
        // data lines, so the # lines can stay in a task file without being performed.
        const TaskLine line = ParseTaskLine(lines[i]);
        EXPECT_EQ(std::holds_alternative<DataLine>(line), i == 2 || i == 4) << lines[i];
    }
    EXPECT_TRUE(std::holds_alternative<FormatLine>(ParseTaskLine(lines[0])));
    // Cuts the longer output off where the line for d.dat begins, which leaves the format line and
    // the folder's own lines.
    EXPECT_EQ(Run("suggest rips --start 1000 --rate 22050 --task").out, r.out.substr(0, r.out.find("d.dat\t")))
        << "the same alone";

    // Without --task a file's name stands above its table, here 3 lines: name, column heads and
    // one loop. The file without a loop is reported on standard error and does not change the
    // status.
    const Result table = Run("suggest rips/b.dat rips/c.dat --start 1000 --rate 22050 --top 1");
    EXPECT_EQ(table.status, 0) << "a loop was found";
    EXPECT_EQ(table.err, "dravolin: ループが見つかりません (rips/c.dat)\n");
    ASSERT_EQ(Lines(table.out).size(), 3u) << table.out;
    EXPECT_EQ(Lines(table.out)[0], "rips/b.dat");
    EXPECT_EQ(Fields(Lines(table.out)[2], ' ')[1], std::to_string(1000 + 4 * 11025)) << table.out;

    EXPECT_EQ(Run("suggest rips/c.dat missing.dat --task").status, 1) << "no loop anywhere";
}

// in.bin exists, so the status comes from the arguments and not from a missing file. Encoding
// names must be complete and in lower case: s16 lacks its byte order and S16LE is refused.
TEST_F(AnalysisCommandTest, UsageErrorsExitWithTwo) {
    WriteBytes(dir / "in.bin", RandomBytes(1000, 2));
    for (const char* args :
         {"detect", "detect in.bin more.bin", "suggest", "suggest in.bin --encoding s16",
          "suggest in.bin --encoding S16LE", "suggest in.bin --top 0", "suggest in.bin --rate 0",
          "suggest in.bin --start -5", "suggest in.bin --mono --stereo", "suggest in.bin --loops 3"}) {
        EXPECT_EQ(Run(args).status, 2) << args;
    }
}
