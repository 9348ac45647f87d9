// Records a private sound server's sink while the program plays on a busy machine, and
// reports every gap: a stretch of silence inside what should be one unbroken sound.
//   - the five test buttons' previews, the first of them right after the window opens: per
//     preview its gaps, the milliseconds of it never heard, and how late its first sound came;
//   - the seam editor's loop player, for SECONDS: its gaps;
//   - closing the window on a server that has stopped answering (SIGSTOP), while a preview
//     plays and after one was pressed: how long until the window is gone, and (timed by
//     bench/sound.sh) until the process has ended.
// Meant to run under load (bench/sound.sh starts it) against a private sound server with a null
// sink called testsink (tests/qt/with-pulse.sh, which names the server in TEST_PULSE_PID).
//
// Usage: dravolin_sound_bench FOLDER [SECONDS]

#include <algorithm>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QtTest>

#include "engine/LoopStream.h"
#include "preview/QtLoopPlayer.h"
#include "preview/QtPreviewPlayer.h"
#include "ui/qt/MainWindow.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kFrameBytes = 4;  // 16-bit stereo
constexpr int kInputFrames = 20 * kRate;
// The loop player's stretch, and the window's markers.
constexpr int kIntroFrames = kRate, kLoopFrames = 3 * kRate;
constexpr int kWindowEnd = 8 * kRate, kWindowLoopStart = 8 * kRate, kWindowLoopEnd = 16 * kRate;
// A stretch of silence at least this long counts as a gap (1 ms): the sound itself is never 0.
constexpr int64_t kGapFrames = kRate / 1000;
constexpr int kWaitLimitMs = 60'000;

