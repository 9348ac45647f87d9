// Loop points that players read: the WAV file's sampler chunk, FLAC and Ogg Vorbis outputs
// with their loop tags, and a target length, checked with readers of their own (libsndfile,
// a chunk walker, the flac and vorbis command-line tools).
#include <gtest/gtest.h>

#include <sndfile.h>

#include <map>
#include <string>
#include <vector>

#include "tests/CommandFixture.h"
#include "tests/SamplerLoop.h"

namespace {

using LoopOutput = CommandFixture;

// The chunks of a RIFF file in order, by id, with their sizes and where their bodies start.
struct Chunk {
    // Four characters as stored, so the format chunk keeps its trailing space: "fmt ".
    std::string Id;
    // Body bytes alone, without the 8-byte header or a pad byte.
    uint32_t Size;
    size_t Body;
};

std::vector<Chunk> WalkChunks(const std::vector<char>& file) {
    std::vector<Chunk> chunks;
    // Starts after the 12 bytes of RIFF, file size and WAVE, and stops when fewer than 8 bytes are
    // left for a header.
    for (size_t at = 12; at + 8 <= file.size();) {
        const uint32_t size = U32At(file, at + 4);
        chunks.push_back({std::string(file.data() + at, 4), size, at + 8});
        // RIFF pads an odd body with a byte that its size leaves out: a body of 5 moves on by 8 +
        // 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return chunks;
}

}  // namespace

TEST_F(LoopOutput, TheSamplerChunkSitsBetweenFormatAndDataWithTheLoopInFrames) {
    // 16-bit stereo frames take 4 bytes, so the intro is 1000 frames and each pass 2500.
    const Result r = Run("extract in.bin out.wav --start 0 --end 4000 --loop-start 4000 --loop-end 14000 --loops 2 "
                         "--no-fade --smpl");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<char> file = ReadBytes(dir / "out.wav");
    // The 112 bytes are 12 of RIFF header, 24 of format chunk, 68 of sampler chunk and 8 of data
    // header.
    ASSERT_EQ(file.size(), 112u + 4000 + 2 * 10000);
    EXPECT_EQ(U32At(file, 4), file.size() - 8) << "the RIFF size counts the chunk";
    const std::vector<Chunk> chunks = WalkChunks(file);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].Id, "fmt ");
    EXPECT_EQ(chunks[1].Id, "smpl");
    EXPECT_EQ(chunks[1].Size, 60u);
    EXPECT_EQ(chunks[2].Id, "data");
    EXPECT_EQ(chunks[2].Size, 24000u);
    // Offsets from here are inside the chunk's body: 36 bytes of sampler fields, then one loop
    // record of 24, which makes the 60 above.
    const size_t s = chunks[1].Body;
    // Integer division cuts 22675.7 down to 22675.
    EXPECT_EQ(U32At(file, s + 8), 1000000000u / 44100) << "sample period in ns";
    EXPECT_EQ(U32At(file, s + 12), 60u) << "unity note";
    EXPECT_EQ(U32At(file, s + 28), 1u) << "one loop";
    EXPECT_EQ(U32At(file, s + 40), 0u) << "forward";
    EXPECT_EQ(U32At(file, s + 44), 1000u) << "start: the first frame of the first pass";
    // Inclusive in the file, so 1000 + 2500 - 1.
    EXPECT_EQ(U32At(file, s + 48), 3499u) << "end: its last frame, inclusive";
    EXPECT_EQ(U32At(file, s + 56), 0u) << "endless";
    EXPECT_EQ(Slice(file, 112, file.size()), [&] {
        std::vector<char> data = Slice(input, 0, 4000);
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<char> loop = Slice(input, 4000, 14000);
            data.insert(data.end(), loop.begin(), loop.end());
        }
        return data;
    }());

    // Read a second time through libsndfile, so the test does not rest on its own idea of the
    // offsets alone.
    const SamplerLoop loop = ReadSamplerLoop(dir / "out.wav");
    EXPECT_EQ(loop.Count, 1);
    EXPECT_EQ(loop.BaseNote, 60);
    EXPECT_EQ(loop.Mode, SF_LOOP_FORWARD);
    EXPECT_EQ(loop.Start, 1000u);
    EXPECT_EQ(loop.End, 3500u) << "libsndfile gives the end one past the last frame";
}

