#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <variant>
#include <vector>

#include "engine/LoopStream.h"
#include "engine/PcmSamples.h"
#include "preview/PreparedSamples.h"
#include "tests/TestFiles.h"

namespace {

class PreparedSamplesTest : public ::testing::Test {
protected:
    ScratchDir dir;

    void SetUp() override {
        std::mt19937 random(11);
        std::vector<char> input(6000);
        for (char& c : input) c = static_cast<char>(random());
        WriteBytes(dir / "in.bin", input);
    }

    // Stereo at `encoding`: an intro of introFrames, then a loop of loopFrames (0: none).
    LoopStream Open(SampleEncoding encoding, int64_t introFrames, int64_t loopFrames) const {
        const int64_t frame = 2 * SampleBytes(encoding);
        ExtractJob job;
        job.InputPath = dir / "in.bin";
        job.Format = {44100, 2, static_cast<int16_t>(SampleBytes(encoding)), 44100 * static_cast<int32_t>(frame)};
        job.Format.Encoding = encoding;
        job.IntroEnd = introFrames * frame;
        job.LoopStart = job.IntroEnd;
        job.LoopEnd = job.IntroEnd + loopFrames * frame;
        return std::get<LoopStream>(LoopStream::Open(job));
    }

    // What a device would be handed from the stream read directly: count stream bytes.
    std::vector<char> Expected(SampleEncoding encoding, LoopStream stream, size_t streamBytes) const {
        std::vector<char> raw(streamBytes);
        raw.resize(stream.Read(raw.data(), raw.size()));
        const size_t samples = raw.size() / static_cast<size_t>(SampleBytes(encoding));
        std::vector<char> device(samples * static_cast<size_t>(SampleBytes(DeviceEncoding(encoding))));
        ToDeviceEncoding(raw.data(), encoding, samples, device.data());
        return device;
    }
};

// Takes everything the samples hand out, in uneven bites, until maxBytes or the end.
std::vector<char> TakeAll(PreparedSamples& samples, size_t maxBytes) {
    std::vector<char> got;
    std::vector<char> bite(1000);
    size_t turn = 0;
    while (got.size() < maxBytes && !samples.Ended()) {
        const int64_t size = std::min<int64_t>(static_cast<int64_t>(97 + 211 * (turn++ % 5)), static_cast<int64_t>(maxBytes - got.size()));
        const int64_t n = samples.Take(bite.data(), size);
        if (n == 0) std::this_thread::yield();  // the filler has not caught up yet
        got.insert(got.end(), bite.begin(), bite.begin() + n);
    }
    return got;
}

TEST_F(PreparedSamplesTest, HandsOutTheStreamInOrderThroughManyTurnsOfTheRing) {
    for (const SampleEncoding encoding : {SampleEncoding::S16LE, SampleEncoding::S24BE, SampleEncoding::U8}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        const int64_t deviceFrame = 2 * SampleBytes(DeviceEncoding(encoding));
        // A ring of 40 frames against a loop of 150 frames and 20 passes of it.
        PreparedSamples samples(Open(encoding, 90, 150), FrameLayout{0, 2, encoding}, 40, 10);
        const size_t bytes = static_cast<size_t>((90 + 20 * 150) * deviceFrame);
        const std::vector<char> got = TakeAll(samples, bytes);
        const std::vector<char> expected =
            Expected(encoding, Open(encoding, 90, 150), static_cast<size_t>((90 + 20 * 150) * 2 * SampleBytes(encoding)));
        ASSERT_EQ(got.size(), bytes);
        EXPECT_TRUE(got == expected);
        EXPECT_FALSE(samples.Ended());  // a loop never ends
    }
}

TEST_F(PreparedSamplesTest, AStreamWithoutALoopEndsOnceEveryFrameIsTaken) {
    for (const int64_t intro : {int64_t{30}, int64_t{300}}) {  // the end within the first fill, and long after it
        PreparedSamples samples(Open(SampleEncoding::S16LE, intro, 0), FrameLayout{0, 2, SampleEncoding::S16LE}, 64, 64);
        const std::vector<char> got = TakeAll(samples, 1 << 20);
        EXPECT_EQ(got.size(), static_cast<size_t>(intro * 4));
        EXPECT_TRUE(samples.Ended());
        char more[8];
        EXPECT_EQ(samples.Take(more, sizeof more), 0);
    }
}

TEST_F(PreparedSamplesTest, TheHeardByteIsWhatTheSinkStillHoldsBehindWhatItTook) {
    // 100 frames of intro, a loop of 50: 180 frames taken is 30 frames into the second pass.
    PreparedSamples samples(Open(SampleEncoding::S16LE, 100, 50), FrameLayout{0, 2, SampleEncoding::S16LE}, 64, 32);
    std::vector<char> into(180 * 4);
    for (size_t taken = 0; taken < into.size();) {
        const int64_t n = samples.Take(into.data() + taken, static_cast<int64_t>(into.size() - taken));
        if (n == 0) std::this_thread::yield();
        taken += static_cast<size_t>(n);
    }
    EXPECT_EQ(samples.HeardAt(0), (100 + 30) * 4);
    EXPECT_EQ(samples.HeardAt(40 * 4), (100 + 40) * 4);  // 140 frames heard: 40 into the first pass
    EXPECT_EQ(samples.HeardAt(170 * 4), 10 * 4);
    EXPECT_EQ(samples.HeardAt(1000 * 4), 0);  // never before the start
}

}  // namespace
