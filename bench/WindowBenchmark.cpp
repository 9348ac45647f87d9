// Measures how quickly the window answers, as a user feels it (not a test):
//   - start to visible window: the real program started, until its window is mapped;
//   - Esc to exit: the key, until the window has closed and the event loop has returned;
//   - 終了 to exit during a 1 GiB capture: the button, until the event loop has returned;
//   - click to first sound: a test button, until its first sample reaches the sound server.
// Run by bench/window.sh under Xvfb and a private sound server (tests/qt/with-pulse.sh).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "MainWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Report(const char* what, const std::vector<double>& ms) {
    std::printf("%-44s median %8.1f ms   min %8.1f   max %8.1f   (%zu runs)\n", what, Median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), ms.size());
}

void WriteFile(const std::filesystem::path& path, int64_t size) {
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 31 + i / 4093) & 0xFF);
    std::ofstream out(path, std::ios::binary);
    for (int64_t done = 0; done < size; done += static_cast<int64_t>(block.size())) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

QPushButton* ButtonOf(MainWindow& window, ControlId id) { return qobject_cast<QPushButton*>(window.Control(id)); }

void ShowAndWait(MainWindow& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) std::fprintf(stderr, "the window did not show\n");
}

// The real program, until xwininfo finds its window mapped on the display.
double StartToVisible(const QString& program) {
    QProcess dravolin;
    const Clock::time_point start = Clock::now();
    dravolin.start(program, {});
    for (;;) {
        QProcess probe;
        probe.start("xwininfo", {"-name", "Dravolin"});
        probe.waitForFinished();
        if (probe.exitCode() == 0 && probe.readAllStandardOutput().contains("IsViewable")) break;
        if (MsSince(start) > 20000) break;
    }
    const double ms = MsSince(start);
    dravolin.kill();
    dravolin.waitForFinished();
    return ms;
}

double EscToExit() {
    MainWindow window([](auto...) {});
    ShowAndWait(window);
    Clock::time_point start;
    QTimer::singleShot(0, [&] {
        start = Clock::now();
        QTest::keyClick(window.Control(ControlId::Start), Qt::Key_Escape);
    });
    QApplication::exec();
    return MsSince(start);
}

double ExitDuringCapture(const std::filesystem::path& folder) {
    MainWindow window([](auto...) {});
    ShowAndWait(window);
    FormValues& values = window.Form().Values();
    values.SetText(ControlId::LoadFrom, folder.string());
    values.SetText(ControlId::LoadFromFile, "input.bin");
    values.SetText(ControlId::SaveTo, folder.string());
    values.SetText(ControlId::SaveToFile, "output.wav");
    values.SetText(ControlId::Start, "0");
    values.SetText(ControlId::End, std::to_string(int64_t{256} << 20));
    values.SetText(ControlId::LoopStart, "0");
    values.SetText(ControlId::LoopEnd, std::to_string(int64_t{256} << 20));
    values.ClickLoopCount(3);  // 1 GiB of output in all
    Clock::time_point start;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(300, [&] {
            start = Clock::now();
            ButtonOf(window, ControlId::Button4)->click();
        });
        ButtonOf(window, ControlId::Button1)->click();
    });
    QApplication::exec();
    const double ms = MsSince(start);
    std::error_code ec;
    const auto written = std::filesystem::file_size(folder / "output.wav", ec);
    if (ec || written >= (uint64_t{1} << 30)) std::fprintf(stderr, "the capture was not stopped half-way\n");
    std::filesystem::remove(folder / "output.wav", ec);
    return ms;
}

double ClickToFirstSound(const std::filesystem::path& folder) {
    MainWindow window([](auto...) {});
    ShowAndWait(window);
    FormValues& values = window.Form().Values();
    values.SetText(ControlId::LoadFrom, folder.string());
    values.SetText(ControlId::LoadFromFile, "input.bin");
    values.SetText(ControlId::Start, "0");

    QProcess recorder;
    recorder.start("parec", {"--device=testsink.monitor", "--format=s16le", "--rate=44100", "--channels=2", "--raw",
                             "--latency-msec=5"});
    recorder.waitForStarted();
    recorder.waitForReadyRead();
    recorder.readAllStandardOutput();  // silence so far
    const Clock::time_point start = Clock::now();
    ButtonOf(window, ControlId::StartTest)->click();
    double ms = -1;
    while (ms < 0 && MsSince(start) < 10000) {
        recorder.waitForReadyRead(5);
        const QByteArray heard = recorder.readAllStandardOutput();
        if (std::any_of(heard.begin(), heard.end(), [](char c) { return c != 0; })) ms = MsSince(start);
        QApplication::processEvents();
    }
    recorder.kill();
    recorder.waitForFinished();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DRAVOLIN SCRATCH_DIR [ROUNDS]\n", argv[0]);
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]);
    const std::filesystem::path folder = argv[2];
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    std::filesystem::create_directories(folder);
    WriteFile(folder / "input.bin", int64_t{256} << 20);
    QApplication::setQuitOnLastWindowClosed(true);

    std::vector<double> start, esc, exitCapture, sound;
    for (int i = 0; i < rounds; ++i) {
        start.push_back(StartToVisible(program));
        esc.push_back(EscToExit());
        exitCapture.push_back(ExitDuringCapture(folder));
        sound.push_back(ClickToFirstSound(folder));
    }
    std::filesystem::remove_all(folder);
    Report("start to visible window", start);
    Report("Esc to exit", esc);
    Report("終了 to exit during a 1 GiB capture", exitCapture);
    Report("click to first sound (-1: none heard)", sound);
    return 0;
}