// A run that ends early must not leave a loop pointing past the data. The sampler chunk lies
// before the data, so it gives way to a JUNK chunk of equal size, and the data keeps its offset.
TEST_F(LoopOutput, AFileCutShortBeforeItsLoopEndsKeepsItsDataInPlaceButNoLoop) {
    // The input ends 900 bytes into the loop: every pass is cut there, so no pass is whole.
    const struct {
        const char* what;
        std::string args;
        std::vector<std::string> chunks;
        size_t data;  // where the data starts
    } cases[] = {
        {"integer samples", "--start 299000 --end 299100 --loop-start 299100 --loop-end 300100",
         {"fmt ", "JUNK", "data"}, 112},
        {"float samples", "--start 299000 --end 299104 --loop-start 299104 --loop-end 300104 --encoding f32le",
         {"fmt ", "fact", "JUNK", "data"}, 126},
    };
    for (const auto& c : cases) {
        const Result r = Run("extract in.bin out.wav --loops 1 --no-fade --smpl " + c.args);
        EXPECT_EQ(r.status, 1) << c.what;
        const std::vector<char> file = ReadBytes(dir / "out.wav");
        const std::vector<Chunk> chunks = WalkChunks(file);
        std::vector<std::string> ids;
        for (const Chunk& chunk : chunks) ids.push_back(chunk.Id);
        EXPECT_EQ(ids, c.chunks) << c.what << ": the sampler chunk is skipped by every reader";
        // Second from the end in both layouts, because the float one has a fact chunk before it.
        EXPECT_EQ(chunks[chunks.size() - 2].Size, 60u) << c.what << ": of the same size, so nothing moved";
        EXPECT_EQ(chunks.back().Body, c.data) << c.what;
        // From byte 299000 to the input's end at 300000.
        EXPECT_EQ(chunks.back().Size, 1000u) << c.what << ": the data size says what the file holds";
        EXPECT_EQ(U32At(file, 4), file.size() - 8) << c.what;
        EXPECT_EQ(Slice(file, c.data, file.size()), Slice(input, 299000, 300000)) << c.what;
        EXPECT_EQ(ReadSamplerLoop(dir / "out.wav").Count, 0) << c.what << ": no loop past the end";
    }
}

// Here the loop sits in tags, which have to go when it cannot be completed, while the audio stays
// decodable. Each format is checked with its own tools, since removing tags rewrites metadata
// around samples already encoded.
TEST_F(LoopOutput, EncodedOutputsCutShortBeforeTheirLoopEndsLoseTheirTags) {
    // The loop would end 100000 bytes past the input's end.
    const std::string job = " --start 0 --end 200000 --loop-start 200000 --loop-end 400000 --loops 1 --no-fade";
    ASSERT_EQ(Run("extract in.bin cut.flac" + job).status, 1);
    EXPECT_EQ(Shell("metaflac --show-tag=LOOPSTART --show-tag=LOOPLENGTH cut.flac").err, "");
    // Decoding with flac compares the samples with the MD5 in the file's header, so status 0 also
    // says that this signature fits the shortened audio.
    ASSERT_EQ(Shell("flac -d -s -f --force-raw-format --endian=little --sign=signed -o cut.raw cut.flac").status, 0);
    EXPECT_EQ(ReadBytes(dir / "cut.raw"), Slice(input, 0, 300000)) << "the samples as they were, checked against the MD5";

    ASSERT_EQ(Run("extract in.bin cut.ogg" + job).status, 1);
    EXPECT_EQ(Shell("vorbiscomment -l cut.ogg").err, "");
    // Each Ogg page carries a sequence number and a checksum, and a page changed without renewing
    // them would show up here.
    const Result pages = Shell("ogginfo cut.ogg");
    EXPECT_EQ(pages.status, 0) << pages.err;
    EXPECT_EQ(pages.err.find("WARNING"), std::string::npos) << "every page in sequence, with its checksum: " << pages.err;
    ASSERT_EQ(Shell("oggdec -Q -R -o cut.raw cut.ogg").status, 0);
    // Vorbis is lossy, so only the size can be compared: 75000 frames of 4 bytes.
    EXPECT_EQ(ReadBytes(dir / "cut.raw").size(), 300000u) << "every frame";
}

