/*
 * Checks captures that are split into an intro, a loop and an outro file instead of one output.
 * The fixture builds a job over a 40000 byte input, runs it through ExtractWave and looks at the
 * files in the folder and at what the fake platform was told. The central rule is that the parts
 * joined in order equal the unsplit output with one pass. The other tests cover loop information,
 * empty parts, an input that ends early and a part that cannot be created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/FakePlatform.h"
#include "tests/SamplerLoop.h"
#include "tests/TestFiles.h"
#include "ui/ExtractWave.h"
#include "ui/FormReading.h"
#include "ui/TextCatalog.h"

namespace {

class SplitPartsTest : public ::testing::Test {
protected:
    ScratchDir dir;
    FakePlatform host;
    FormValues values;
    std::string in = dir / "in.bin";
    std::vector<char> input = PatternBytes(40000);

    void SetUp() override {
        WriteBytes(in, input);
        values.SetText(ControlId::SamplePerSec, "1000");  // a fade of 2 s is 8000 bytes of 16-bit stereo
        values.SetText(ControlId::FadeTime, "2");
    }

    // The window's capture of in.bin to out: the intro 4..10004, the loop 6000..18000.
    WindowJob Job(const std::string& out, bool split, int32_t introEnd = 10004, int32_t loopEnd = 18000) const {
        // Reads the values as they stand, so a test has to set its controls before it calls Job.
        WindowJob job = *ReadWindowJob(values, ControlId::Button1, {});
        job.Job.InputPath = in;
        job.Job.OutputPath = dir / out;
        job.Job.IntroStart = 4;
        job.Job.IntroEnd = introEnd;
        job.Job.LoopStart = 6000;
        job.Job.LoopEnd = loopEnd;
        job.Job.LoopCount = split ? 3 : 1;  // the parts hold one pass whatever the count
        job.Job.Options.Split = split;
        return job;
    }

    ExtractOutcome Run(const WindowJob& job) { return ExtractWave(job, values, host); }

    bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }

    // Sorted, because a directory is listed in no set order. Folders and leftover temporary files
    // would show up here as well.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

// The intro is 10004 - 4 = 10000 bytes and the loop 18000 - 6000 = 12000. The outro is the fade of
// 8000. The second round writes over the files of the first.
TEST_F(SplitPartsTest, PartsInOrderAreTheOutputWithOnePass) {
    for (const auto* encoding : {"", "s16be"}) {  // copied as they are, and converted on the way
        SCOPED_TRACE(encoding);
        values.SetEncoding(EncodingFromName(encoding));
        ASSERT_EQ(Run(Job("whole.wav", false)), ExtractOutcome::Complete);
        ASSERT_EQ(Run(Job("song.wav", true)), ExtractOutcome::Complete);
        const std::vector<char> intro = WaveData(dir / "song.intro.wav");
        const std::vector<char> loop = WaveData(dir / "song.loop.wav");
        const std::vector<char> outro = WaveData(dir / "song.outro.wav");
        EXPECT_EQ(intro.size(), 10000u);
        EXPECT_EQ(loop.size(), 12000u);
        EXPECT_EQ(outro.size(), 8000u);
        EXPECT_EQ(Concat({intro, loop, outro}), WaveData(dir / "whole.wav"));
    }
    EXPECT_FALSE(Exists("song.wav")) << "the parts stand instead of the whole";
}

// The loop part plays from its first frame to its last, so its loop covers the file. The other two
// parts hold none.
TEST_F(SplitPartsTest, OnlyTheLoopPartCarriesALoopOverTheWholeFile) {
    values.SetChecked(ControlId::LoopInfo, true);
    ASSERT_EQ(Run(Job("song.wav", true)), ExtractOutcome::Complete);
    const SamplerLoop loop = ReadSamplerLoop(dir / "song.loop.wav");
    EXPECT_EQ(loop.Count, 1);
    EXPECT_EQ(loop.Start, 0u);
    EXPECT_EQ(loop.End, 3000u);  // one past the last of 12000 / 4 frames
    EXPECT_EQ(ReadSamplerLoop(dir / "song.intro.wav").Count, 0);
    EXPECT_EQ(ReadSamplerLoop(dir / "song.outro.wav").Count, 0);
    EXPECT_TRUE(host.messages.empty()) << "no part is told it lacks a loop";
}

// An intro from 4 to 4 has no bytes, and without a fade there is no outro, so just the loop is
// left to write.
TEST_F(SplitPartsTest, EmptyPartsAreNotWrittenAndTheLineSaysSo) {
    values.SetChecked(ControlId::FadeCheck, false);
    ASSERT_EQ(Run(Job("song.wav", true, 4)), ExtractOutcome::Complete);
    EXPECT_EQ(Names(), (std::vector<std::string>{"in.bin", "song.loop.wav"}));
    ASSERT_FALSE(host.captions.empty());
    EXPECT_NE(host.captions.back().find("song.intro.wav, song.outro.wav"), std::string::npos) << host.captions.back();
}

// The loop should run to 50000, but the input stops at 40000. Parts may take their names only once
// they are all whole, or the earlier intro file would be lost.
TEST_F(SplitPartsTest, AnInputThatEndsEarlyLeavesNoPartAndEarlierFilesAsTheyWere) {
    WriteText(dir / "song.intro.wav", "earlier");
    ASSERT_EQ(Run(Job("song.wav", true, 10004, 50000)), ExtractOutcome::CutShort);
    EXPECT_EQ(ReadText(dir / "song.intro.wav"), "earlier") << "the intro was whole, but the loop was not";
    EXPECT_EQ(Names(), (std::vector<std::string>{"in.bin", "song.intro.wav"})) << "no part, no temporary file";
    ASSERT_FALSE(host.captions.empty());
    EXPECT_EQ(host.captions.back(), Text(TextId::PartsCutShort));
}

TEST_F(SplitPartsTest, APartThatCannotBeCreatedRefusesThemAllBeforeWriting) {
    // A folder holds the outro's name, so no file can be created there. As the outro is the last
    // part, an intro or loop file in the folder would show that writing had begun too soon.
    std::filesystem::create_directory(dir / "song.outro.wav");
    ASSERT_EQ(Run(Job("song.wav", true)), ExtractOutcome::Refused);
    EXPECT_EQ(Names(), (std::vector<std::string>{"in.bin", "song.outro.wav"}));
    ASSERT_EQ(host.paths.size(), 1u);
    EXPECT_EQ(host.paths[0], dir / "song.outro.wav") << "the message names the part";
}
