/*
 * Checks how an ExtractJob becomes a plan of segments or a refusal, and how a plan is then
 * written. The planning tests are mostly tables: Job builds the request, PlanExtraction resolves
 * it against an input length without any file, and the result is compared as text or by its data
 * size. The WriteLoopedWave tests use real files and go through OpenExtraction first, watching the
 * progress and continue callbacks. The last test covers how an output name selects its container.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/ExtractJob.h"
#include "engine/LoopedWave.h"
#include "tests/Printers.h"
#include "tests/TestFiles.h"
#include "engine/WaveFile.h"

namespace {

// Positions and fade are in bytes. The format stays at its default, so a test that depends on the
// sample width or byte rate sets it afterwards.
ExtractJob Job(int64_t s, int64_t e, int64_t ls, int64_t le, int32_t loops, int64_t fade = 0) {
    ExtractJob job;
    job.InputPath = "in.bin";
    job.OutputPath = "out.wav";
    job.IntroStart = s;
    job.IntroEnd = e;
    job.LoopStart = ls;
    job.LoopEnd = le;
    job.LoopCount = loops;
    job.FadeBytes = fade;
    return job;
}

// Turns either result into one line, such as "I0+100 P1000+300 = 400", so that a table row can
// state the whole layout and a mismatch shows it.
std::string Describe(const std::variant<ExtractionPlan, Refusal>& planned) {
    if (const Refusal* r = std::get_if<Refusal>(&planned)) return "refused " + NameOf(*r);
    const ExtractionPlan& plan = std::get<ExtractionPlan>(planned);
    std::ostringstream out;
    for (const Segment& s : plan.Segments) {
        // The kind's value indexes the letters, so this relies on intro, pass and fade being 0, 1
        // and 2. A new kind needs a letter here.
        out << "IPF"[static_cast<int>(s.Kind)] << s.Start << "+" << s.Length << " ";
    }
    out << "= " << plan.DataSize;
    return out.str();
}

}  // namespace

TEST(PlanExtraction, ResolvesChecksAndLaysOutTheSegments) {
    const int64_t length = 5000;
    const struct {
        const char* what;
        ExtractJob job;
        // In the first row the fade of 500 is cut to the loop's 300 bytes, so 100 + 2 * 300 + 300
        // = 1000. A negative start s becomes end + 1 + s: -1001 gives 5000 + 1 - 1001 = 4000,
        // while -6000 gives -999 and stays negative. The loop of 301 bytes limits the fade of 1000
        // to 301, and whole samples bring it to 300.
        std::string plan;
    } cases[] = {
        {"intro, passes, fade", Job(0, 100, 1000, 1300, 2, 500), "I0+100 P1000+300 P1000+300 F1000+300 = 1000"},
        {"empty parts leave no segment", Job(7, 7, 10, 10, 3, 100), "= 0"},
        {"negative end is the length", Job(4000, -7, 0, 0, 0), "I4000+1000 = 1000"},
        {"negative start counts back from its end", Job(-1001, -1, -101, -1, 1), "I4000+1000 P4900+100 = 1100"},
        {"a start still negative stays for the copy", Job(-6000, -1, 0, 0, 0), "I-999+5999 = 5999"},
        {"backwards loop without passes", Job(0, 10, 500, 100, 0, 4000), "I0+10 = 10"},
        {"fade rounds down to whole 16-bit samples", Job(0, 0, 0, 301, 0, 1000), "F0+300 = 300"},
        {"no output name", [] { ExtractJob j = Job(0, 10, 0, 0, 0); j.OutputPath.clear(); return j; }(),
         "refused " + NameOf(Refusal::NoOutputName)},
        {"intro backwards", Job(10, 5, 0, 0, 0), "refused " + NameOf(Refusal::BadIntroRange)},
        {"loop backwards with a pass", Job(0, 5, 10, 5, 1),
         "refused " + NameOf(Refusal::BadLoopRange)},
        {"data size one beyond the header's limit", Job(0, 483612, 5000, 1005000, 2147),
         "refused " + NameOf(Refusal::TooLarge)},
    };
    for (const auto& c : cases) EXPECT_EQ(Describe(PlanExtraction(c.job, length)), c.plan) << c.what;

    // 483611 + 2147 * 1000000 = 2147483611, and the 36 header bytes that the RIFF size also counts
    // bring it to 2^31 - 1. The ranges reach far beyond the 5000 bytes of input, which planning
    // does not refuse.
    const auto largest = PlanExtraction(Job(0, 483611, 5000, 1005000, 2147), length);
    ASSERT_TRUE(std::holds_alternative<ExtractionPlan>(largest));
    EXPECT_EQ(std::get<ExtractionPlan>(largest).DataSize, 2147483611);
}

TEST(PlanExtraction, FadeSamplesFollowTheFormatsWidth) {
    const struct {
        int16_t bytePerSample;
        SampleEncoding encoding;
        // What is left of 99 bytes in whole samples: 49 * 2 = 98 or 24 * 4 = 96, while 1 and 3
        // divide it. Widths 5 and 0 fall back to 16 bits.
        int64_t fade;
    } cases[] = {
        {1, SampleEncoding::U8, 99}, {2, SampleEncoding::S16LE, 98}, {3, SampleEncoding::S24LE, 99},
        {4, SampleEncoding::S32LE, 96}, {5, SampleEncoding::S16LE, 98}, {0, SampleEncoding::S16LE, 98},
    };
    for (const auto& c : cases) {
        // No intro and no passes, so the data size is the fade alone.
        ExtractJob job = Job(0, 0, 0, 1000, 0, 99);
        job.Format.BytePerSample = c.bytePerSample;
        const ExtractionPlan plan = std::get<ExtractionPlan>(PlanExtraction(job, 1000));
        EXPECT_EQ(plan.Output, c.encoding) << c.bytePerSample;
        EXPECT_EQ(plan.DataSize, c.fade) << c.bytePerSample;
    }
}

TEST(WriteLoopedWave, AStopBeforeTheFirstBlockWritesAnEmptyButTruthfulFile) {
    ScratchDir dir;
    WriteBytes(dir / "in.bin", PatternBytes(1000));
    ExtractJob job = Job(0, 500, 0, 500, 2);
    job.InputPath = dir / "in.bin";
    job.OutputPath = dir / "out.wav";
    auto opened = OpenExtraction(job);
    ASSERT_TRUE(std::holds_alternative<OpenedExtraction>(opened));
    int points = 0;
    // The second callback is asked whether to go on. Its first answer is no, so none of the 1500
    // planned bytes is written and no progress is told.
    const WriteOutcome outcome =
        WriteLoopedWave(std::get<OpenedExtraction>(std::move(opened)), {[&](int64_t) { ++points; }, [] { return false; }});
    EXPECT_EQ(outcome.Status, ExtractOutcome::Stopped);
    EXPECT_EQ(points, 0);
    const std::vector<char> file = ReadBytes(dir / "out.wav");
    ASSERT_EQ(file.size(), 44u) << "the header alone";
    EXPECT_EQ(U32At(file, 40), 0u) << "the header says the file holds no data";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    EXPECT_EQ(U32At(file, 4), 36u);
}

TEST(WriteLoopedWave, ProgressPointsCountDataBytesAcrossSegments) {
    ScratchDir dir;
    WriteBytes(dir / "in.bin", PatternBytes(200000));
    ExtractJob job = Job(0, 70000, 100000, 100010, 1, 4);
    job.InputPath = dir / "in.bin";
    job.OutputPath = dir / "out.wav";
    std::vector<int64_t> points;
    const WriteOutcome outcome = WriteLoopedWave(std::get<OpenedExtraction>(OpenExtraction(job)),
                                                 {[&](int64_t done) { points.push_back(done); }, [] { return true; }});
    EXPECT_EQ(outcome.Status, ExtractOutcome::Complete);
    // The intro is written in two blocks with the short one first: 70000 - 65536 = 4464 bytes,
    // then a full block. The pass of 10 bytes and the fade of 4 follow as blocks of their own, and
    // the count runs on across them.
    EXPECT_EQ(points, (std::vector<int64_t>{70000 - 65536, 70000, 70010, 70014}));
}

TEST(PlanExtraction, ATargetLengthTheMostPassesCannotReachIsTold) {
    // 4000 bytes a second; an intro of 1000 bytes and passes of 1000.
    const struct {
        double seconds;
        int64_t loopEnd;
        int32_t passes;
        // One second is 4000 bytes, so (4000 - 1000) / 1000 = 3 passes. 25.25 seconds are 101000
        // bytes and need exactly 100, while 25.5 seconds would need 101 and stop at 100.
        bool shortOfTarget;
    } cases[] = {
        {1.0, 2000, 3, false},
        {25.25, 2000, 100, false},  // the hundredth pass reaches it exactly
        {25.5, 2000, 100, true},
        {1.0, 1000, 100, true},  // an empty loop never does
    };
    for (const auto& c : cases) {
        // The 2 passes asked for here must give way to the number worked out from the target.
        ExtractJob job = Job(0, 1000, 1000, c.loopEnd, 2);
        job.Format = {1000, 2, 2, 4000};
        job.Options.TargetSeconds = c.seconds;
        const auto planned = PlanExtraction(job, 5000);
        ASSERT_TRUE(std::holds_alternative<ExtractionPlan>(planned)) << c.seconds;
        const ExtractionPlan& plan = std::get<ExtractionPlan>(planned);
        EXPECT_EQ(plan.LoopCount, c.passes) << c.seconds;
        EXPECT_EQ(plan.ShortOfTarget, c.shortOfTarget) << c.seconds << " " << c.loopEnd;
    }
}

TEST(PlanExtraction, EachContainerHoldsWhatItsHeaderCounts) {
    // 16-bit stereo, 4-byte frames: WAV announces a data size in a signed 32-bit field, FLAC
    // counts 2^36 - 1 frames, and Ogg Vorbis has no bound of its own that a file here reaches.
    const int64_t flacMost = ((int64_t{1} << 36) - 1) * 4;
    // With an intro and a loop of 2^61 bytes each, two passes make 3 * 2^61, which fits. Three
    // make 2^63, one more than a signed 64-bit count can hold.
    const int64_t huge = int64_t{1} << 61;
    const struct {
        const char* output;
        int64_t introLength;
        int32_t passes;
        std::variant<int64_t, Refusal> planned;
    } cases[] = {
        {"out.wav", kMaxWaveDataSize, 0, kMaxWaveDataSize},
        {"out.wav", kMaxWaveDataSize + 1, 0, Refusal::TooLarge},
        {"out.flac", kMaxWaveDataSize + 1, 0, kMaxWaveDataSize + 1},
        {"out.flac", flacMost, 0, flacMost},
        {"out.flac", flacMost + 4, 0, Refusal::TooLarge},
        {"out.ogg", flacMost + 4, 0, flacMost + 4},
        {"out.ogg", huge, 2, 3 * huge},
        {"out.ogg", huge, 3, Refusal::TooLarge},  // beyond what 64 bits count
    };
    for (const auto& c : cases) {
        ExtractJob job = Job(0, c.introLength, 0, c.introLength, c.passes);
        job.OutputPath = c.output;
        const auto planned = PlanExtraction(job, c.introLength);
        // Reduces a plan to its data size, so one comparison covers both the accepted and the
        // refused rows.
        const std::variant<int64_t, Refusal> got =
            std::holds_alternative<Refusal>(planned) ? std::variant<int64_t, Refusal>(std::get<Refusal>(planned))
                                                     : std::get<ExtractionPlan>(planned).DataSize;
        EXPECT_EQ(got, c.planned) << c.output << " of " << c.introLength << " bytes and " << c.passes << " passes";
    }
}

TEST(ContainerFor, TheExtensionInAnyCaseChoosesAndAnythingElseIsWave) {
    const struct {
        const char* path;
        Container container;
    } cases[] = {
        {"a.flac", Container::Flac},  {"dir/a.FLAC", Container::Flac}, {"a.ogg", Container::OggVorbis},
        {"a.Ogg", Container::OggVorbis}, {"a.wav", Container::Wav},    {"a.raw", Container::Wav},
        {"flac", Container::Wav},     {"a.flac/b", Container::Wav},    {"a.ogg.wav", Container::Wav},
    };
    for (const auto& c : cases) EXPECT_EQ(ContainerFor(c.path), c.container) << c.path;
    // Walks the engine's own table, so a container added there is checked without a new row here.
    // The extension has to carry its dot, since a bare "flac" counts as wave.
    for (const ContainerRow& row : Containers()) {
        const std::string name = std::string("x").append(row.Extension);  // not operator+: g++ 12 -O3 warns falsely
        EXPECT_EQ(ContainerFor(name), row.Kind) << row.Extension;
        // Compares addresses: RowOf must return the table's row itself, not an equal copy.
        EXPECT_EQ(&RowOf(row.Kind), &row) << row.Extension;
    }
}