TEST_F(LoopOutput, TheChunkIsWrittenOnlyWhenItCanBeRightAndTheUserIsToldWhy) {
    const struct {
        std::string args;
        std::string why;
    } cases[] = {
        {"--end 4000 --loop-start 4000 --loop-end 8000 --loops 0", "ループ回数が0です"},
        {"--end 4000 --loop-start 4000 --loop-end 4002 --loops 1", "ループが1フレームより短いです"},
        {"--end 4000 --loop-start 4000 --loop-end 4006 --loops 1", "イントロかループの長さがフレームの倍数ではありません"},
        {"--end 4001 --loop-start 4001 --loop-end 5001 --loops 1", "イントロかループの長さがフレームの倍数ではありません"},
    };
    for (const auto& c : cases) {
        const Result r = Run("extract in.bin out.wav --start 0 --no-fade --smpl " + c.args);
        // Status stays 0: the audio is complete, and leaving out the chunk is only reported.
        EXPECT_EQ(r.status, 0) << c.args << r.err;
        EXPECT_EQ(r.err, "dravolin: ループ情報は書き込みませんでした (out.wav): " + c.why + "\n") << c.args;
        EXPECT_EQ(WalkChunks(ReadBytes(dir / "out.wav")).size(), 2u) << c.args << ": fmt and data alone";
    }
    EXPECT_EQ(Run("extract in.bin out.wav --end 4000 --loops 0 --no-fade").err, "")
        << "nothing to tell when no chunk was asked for";
}

TEST_F(LoopOutput, FlacHoldsTheSamplesOfTheWavFileAndItsLoop) {
    const struct {
        // WAV samples are unsigned at 8 bits and signed above, and flac has to be told which to
        // write for the raw bytes to match.
        const char* format;
        const char* sign;
        int frameBytes;
    } cases[] = {
        {"--bits 8 --mono", "unsigned", 1},
        {"--bits 16", "signed", 4},
        {"--bits 24 --mono", "signed", 3},
        {"--bits 32", "signed", 8},
    };
    for (const auto& c : cases) {
        const int f = c.frameBytes;
        // Offsets grow with the frame size, so each format has an intro of 1000 frames and a loop
        // of 3000, and the expected tags are the same for all rows.
        const std::string job = " --start 0 --end " + std::to_string(1000 * f) + " --loop-start " +
                                std::to_string(5000 * f) + " --loop-end " + std::to_string(8000 * f) +
                                " --loops 2 --fade 1 --rate 2000 " + c.format;
        // The WAV output of the same job is the reference, so this test needs no fade calculation
        // of its own.
        ASSERT_EQ(Run("extract in.bin out.wav" + job).status, 0) << c.format;
        const Result r = Run("extract in.bin out.flac" + job);
        ASSERT_EQ(r.status, 0) << c.format << r.err;
        const Result decoded = Shell(std::string("flac -d -s -f --force-raw-format --endian=little --sign=") + c.sign +
                                     " -o out.raw out.flac");
        ASSERT_EQ(decoded.status, 0) << c.format;
        EXPECT_EQ(ReadBytes(dir / "out.raw"), Data("out.wav")) << c.format << ": bit-exact, the fade included";
        EXPECT_EQ(Shell("metaflac --show-tag=LOOPSTART --show-tag=LOOPLENGTH out.flac").err,
                  "LOOPSTART=1000\nLOOPLENGTH=3000\n")
            << c.format;
    }
}