// A sawtooth in each channel that never passes through 0, so that any silent frame is a gap.
void WriteInput(const fs::path& path) {
    std::vector<int16_t> samples;
    for (int frame = 0; frame < kInputFrames; ++frame) {
        samples.push_back(static_cast<int16_t>(1000 + frame * 37 % 12000));
        samples.push_back(static_cast<int16_t>(-1000 - frame * 53 % 12000));
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
}

double Ms(int64_t frames) { return 1000.0 * static_cast<double>(frames) / kRate; }

// parec on the null sink's monitor, from construction until Stop: 16-bit stereo at kRate.
class Recorder {
public:
    explicit Recorder(fs::path path) : path_(std::move(path)) {
        process_.setStandardOutputFile(QString::fromStdString(path_.string()));
        process_.start("parec", {"--device=testsink.monitor", "--format=s16le", "--rate=44100", "--channels=2", "--raw",
                                 "--latency-msec=20"});
    }
    bool Started() { return process_.waitForStarted(); }
    // The frames recorded so far: where what plays from now on will be found, give or take
    // the recorder's 20 ms.
    int64_t Frames() const {
        std::error_code ec;
        return static_cast<int64_t>(fs::file_size(path_, ec)) / kFrameBytes;
    }
    std::vector<char> Stop() {
        process_.terminate();
        process_.waitForFinished();
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    fs::path path_;
    QProcess process_;
};

// What was heard of one sound in frames [from, to) of a recording.
struct Hearing {
    int64_t firstSound = -1;  // frame; -1 when all was silence
    int64_t heardFrames = 0;  // from the first sound to the last
    int gaps = 0;
    int64_t silentFrames = 0;  // inside, in gaps
};

Hearing Hear(const std::vector<char>& recording, int64_t from, int64_t to) {
    to = std::min<int64_t>(to, static_cast<int64_t>(recording.size()) / kFrameBytes);
    const auto silent = [&](int64_t frame) {
        const char* p = &recording[static_cast<size_t>(frame * kFrameBytes)];
        return std::all_of(p, p + kFrameBytes, [](char c) { return c == 0; });
    };
    int64_t first = from, last = to - 1;
    while (first < to && silent(first)) ++first;
    while (last > first && silent(last)) --last;
    Hearing hearing;
    if (first >= to) return hearing;
    hearing.firstSound = first;
    hearing.heardFrames = last - first + 1;
    for (int64_t frame = first; frame <= last;) {
        int64_t run = 0;
        while (frame + run <= last && silent(frame + run)) ++run;
        if (run >= kGapFrames) {
            ++hearing.gaps;
            hearing.silentFrames += run;
        }
        frame += std::max<int64_t>(run, 1);
    }
    return hearing;
}

void WaitMs(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Waits while condition holds, up to the limit; false when it still held then.
template <typename Condition>
bool WaitWhile(Condition condition) {
    QElapsedTimer clock;
    clock.start();
    while (condition()) {
        if (clock.elapsed() > kWaitLimitMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The main window over the sawtooth, with its markers set for the five previews.
std::unique_ptr<MainWindow> SawWindow(const fs::path& input) {
    auto window = std::make_unique<MainWindow>(
        [](QWidget*, QMessageBox::Icon, const QString&, const QString& text, const QString& detail) {
            std::fprintf(stderr, "message: %s %s\n", qPrintable(text), qPrintable(detail));
        });
    window->show();
    FormValues& values = window->Form().Values();
    values.SetText(ControlId::LoadFrom, input.parent_path().string() + "/");
    values.SetText(ControlId::LoadFromFile, input.filename().string());
    values.SetText(ControlId::Start, "0");
    values.SetText(ControlId::End, std::to_string(int64_t{kWindowEnd} * kFrameBytes));
    values.SetText(ControlId::LoopStart, std::to_string(int64_t{kWindowLoopStart} * kFrameBytes));
    values.SetText(ControlId::LoopEnd, std::to_string(int64_t{kWindowLoopEnd} * kFrameBytes));
    return window;
}

struct PressedPreview {
    const char* name;
    int64_t clickFrame = 0;
    int64_t endFrame = 0;
    int64_t lengthMs = 0;
    bool playedOut = false;
};

// Presses the test button and waits until its preview has played out.
PressedPreview Press(MainWindow& window, ControlId button, const char* name, Recorder& recorder) {
    PressedPreview pressed{name};
    pressed.clickFrame = recorder.Frames();
    qobject_cast<QPushButton*>(window.Control(button))->click();
    pressed.lengthMs = dynamic_cast<QtPreviewPlayer&>(window.Player()).DurationMs();
    pressed.playedOut = WaitWhile([&] { return window.Player().Mode() == PlayerMode::Playing; });
    WaitMs(500);  // the recorder's own delay, and silence before the next
    pressed.endFrame = recorder.Frames();
    return pressed;
}

// Reports a preview; true when it was heard whole and without a gap.
bool ReportPreview(const std::vector<char>& recording, const PressedPreview& pressed) {
    const Hearing hearing = Hear(recording, pressed.clickFrame, pressed.endFrame);
    const double heardMs = Ms(hearing.heardFrames - hearing.silentFrames);
    const double missingMs = static_cast<double>(pressed.lengthMs) - heardMs;
    std::printf("preview %-14s %5lld ms: %2d gaps (%d pieces), %6.1f ms missing, first sound %6.1f ms after the click%s\n",
                pressed.name, static_cast<long long>(pressed.lengthMs), hearing.gaps, hearing.gaps + 1, missingMs,
                hearing.firstSound < 0 ? -1.0 : Ms(hearing.firstSound - pressed.clickFrame),
                pressed.playedOut ? "" : "; still playing after a minute");
    // A millisecond either way is the length's rounding to whole milliseconds.
    return hearing.gaps == 0 && std::abs(missingMs) <= 1.0 && pressed.playedOut;
}

struct LoopRun {
    int64_t fromFrame = 0;
    int64_t toFrame = 0;
    bool playedToTheEnd = false;
};

// Plays the loop for seconds through the editor's player.
LoopRun PlayLoop(const fs::path& input, int seconds, Recorder& recorder) {
    ExtractJob job;
    job.InputPath = input.string();
    job.Format = {kRate, 2, 2, kRate * kFrameBytes};
    job.IntroEnd = int64_t{kIntroFrames} * kFrameBytes;
    job.LoopStart = job.IntroEnd;
    job.LoopEnd = int64_t{kIntroFrames + kLoopFrames} * kFrameBytes;
    LoopRun run;
    auto stream = LoopStream::Open(job);
    if (!std::holds_alternative<LoopStream>(stream)) return run;
    QtLoopPlayer player;
    run.fromFrame = recorder.Frames();
    QElapsedTimer clock;
    clock.start();
    player.Play(std::get<LoopStream>(std::move(stream)), job.Format);
    WaitWhile([&] { return !player.Playhead(); });
    const qint64 firstPlayheadMs = clock.elapsed();
    WaitWhile([&] { return clock.elapsed() < firstPlayheadMs + seconds * 1000LL; });
    run.playedToTheEnd = player.CurrentState() == LoopPlayer::State::Playing;
    player.Stop();
    WaitMs(500);
    run.toFrame = recorder.Frames();
    return run;
}

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Presses a test button, stops the server (SIGSTOP) while the preview plays, and closes the
// window; then, with the server still stopped, presses one again (the player's thread now
// hangs in the server) and closes. The milliseconds until each window is gone.
std::pair<double, double> CloseOnAStoppedServer(const fs::path& input, pid_t server) {
    std::unique_ptr<MainWindow> window = SawWindow(input);
    qobject_cast<QPushButton*>(window->Control(ControlId::StartTest))->click();
    WaitMs(300);
    kill(server, SIGSTOP);
    WaitMs(20);
    auto start = std::chrono::steady_clock::now();
    window->close();
    window.reset();
    const double stoppedWhilePlaying = MsSince(start);

    window = SawWindow(input);
    qobject_cast<QPushButton*>(window->Control(ControlId::StartTest))->click();
    WaitMs(300);
    start = std::chrono::steady_clock::now();
    window->close();
    window.reset();
    return {stoppedWhilePlaying, MsSince(start)};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [SECONDS]\n", argv[0]);
        return 2;
    }
    const fs::path folder = fs::absolute(argv[1]);
    const int seconds = argc > 2 ? std::stoi(argv[2]) : 60;
    const pid_t server = qEnvironmentVariableIntValue("TEST_PULSE_PID");
    fs::create_directories(folder);
    const fs::path input = folder / "saw.raw";
    WriteInput(input);

    Recorder recorder(folder / "recording.raw");
    if (!recorder.Started()) {
        std::fprintf(stderr, "parec does not start\n");
        return 1;
    }
    QThread::msleep(500);  // the recorder is listening before the sound starts

    std::vector<PressedPreview> previews;
    {
        std::unique_ptr<MainWindow> window = SawWindow(input);
        if (!QTest::qWaitForWindowExposed(window.get())) std::fprintf(stderr, "the window did not show\n");
        const std::pair<ControlId, const char*> buttons[] = {
            {ControlId::StartTest, "first, Start"}, {ControlId::EndTest, "End"},
            {ControlId::L_StartTest, "LoopStart"},  {ControlId::L_EndTest, "LoopEnd"},
            {ControlId::L_Test, "the seam"},        {ControlId::StartTest, "Start again"},
        };
        for (const auto& [button, name] : buttons) previews.push_back(Press(*window, button, name, recorder));
    }
    const LoopRun loop = PlayLoop(input, seconds, recorder);
    const std::vector<char> recording = recorder.Stop();

    bool clean = true;
    for (const PressedPreview& pressed : previews) clean = ReportPreview(recording, pressed) && clean;
    const Hearing looped = Hear(recording, loop.fromFrame, loop.toFrame);
    std::printf("loop playback, %d s asked: heard %.2f s, %d gaps, %.1f ms silent in all; %s\n", seconds,
                Ms(looped.heardFrames) / 1000, looped.gaps, Ms(looped.silentFrames),
                loop.playedToTheEnd ? "playing to the end" : "the player stopped early");
    clean = clean && looped.gaps == 0 && loop.playedToTheEnd;

    if (server > 0) {
        const auto [whilePlaying, afterPressing] = CloseOnAStoppedServer(input, server);
        std::printf("closing, the server stopped while a preview played: window gone after %.1f ms\n", whilePlaying);
        std::printf("closing, a preview pressed on the stopped server: window gone after %.1f ms\n", afterPressing);
    } else {
        std::printf("closing on a stopped server: not measured, TEST_PULSE_PID names no server\n");
    }
    // The process's end, as the program's: bench/sound.sh times it from here.
    std::ofstream(folder / "ending-at") << std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count();
    const int code = clean ? 0 : 1;
    std::fflush(stdout);
    QtLoopPlayer::EndNowIfThreadLeftBehind(code);
    return code;
}
