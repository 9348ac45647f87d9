// Parts of a FLAC or Ogg Vorbis output read back by their formats' own readers: the samples
// are the whole output's, cut where the intro, the pass and the fade meet, and only the loop
// part tells a loop.
#include <gtest/gtest.h>

#include <variant>

#include "engine/LoopedWave.h"
#include "engine/SplitParts.h"
#include "tests/encoders/EncoderTestSupport.h"
#include "tests/encoders/FlacReader.h"
#include "tests/encoders/VorbisReader.h"
#include "tests/TestFiles.h"

namespace {

// Positions in the job are byte offsets, so frame numbers are multiplied by this before they go
// in.
constexpr int kFrameBytes = 4;  // 16-bit stereo

// A job over pcm of 16-bit stereo at 44100 Hz (the default format): the intro frames 0..2500, the loop 1500..6000, a fade of
// 2000 frames.
ExtractJob Job(const std::string& input, const std::string& output) {
    ExtractJob job;
    job.InputPath = input;
    job.OutputPath = output;
    // The intro ends 1000 frames after the loop starts, so the two ranges overlap in the input.
    // The output still runs on without a gap: 2500 intro frames, one pass of 6000 - 1500 = 4500
    // frames, then 2000 fade frames, 9000 in all.
    job.IntroEnd = 2500 * kFrameBytes;
    job.LoopStart = 1500 * kFrameBytes;
    job.LoopEnd = 6000 * kFrameBytes;
    job.LoopCount = 1;
    job.FadeBytes = 2000 * kFrameBytes;
    return job;
}

// KeepGoing answers true at each call, so the writers are not cancelled and can be held to a
// Complete status.
const CopyControl kQuiet{.Progress = [](int64_t) {}, .KeepGoing = [] { return true; }};

// The opened job is moved out of the variant into the writer, so it can be written once. A failed
// ASSERT leaves this helper but not the calling test, which then fails again when it reads the
// files back.
void WritePartsOf(const ExtractJob& job) {
    auto opened = OpenParts(job);
    ASSERT_TRUE(std::holds_alternative<OpenedParts>(opened));
    EXPECT_EQ(WriteParts(std::get<OpenedParts>(std::move(opened)), kQuiet).Outcome.Status, ExtractOutcome::Complete);
}

// Same input and points as WritePartsOf, but through the path that makes one file; that file is
// what the parts are measured against.
void WriteWhole(const ExtractJob& job) {
    auto opened = OpenExtraction(job);
    ASSERT_TRUE(std::holds_alternative<OpenedExtraction>(opened));
    EXPECT_EQ(WriteLoopedWave(std::get<OpenedExtraction>(std::move(opened)), kQuiet).Status, ExtractOutcome::Complete);
}

}  // namespace

TEST(SplitPartsReadBack, FlacPartsDecodeToTheWholeOutputCutInThree) {
    ScratchDir dir;
    const EncoderFormat format{44100, 2, SampleEncoding::S16LE};
    WriteBytes(dir / "in.bin", TestPcm(format, 7000, 3));
    WriteWhole(Job(dir / "in.bin", dir / "whole.flac"));
    WritePartsOf(Job(dir / "in.bin", dir / "song.flac"));

    const std::optional<std::vector<char>> whole = DecodeFlac(dir / "whole.flac", format.Encoding);
    ASSERT_TRUE(whole);
    // The cuts are counted in output frames, not input frames: the intro ends at 2500, the pass at
    // 2500 + 4500 = 7000 and the fade at 7000 + 2000 = 9000. LOOPSTART is 0 because it counts from
    // the loop part's own first frame.
    const struct {
        const char* name;
        size_t fromFrame, toFrame;
        std::vector<std::string> comments;
    } parts[] = {
        {"song.intro.flac", 0, 2500, {}},
        {"song.loop.flac", 2500, 7000, {"LOOPSTART=0", "LOOPLENGTH=4500"}},
        {"song.outro.flac", 7000, 9000, {}},
    };
    for (const auto& part : parts) {
        SCOPED_TRACE(part.name);
        // FLAC is lossless, so the bytes can be compared exactly. A part that does not decode
        // gives an empty optional, which equals no slice and so fails here.
        EXPECT_EQ(DecodeFlac(dir / part.name, format.Encoding),
                  Slice(*whole, part.fromFrame * kFrameBytes, part.toFrame * kFrameBytes));
        EXPECT_EQ(FlacComments(dir / part.name), part.comments);
    }
}

TEST(SplitPartsReadBack, VorbisPartsHoldEachStretchAndOnlyTheLoopTellsOne) {
    ScratchDir dir;
    const EncoderFormat format{44100, 2, SampleEncoding::S16LE};
    // Vorbis is lossy, so this test compares lengths and tags and leaves the sample values alone.
    WriteBytes(dir / "in.bin", SinePcm(format, 7000).Pcm);
    WritePartsOf(Job(dir / "in.bin", dir / "song.ogg"));
    const struct {
        const char* name;
        int64_t frames;
        bool loop;
    } parts[] = {{"song.intro.ogg", 2500, false}, {"song.loop.ogg", 4500, true}, {"song.outro.ogg", 2000, false}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.name);
        const std::optional<DecodedVorbis> decoded = DecodeVorbis(dir / part.name);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->TotalFrames, part.frames);
        const std::vector<std::string> loopTags{"LOOPSTART=0", "LOOPLENGTH=4500"};
        EXPECT_EQ(decoded->Comments, part.loop ? loopTags : std::vector<std::string>{});
    }
}
