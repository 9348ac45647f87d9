/*
 * Checks that a LoopStream hands out the bytes the extraction writes for the same job. The tests
 * build an ExtractJob over a file of random bytes, and what Drain reads is compared either with
 * the data of the extracted wave or with the input byte at the position the stream reports. The
 * stream goes on looping after the extraction's last pass, so comparisons between the two stop at
 * the extraction's length. Positions and offsets count bytes, lead-ins count frames, and a frame
 * is four bytes here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/LoopStream.h"
#include "engine/LoopedWave.h"
#include "tests/Printers.h"
#include "tests/TestFiles.h"
#include "engine/WaveFile.h"

namespace {

constexpr int32_t kPasses = 3;

// Byte positions in the order Job assigns them: intro start, intro end, loop start, loop end. Ends
// are exclusive, so {100, 2100, 1000, 5000} is an intro of 2000 bytes and a loop of 4000.
struct Positions {
    int64_t s, e, ls, le;
};

class LoopStreamTest : public ::testing::Test {
protected:
    ScratchDir dir;
    std::vector<char> input;

    void SetUp() override {
        // The fixed seed gives every run the same input. Its length is no multiple of four, so the
        // input ends inside a frame.
        std::mt19937 random(7);
        input.resize(10007);
        for (char& c : input) c = static_cast<char>(random());
        WriteBytes(dir / "in.bin", input);
    }

    ExtractJob Job(const Positions& p) const {
        ExtractJob job;
        job.InputPath = dir / "in.bin";
        job.OutputPath = dir / "out.wav";
        job.IntroStart = p.s;
        job.IntroEnd = p.e;
        job.LoopStart = p.ls;
        job.LoopEnd = p.le;
        job.LoopCount = kPasses;
        // Without a fade the extracted bytes are the input's own, which is what makes them
        // comparable with the stream.
        job.FadeBytes = 0;
        return job;
    }

    // The data bytes of the file the extraction writes for the job.
    std::vector<char> Extracted(const ExtractJob& job) const {
        auto opened = OpenExtraction(job);
        EXPECT_TRUE(std::holds_alternative<OpenedExtraction>(opened));
        // If the job was refused, std::get throws here and the test ends, since the EXPECT above
        // only records the failure.
        WriteLoopedWave(std::get<OpenedExtraction>(std::move(opened)), {[](int64_t) {}, [] { return true; }});
        return WaveData(job.OutputPath);
    }
};

// Reads up to limit bytes in uneven pieces, as a sound device asks for them.
std::vector<char> Drain(LoopStream& stream, size_t limit, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<char> out(limit);
    size_t got = 0;
    while (got < limit) {
        // Pieces of 1 to 1500 bytes make reads straddle the end of the intro and of the loop at
        // changing places.
        const size_t want = std::min<size_t>(limit - got, random() % 1500 + 1);
        const size_t n = stream.Read(out.data() + got, want);
        got += n;
        // A short read counts as the end of the stream, so a looping stream has to fill a request
        // across its wrap.
        if (n < want) break;
    }
    out.resize(got);
    return out;
}

LoopStream Opened(const ExtractJob& job, std::optional<int64_t> leadIn = std::nullopt) {
    auto opened = LoopStream::Open(job, leadIn);
    if (!std::holds_alternative<LoopStream>(opened)) ADD_FAILURE() << "refused";
    return std::get<LoopStream>(std::move(opened));
}

// The flag loops says whether the stream goes on for ever or ends where the extraction ends.
const struct {
    const char* what;
    Positions p;
    bool loops;
} kCases[] = {
    {"intro and loop", {100, 2100, 1000, 5000}, true},
    {"negative positions count from the end", {-1001, -1, -2001, -1}, true},
    {"empty intro", {500, 500, 2000, 3000}, true},
    {"loop ending past the input's end loops what there is", {0, 400, 9000, 12000}, true},
    {"intro ending past the input's end ends the stream", {9500, 11000, 0, 100}, false},
    {"loop starting past the end", {0, 100, 20000, 20004}, false},
    {"a start still negative after resolving plays nothing", {-20000, -1, 0, 100}, false},
    {"a loop start still negative after resolving loops nothing", {0, 100, -20000, -1}, false},
    {"empty loop", {0, 100, 50, 50}, false},
    {"odd lengths", {3, 1000, 7, 3330}, true},
};

}  // namespace

TEST_F(LoopStreamTest, FirstPassesEqualTheExtractionWithoutFade) {
    uint32_t seed = 1;
    for (const auto& c : kCases) {
        const ExtractJob job = Job(c.p);
        const std::vector<char> expected = Extracted(job);
        LoopStream stream = Opened(job);
        // Asking for 5000 bytes more than the extraction holds tells the two kinds apart: a
        // looping stream fills the request, an ending one stops at the extraction's size.
        const std::vector<char> played = Drain(stream, expected.size() + 5000, seed++);
        EXPECT_EQ(Slice(played, 0, std::min(played.size(), expected.size())), expected) << c.what;
        EXPECT_EQ(played.size(), c.loops ? expected.size() + 5000 : expected.size()) << c.what;
        EXPECT_EQ(stream.Handed(), static_cast<int64_t>(played.size())) << c.what;
    }
}

TEST_F(LoopStreamTest, EveryByteHandedOutComesFromTheInputPositionItReports) {
    for (const auto& c : kCases) {
        // With a lead-in the stream starts elsewhere, yet offset 0 still means the first byte it
        // handed out.
        for (const std::optional<int64_t> leadIn : {std::optional<int64_t>{}, std::optional<int64_t>{300}}) {
            LoopStream stream = Opened(Job(c.p), leadIn);
            const std::vector<char> played = Drain(stream, 30000, 5);
            for (size_t t = 0; t < played.size(); ++t) {
                const int64_t at = stream.InputPositionAt(static_cast<int64_t>(t));
                // This must stop the test before a negative position is turned into a huge index.
                ASSERT_GE(at, 0) << c.what << " byte " << t;
                ASSERT_EQ(input[static_cast<size_t>(at)], played[t]) << c.what << " byte " << t;
            }
        }
    }
}

TEST_F(LoopStreamTest, PlayheadWrapsFromLoopEndToLoopStart) {
    LoopStream stream = Opened(Job({100, 2100, 1000, 5000}));
    const struct {
        int64_t offset, input;
    } cases[] = {{0, 100}, {1999, 2099}, {2000, 1000}, {5999, 4999}, {6000, 1000}, {6000 + 3 * 4000 + 17, 1017}};
    for (const auto& c : cases) EXPECT_EQ(stream.InputPositionAt(c.offset), c.input) << c.offset;

    LoopStream ended = Opened(Job({0, 100, 50, 50}));
    EXPECT_EQ(ended.InputPositionAt(100), 100) << "a stream that ends stays at the end of what it played";
    EXPECT_EQ(ended.InputPositionAt(5000), 100);
}

TEST_F(LoopStreamTest, LeadInStartsThatManyFramesBeforeTheFirstLoopEnd) {
    const struct {
        Positions p;
        int64_t leadInFrames;
        int64_t offset;  // into the extraction's data
    } cases[] = {
        {{100, 2100, 1000, 5000}, 100, 2000 + 4000 - 400},
        {{100, 2100, 1000, 5000}, 1200, 2000 + 4000 - 4800},  // reaches back into the intro
        {{100, 2100, 1000, 5000}, 1000000, 0},                // never before the intro
        {{0, 400, 9000, 12000}, 10, 400 + 1007 - 40},         // the loop the input has
        {{500, 500, 2000, 3000}, 0, 1000},                    // at the wrap itself
    };
    for (const auto& c : cases) {
        const ExtractJob job = Job(c.p);
        const std::vector<char> expected = Extracted(job);
        LoopStream stream = Opened(job, c.leadInFrames);
        const std::vector<char> played = Drain(stream, expected.size() - static_cast<size_t>(c.offset), 9);
        EXPECT_EQ(played, Slice(expected, static_cast<size_t>(c.offset), expected.size())) << c.leadInFrames;
    }
}

TEST_F(LoopStreamTest, RefusesWhatTheExtractionRefuses) {
    const struct {
        Positions p;
        Refusal reason;
    } cases[] = {
        {{10, 5, 0, 0}, Refusal::BadIntroRange},
        {{0, 5, 10, 5}, Refusal::BadLoopRange},
    };
    for (const auto& c : cases) {
        auto opened = LoopStream::Open(Job(c.p));
        ASSERT_TRUE(std::holds_alternative<JobRefusal>(opened));
        EXPECT_EQ(std::get<JobRefusal>(opened).Reason, c.reason);
    }
    // The empty ranges pass the range checks, so the refusal comes from opening the file.
    ExtractJob missing = Job({0, 0, 0, 0});
    missing.InputPath = dir / "missing.bin";
    auto opened = LoopStream::Open(missing);
    ASSERT_TRUE(std::holds_alternative<JobRefusal>(opened));
    EXPECT_EQ(std::get<JobRefusal>(opened).Reason, Refusal::InputOpenFailed);
    EXPECT_FALSE(std::get<JobRefusal>(opened).SystemReason.empty());
}
