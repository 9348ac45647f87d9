// Measures how quickly the window answers, as a user feels it (not a test):
//   - start to visible window: the real program started, until its window is mapped;
//   - Esc to exit: the key, until the window has closed and the event loop has returned;
//   - 終了 to exit during a 1 GiB capture: the button, until the event loop has returned;
//   - click to first sound: a test button, until its first sample reaches the sound server;
//   - the seam editor: "波形…" until it shows, the longest wait of the event loop while it
//     opens and while the peaks of 256 MiB build (both should stay under 50 ms), the longest
//     repaint of the zoomed view at 1920 × 400 at every zoom (under 8 ms), and Space until the
//     loop's first sample is heard; and how long Esc takes to stop a loop search.
// Run by bench/window.sh under Xvfb and a private sound server (tests/qt/with-pulse.sh).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "ui/qt/MainWindow.h"
#include "ui/qt/SeamEditorWindow.h"
#include "ui/qt/WaveView.h"
#include "ui/qt/WaveView.h"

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

// Runs action, then waits until the sound server's first non-silent sample; -1 when none came
// within 10 s.
double FirstSoundAfter(const std::function<void()>& action) {
    QProcess recorder;
    recorder.start("parec", {"--device=testsink.monitor", "--format=s16le", "--rate=44100", "--channels=2", "--raw",
                             "--latency-msec=5"});
    recorder.waitForStarted();
    recorder.waitForReadyRead();
    recorder.readAllStandardOutput();  // silence so far
    const Clock::time_point start = Clock::now();
    action();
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

void ShowInput(MainWindow& window, const std::filesystem::path& folder) {
    FormValues& values = window.Form().Values();
    values.SetText(ControlId::LoadFrom, folder.string() + "/");
    values.SetText(ControlId::LoadFromFile, "input.bin");
    values.SetText(ControlId::Start, "0");
}

double ClickToFirstSound(const std::filesystem::path& folder) {
    MainWindow window([](auto...) {});
    ShowAndWait(window);
    ShowInput(window, folder);
    return FirstSoundAfter([&] { ButtonOf(window, ControlId::StartTest)->click(); });
}

// Clicks "波形…" and runs the event loop until the editor is on the screen.
SeamEditorWindow* OpenEditor(MainWindow& window) {
    ButtonOf(window, ControlId::Button3)->click();
    ButtonOf(window, ControlId::WaveButton)->click();
    const Clock::time_point start = Clock::now();
    while (!window.Editor()->windowHandle()->isExposed() && MsSince(start) < 10000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return window.Editor();
}

struct EditorOpening {
    double ClickToShown;
    double LongestWaitOpening;   // between ticks of a 10 ms timer
    double LongestWaitBuilding;  // the same while the peak pyramid is built, each tick redrawing
    double LongestRepaint;       // of the zoomed view at 1920 × 400, at every zoom
};

// The longest repaint of the zoomed view made 1920 × 400, from all of the input to closer
// than the pyramid's finest level, where the samples are read.
double LongestRepaint(SeamEditorWindow* editor) {
    WaveView* zoomed = editor->Zoomed();
    zoomed->setFixedSize(1920, 400);
    editor->adjustSize();
    QApplication::processEvents();
    const QPoint middle = zoomed->rect().center();
    double longest = 0;
    for (int zoom = 0; zoom < 8; ++zoom) {
        for (int i = 0; i < 5; ++i) {
            const Clock::time_point start = Clock::now();
            zoomed->repaint();
            longest = std::max(longest, MsSince(start));
        }
        QWheelEvent wheel(QPointF(middle), zoomed->mapToGlobal(QPointF(middle)), QPoint(), QPoint(0, 120 * 10),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(zoomed, &wheel);  // ten notches, nine times closer
    }
    return longest;
}

// The seam editor opened on the input, and its peak pyramid built.
EditorOpening OpenTheEditor(const std::filesystem::path& folder) {
    MainWindow window([](auto...) {});
    ShowAndWait(window);
    ShowInput(window, folder);
    Clock::time_point last = Clock::now();
    double longest = 0;
    QTimer ticker;
    ticker.setInterval(10);
    SeamEditorWindow* editor = nullptr;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, MsSince(last));
        last = Clock::now();
        if (editor != nullptr) editor->Zoomed()->update();
    });
    ticker.start();
    EditorOpening figures{};
    const Clock::time_point click = Clock::now();
    editor = OpenEditor(window);
    figures.ClickToShown = MsSince(click);
    figures.LongestWaitOpening = std::max(longest, MsSince(last));
    longest = 0;
    last = Clock::now();
    const PeakPyramid* peaks = editor->Editor().Peaks();
    while (peaks->CurrentStage() != PeakPyramid::Stage::Complete && peaks->CurrentStage() != PeakPyramid::Stage::Failed) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    figures.LongestWaitBuilding = longest;
    figures.LongestRepaint = LongestRepaint(editor);
    return figures;
}

// Space in the seam editor, until its first sample reaches the sound server.
double SpaceToFirstSound(const std::filesystem::path& folder) {
    MainWindow window([](auto...) {});
    ShowAndWait(window);
    ShowInput(window, folder);
    SeamEditorWindow* editor = OpenEditor(window);
    return FirstSoundAfter([&] { QTest::keyClick(editor, Qt::Key_Space); });
}

// Esc at points through the editor's loop search over ten minutes of sound: the longest the
// window waits for the search to stop.
double EscDuringLoopSearch(const std::filesystem::path& folder) {
    MainWindow window([](auto...) {});
    ShowAndWait(window);
    ShowInput(window, folder);
    SeamEditorWindow* editor = OpenEditor(window);
    double longest = 0;
    for (const int waitMs : {20, 200, 500, 900}) {
        editor->FindLoopsButton()->click();
        QTest::qWait(waitMs);
        const Clock::time_point start = Clock::now();
        QTest::keyClick(editor, Qt::Key_Escape);
        longest = std::max(longest, MsSince(start));
    }
    return longest;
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

    std::vector<double> start, esc, exitCapture, sound, editorShown, editorOpening, editorBuilding, editorRepaint,
        editorSound, editorCancel;
    for (int i = 0; i < rounds; ++i) {
        start.push_back(StartToVisible(program));
        esc.push_back(EscToExit());
        exitCapture.push_back(ExitDuringCapture(folder));
        sound.push_back(ClickToFirstSound(folder));
        const EditorOpening opening = OpenTheEditor(folder);
        editorShown.push_back(opening.ClickToShown);
        editorOpening.push_back(opening.LongestWaitOpening);
        editorBuilding.push_back(opening.LongestWaitBuilding);
        editorRepaint.push_back(opening.LongestRepaint);
        editorSound.push_back(SpaceToFirstSound(folder));
        editorCancel.push_back(EscDuringLoopSearch(folder));
    }
    std::filesystem::remove_all(folder);
    Report("start to visible window", start);
    Report("Esc to exit", esc);
    Report("終了 to exit during a 1 GiB capture", exitCapture);
    Report("click to first sound (-1: none heard)", sound);
    Report("editor: click to shown", editorShown);
    Report("editor: longest event-loop wait, opening", editorOpening);
    Report("editor: longest wait, 256 MiB of peaks", editorBuilding);
    Report("editor: longest repaint at 1920 × 400", editorRepaint);
    Report("editor: Space to first sound (-1: none)", editorSound);
    Report("editor: Esc during a loop search, longest", editorCancel);
    return 0;
}