TEST_F(LoopOutput, OggVorbisCarriesTheLoopAndEveryFrame) {
    // The capital extension checks that the format is chosen whatever the case of the name. In
    // 4-byte frames the intro is 10000 and the loop 20000.
    const Result r = Run("extract in.bin OUT.OGG --start 0 --end 40000 --loop-start 40000 --loop-end 120000 --loops 3 "
                         "--no-fade --quality 0.2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Shell("vorbiscomment -l OUT.OGG").err, "LOOPSTART=10000\nLOOPLENGTH=20000\n");
    ASSERT_EQ(Shell("oggdec -Q -R -o out.raw OUT.OGG").status, 0);
    EXPECT_EQ(ReadBytes(dir / "out.raw").size(), size_t{40000 + 3 * 80000}) << "every frame, 16-bit stereo";
}

TEST_F(LoopOutput, EncodedOutputsRefuseWhatTheyCannotHoldBeforeWritingAnything) {
    const struct {
        std::string args;
        std::string err;
    } cases[] = {
        {"out.flac --bits 40", "dravolin: このビット数は出力の形式に書けません (エラー)\n"},
        {"out.ogg --rate 0", "dravolin: このサンプル周波数は出力の形式に書けません (エラー)\n"},
        {"out.flac --end 1001", "dravolin: イントロかループの長さがフレームの倍数ではありません (エラー)\n"},
    };
    for (const auto& c : cases) {
        const Result r = Run("extract in.bin " + c.args + " --start 0 --loops 0 --no-fade");
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
    // Checked after all rows, so a file left behind by any of them is found.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.flac"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.ogg"));
}

TEST_F(LoopOutput, EncodedOutputsEndProperlyWhenCutShortOrWhenTheDiskFills) {
    // The input ends inside the loop: the file holds what was read, and decodes.
    const Result cut = Run("extract in.bin out.flac --start 0 --end 200000 --loop-start 200000 --loop-end 400000 "
                           "--loops 1 --no-fade");
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.err, "dravolin: ファイルが途中で途切れました\n");
    // Status 0 shows that the encoder was closed properly although the run itself reported an
    // error.
    ASSERT_EQ(Shell("flac -d -s -f --force-raw-format --endian=little --sign=signed -o cut.raw out.flac").status, 0);
    EXPECT_EQ(ReadBytes(dir / "cut.raw"), Slice(input, 0, 300000));

    WriteText(dir / "full.flac", "the earlier take");
    // The shell ignores XFSZ, so a write past the ulimit returns an error instead of killing the
    // program. That gives a write failure partway through, without needing a full disk.
    const Result full = Run("extract in.bin full.flac --start 0 --end 300000 --loops 0 --no-fade",
                            "trap '' XFSZ; ulimit -f 1; ");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "dravolin: ファイルの書き込みに失敗しました (full.flac): File too large\n");
    // A failed run leaves the file that already had this name as it was, and the loop below checks
    // that no temporary is left beside it.
    EXPECT_EQ(ReadText(dir / "full.flac"), "the earlier take");
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << entry.path();
    }
}

