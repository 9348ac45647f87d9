// Plays a loop through the seam editor's player for a while and records the sound server's
// sink beside it, then reports every gap: a stretch of silence inside what should be one
// unbroken sound. Meant to run on a busy machine (bench/sound.sh starts the load) against a
// private sound server with a null sink called testsink.
//
// Usage: dravolin_sound_bench FOLDER [SECONDS]

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "engine/LoopStream.h"
#include "preview/QtLoopPlayer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kFrameBytes = 4;  // 16-bit stereo
constexpr int kIntroFrames = kRate;
constexpr int kLoopFrames = 3 * kRate;
// A stretch of silence at least this long counts as a gap (1 ms): the sound itself is never 0.
constexpr int64_t kGapFrames = kRate / 1000;

// A sawtooth in each channel that never passes through 0, so that any silent frame is a gap.
void WriteInput(const fs::path& path) {
    std::vector<int16_t> samples;
    for (int frame = 0; frame < kIntroFrames + kLoopFrames; ++frame) {
        samples.push_back(static_cast<int16_t>(1000 + frame * 37 % 12000));
        samples.push_back(static_cast<int16_t>(-1000 - frame * 53 % 12000));
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
}

struct Gaps {
    int count = 0;
    int64_t silentFrames = 0;
    int64_t heardFrames = 0;  // from the first sound to the last
};

Gaps FindGaps(const fs::path& recording) {
    std::ifstream in(recording, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto frames = static_cast<int64_t>(bytes.size()) / kFrameBytes;
    const auto silent = [&](int64_t frame) {
        const char* p = &bytes[static_cast<size_t>(frame * kFrameBytes)];
        return std::all_of(p, p + kFrameBytes, [](char c) { return c == 0; });
    };
    int64_t first = 0, last = frames - 1;
    while (first < frames && silent(first)) ++first;
    while (last > first && silent(last)) --last;
    Gaps gaps;
    gaps.heardFrames = std::max<int64_t>(last - first + 1, 0);
    for (int64_t frame = first; frame <= last;) {
        int64_t run = 0;
        while (frame + run <= last && silent(frame + run)) ++run;
        if (run >= kGapFrames) {
            ++gaps.count;
            gaps.silentFrames += run;
        }
        frame += std::max<int64_t>(run, 1);
    }
    return gaps;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [SECONDS]\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    const int seconds = argc > 2 ? std::stoi(argv[2]) : 60;
    fs::create_directories(folder);
    const fs::path input = folder / "saw.raw", recording = folder / "recording.raw";
    WriteInput(input);

    ExtractJob job;
    job.InputPath = input.string();
    job.Format = {kRate, 2, 2, kRate * kFrameBytes};
    job.IntroEnd = int64_t{kIntroFrames} * kFrameBytes;
    job.LoopStart = job.IntroEnd;
    job.LoopEnd = int64_t{kIntroFrames + kLoopFrames} * kFrameBytes;
    auto stream = LoopStream::Open(job);
    if (!std::holds_alternative<LoopStream>(stream)) {
        std::fprintf(stderr, "the input does not open\n");
        return 1;
    }

    QProcess recorder;
    recorder.setStandardOutputFile(QString::fromStdString(recording.string()));
    recorder.start("parec", {"--device=testsink.monitor", "--format=s16le", "--rate=44100", "--channels=2", "--raw"});
    if (!recorder.waitForStarted()) {
        std::fprintf(stderr, "parec does not start\n");
        return 1;
    }
    QThread::msleep(500);  // the recorder is listening before the sound starts

    QtLoopPlayer player;
    QElapsedTimer clock;
    clock.start();
    player.Play(std::get<LoopStream>(std::move(stream)), job.Format);
    while (!player.Playhead() && clock.elapsed() < 10'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 firstPlayheadMs = clock.elapsed();
    while (clock.elapsed() < firstPlayheadMs + seconds * 1000LL) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const bool stillPlaying = player.CurrentState() == LoopPlayer::State::Playing;
    player.Stop();
    QThread::msleep(500);
    recorder.terminate();
    recorder.waitForFinished();

    const Gaps gaps = FindGaps(recording);
    std::printf("loop playback, %d s asked: heard %.2f s, %d gaps, %.1f ms silent in all; %s\n", seconds,
                static_cast<double>(gaps.heardFrames) / kRate, gaps.count,
                1000.0 * static_cast<double>(gaps.silentFrames) / kRate, stillPlaying ? "playing to the end" : "the player stopped early");
    return gaps.count == 0 && stillPlaying ? 0 : 1;
}
