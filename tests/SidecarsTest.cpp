/*
 * Checks the two small text files that can go with a capture: a loop.txt with one line per output,
 * and a .txth beside the input that describes it as one looping stream. The Txth tests call
 * TxthText directly with a job and an input length, and expect either the whole text or the reason
 * for a refusal. The SidecarsTest fixture runs whole captures through ExtractWave instead, then
 * reads the files left in the folder and the last caption.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>

#include "engine/Sidecars.h"
#include "tests/FakePlatform.h"
#include "tests/TestFiles.h"
#include "ui/ExtractWave.h"
#include "ui/FormReading.h"
#include "ui/TextCatalog.h"

namespace {

// A job over 16-bit stereo (4-byte frames) at 22050 Hz, with the intro from byte 40.
ExtractJob TxthJob(int64_t introEnd, int64_t loopStart, int64_t loopEnd, std::optional<SampleEncoding> encoding = {},
                   int16_t bytes = 2, int16_t channels = 2) {
    ExtractJob job;
    job.IntroStart = 40;
    job.IntroEnd = introEnd;
    job.LoopStart = loopStart;
    job.LoopEnd = loopEnd;
    job.Format.SampleRate = 22050;
    job.Format.Channels = channels;
    job.Format.BytePerSample = bytes;
    job.Format.Encoding = encoding;
    return job;
}

// The loop positions are in samples counted from start_offset, not in bytes. `interleave` is a
// whole line with its line end, or empty where none is expected, and num_samples is the loop's
// end.
std::string Txth(const char* codec, const char* interleave, int64_t loopStart, int64_t loopEnd, int channels = 2) {
    return std::string("codec = ") + codec + "\nchannels = " + std::to_string(channels) + "\nsample_rate = 22050\n" +
           interleave + "start_offset = 40\nnum_samples = " + std::to_string(loopEnd) +
           "\nloop_start_sample = " + std::to_string(loopStart) + "\nloop_end_sample = " + std::to_string(loopEnd) + "\n";
}

class SidecarsTest : public ::testing::Test {
protected:
    ScratchDir dir;
    FakePlatform host;
    FormValues values;
    // Needs `dir`, so it has to be declared after it.
    std::string in = dir / "in.bin";

    void SetUp() override { WriteBytes(in, PatternBytes(40000)); }

    // The window's capture of in.bin to out: the intro 40..10040, the loop from its end to 22040.
    ExtractOutcome Capture(const std::string& out, int32_t introEnd = 10040, int32_t loops = 2) {
        // The job is read from the values first, so that options a test has set reach it; the
        // paths, positions and loop count are then replaced.
        WindowJob job = *ReadWindowJob(values, ControlId::Button1, {});
        job.Job.InputPath = in;
        job.Job.OutputPath = dir / out;
        job.Job.IntroStart = 40;
        job.Job.IntroEnd = introEnd;
        job.Job.LoopStart = 10040;
        job.Job.LoopEnd = 22040;
        job.Job.LoopCount = loops;
        return ExtractWave(job, values, host);
    }
};

}  // namespace

// Bytes become samples by taking off the intro start and dividing by the frame width: (4040 - 40)
// / 4 = 1000, or (8040 - 40) / 8 = 1000 for stereo floats. An intro may end where the loop starts
// or where it ends, as both play the input straight through. A loop at 4042 would start at sample
// 1000.5 and is refused.
TEST(Txth, TellsTheInputAsOneStreamOrSaysWhyNot) {
    const struct {
        const char* what;
        ExtractJob job;
        std::variant<std::string, TxthRefusal> expected;
    } cases[] = {
        {"intro up to the loop", TxthJob(4040, 4040, 8040), Txth("PCM16LE", "interleave = 2\n", 1000, 2000)},
        {"intro over the loop", TxthJob(8040, 4040, 8040), Txth("PCM16LE", "interleave = 2\n", 1000, 2000)},
        {"big-endian", TxthJob(4040, 4040, 8040, SampleEncoding::S16BE), Txth("PCM16BE", "interleave = 2\n", 1000, 2000)},
        {"unsigned 8-bit mono", TxthJob(1040, 1040, 2040, {}, 1, 1), Txth("PCM8_U", "", 1000, 2000, 1)},
        {"signed 8-bit mono", TxthJob(1040, 1040, 2040, SampleEncoding::S8, 1, 1), Txth("PCM8", "", 1000, 2000, 1)},
        {"floats", TxthJob(8040, 8040, 16040, SampleEncoding::F32LE, 4), Txth("PCMFLOAT", "interleave = 4\n", 1000, 2000)},
        {"32-bit integers", TxthJob(8040, 8040, 16040, {}, 4), TxthRefusal::EncodingNotStated},
        {"big-endian 24-bit", TxthJob(6040, 6040, 12040, SampleEncoding::S24BE, 3), TxthRefusal::EncodingNotStated},
        {"a gap before the loop", TxthJob(4000, 4040, 8040), TxthRefusal::NotOneStream},
        {"the loop before the intro", TxthJob(4040, 0, 4040), TxthRefusal::NotOneStream},
        {"half a frame into the loop", TxthJob(4042, 4042, 8042), TxthRefusal::NoLoop},
        {"no loop", TxthJob(4040, 4040, 4040), TxthRefusal::NoLoop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TxthText(c.job, 100000), c.expected);
    }
}

TEST(Txth, NegativePositionsCountFromTheInputsEnd) {
    const std::variant<std::string, TxthRefusal> expected = Txth("PCM16LE", "interleave = 2\n", 1000, 2000);
    // -1 is the end itself, so with 8040 bytes the intro and the loop both end at 8040: the "intro
    // over the loop" case again.
    EXPECT_EQ(TxthText(TxthJob(-1, 4040, -1), 8040), expected);
}

TEST_F(SidecarsTest, LoopTextGetsALinePerOutputAndKeepsEarlierLines) {
    // The first new line has to end this one before it, or the two would run together.
    WriteText(dir / "loop.txt", "1 2 old.wav");  // no line end after the last line
    values.LoopText = true;
    ASSERT_EQ(Capture("a.wav"), ExtractOutcome::Complete);
    ASSERT_EQ(Capture("b.flac"), ExtractOutcome::Complete);
    // 10000 bytes of intro are 2500 frames; 12000 of loop are 3000, the last being 5499.
    EXPECT_EQ(ReadText(dir / "loop.txt"), "1 2 old.wav\n2500 5499 a.wav\n2500 5499 b.flac\n");
}

// The loop part is a file of its own, so its frames count from 0: 12000 / 4 = 3000 frames, the
// last being 2999.
TEST_F(SidecarsTest, LoopTextNamesTheLoopPartOfASplitOutput) {
    values.LoopText = true;
    values.SetChecked(ControlId::Split, true);
    ASSERT_EQ(Capture("song.wav"), ExtractOutcome::Complete);
    EXPECT_EQ(ReadText(dir / "loop.txt"), "0 2999 song.loop.wav\n");
}

TEST_F(SidecarsTest, WithoutALoopNoLineIsWrittenAndTheCaptionSaysSo) {
    values.LoopText = true;
    ASSERT_EQ(Capture("a.wav", 10040, 0), ExtractOutcome::Complete);
    EXPECT_FALSE(std::filesystem::exists(dir / "loop.txt"));
    EXPECT_EQ(host.captions.back(), Text(TextId::LoopTextNoLoop));
}

// The loop starts (10040 - 40) / 4 = 2500 frames after the intro start.
TEST_F(SidecarsTest, TxthGoesBesideTheInputAndARefusalLeavesTheOutput) {
    values.Txth = true;
    ASSERT_EQ(Capture("a.wav"), ExtractOutcome::Complete);
    const std::string written = ReadText(dir / "in.bin.txth");
    EXPECT_NE(written.find("loop_start_sample = 2500\n"), std::string::npos) << written;

    // Removed so that the check below shows the second capture wrote none. Its intro ends at 8000
    // and the loop starts at 10040, which is not one stream.
    std::filesystem::remove(dir / "in.bin.txth");
    ASSERT_EQ(Capture("b.wav", 8000), ExtractOutcome::Complete);  // the intro ends before the loop
    EXPECT_TRUE(std::filesystem::exists(dir / "b.wav"));
    EXPECT_FALSE(std::filesystem::exists(dir / "in.bin.txth"));
    EXPECT_EQ(host.captions.back(), Text(TextId::TxthNotOneStream));
}