// The pass count is the smallest that reaches the length with intro and fade included, held
// between 1 and 100.
TEST_F(LoopOutput, ATargetLengthChoosesTheLoopCount) {
    // 4000 bytes a second: 1000 bytes of intro, passes of 1000 bytes, a fade bounded to 1000.
    const std::string job = "extract in.bin out.wav --start 0 --end 1000 --loop-start 1000 --loop-end 2000 --rate 1000 "
                            "--fade 1 ";
    const struct {
        std::string length;
        size_t data;
        std::string err;
    } cases[] = {
        {"1", 1000 + 2 * 1000 + 1000, ""},       // two passes reach 4000 bytes with the fade
        {"0:02.1", 1000 + 7 * 1000 + 1000, ""},  // 8400 bytes: seven passes
        {"0.1", 1000 + 1 * 1000 + 1000, ""},     // at least one pass
        {"0:25.5", 1000 + 100 * 1000 + 1000, ""},  // the hundredth pass reaches it
        {"10:00", 1000 + 100 * 1000 + 1000,      // at most a hundred, and a line says so
         "dravolin: ループ100回でも長さ 600 秒に届きませんでした（25.5 秒）\n"},
    };
    for (const auto& c : cases) {
        const Result r = Run(job + "--length " + c.length);
        ASSERT_EQ(r.status, 0) << c.length << r.err;
        EXPECT_EQ(Data("out.wav").size(), c.data) << c.length;
        EXPECT_EQ(r.err, c.err) << c.length;
    }
    // Both are mistakes in the command line, hence status 2 and not the 1 of a failed run.
    EXPECT_EQ(Run(job + "--length 1:75").status, 2) << "seconds of a minute stay below 60";
    EXPECT_EQ(Run(job + "--length 1 --loops 7").status, 2) << "a length chooses the loop count itself";
}

TEST_F(LoopOutput, ATaskRunSaysWhenAHundredPassesFallShortOfItsLength) {
    // 95.3 seconds at 4000 bytes each are 381200 bytes. The first job stops at 2000 + 100 * 1000,
    // which is 25.5 seconds. The second needs 380200 bytes of loop, just over 95 passes of 4000,
    // so it gets 96 and no notice.
    WriteText(dir / "task.txt",
              "length=95.3\n"
              "in.bin a.wav 0 2000 2000 3000\n"
              "in.bin b.wav 0 1000 1000 5000\n");
    const Result r = Run("task task.txt --quiet --rate 1000 --no-fade");
    // Falling short of the length is a notice, not a failure.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "dravolin: ループ100回でも長さ 95.3 秒に届きませんでした（25.5 秒）（task.txt の 2 行目）\n")
        << "for a.wav alone, naming its line";
    EXPECT_EQ(Data("a.wav").size(), 2000u + 100 * 1000);
    EXPECT_EQ(Data("b.wav").size(), 1000u + 96 * 4000);
}

TEST_F(LoopOutput, TaskFilesSetTheChunkAndTheLengthLineByLine) {
    // A setting holds for the lines after it until another line changes it, so the second job has
    // both the chunk and the length. length=0 gives the choice back to the command line's --loops
    // 2.
    WriteText(dir / "task.txt",
              "smpl=on\n"
              "in.bin a.wav 0 1000 1000 2000\n"
              "length=0:01\n"
              "type=r\n"  // changes neither
              "in.bin b.wav 0 1000 1000 2000\n"
              "length=0\n"
              "smpl=off\n"
              "in.bin c.wav 0 1000 1000 2000\n");
    const Result r = Run("task task.txt --quiet --rate 1000 --no-fade --loops 2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadBytes(dir / "a.wav").size(), 112u + 3000) << "chunk, two passes";
    // One second is 4000 bytes, and after 1000 of intro that leaves three passes.
    EXPECT_EQ(ReadBytes(dir / "b.wav").size(), 112u + 4000) << "chunk, three passes for a second";
    // Without the 68 bytes of sampler chunk, the header shrinks from 112 to 44.
    EXPECT_EQ(ReadBytes(dir / "c.wav").size(), 44u + 3000) << "no chunk, two passes again";
    // 1000 bytes of intro are 250 frames, so the chosen pass count leaves the loop's start alone.
    EXPECT_EQ(ReadSamplerLoop(dir / "b.wav").Start, 250u);
}
