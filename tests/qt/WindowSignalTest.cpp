// A stop signal sent to the window: the window closes as its close box closes it, so that a
// running job ends its file properly and the scratch folder goes, and no message box waits
// for an answer nobody is there to give.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QTimer>
#include <QtTest>

#include "tests/FakePlatform.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/StopSignalWatcher.h"
#include "tests/TestFiles.h"

namespace {

// Gives the bare names of one folder's entries, subfolders included but not entered. The iterator
// promises no order, so the tests use only how many names there are.
std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

}  // namespace

// Each test runs against a real window and a real signal raised in the test's own process. The
// watcher catches the signal and its callback closes the window, so a test that raises one must
// let Qt's events run before it looks at the result.
class WindowSignalTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScratchDir> scratch;
    std::vector<QString> shown;
    RecordingPlayer player;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<StopSignalWatcher> watcher;

    std::string Path(const char* name) const { return *scratch / name; }
    void Click(ControlId id) { QTest::mouseClick(qobject_cast<QAbstractButton*>(window->Control(id)), Qt::LeftButton); }

private slots:
    void init() {
        scratch = std::make_unique<ScratchDir>();
        std::filesystem::create_directory(Path("tmp"));
        setenv("TMPDIR", Path("tmp").c_str(), 1);  // where the window's scratch folder goes
        shown.clear();
        window = std::make_unique<MainWindow>(
            [this](QWidget*, QMessageBox::Icon, const QString&, const QString& text, const QString&) {
                shown.push_back(text);
            },
            &player);
        // Built before a test raises anything: with no handler in place, SIGTERM, SIGHUP and
        // SIGINT would each end the whole test program.
        watcher = std::make_unique<StopSignalWatcher>();
        watcher->OnStop([this] { window->CloseForStopSignal(); });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        FormValues& values = window->Form().Values();
        values.SetText(ControlId::LoadFrom, scratch->Path().string() + "/");
        values.SetText(ControlId::SaveTo, scratch->Path().string() + "/");
    }
    void cleanup() {
        // The watcher goes first because its callback reaches into the window, and the folder goes
        // last because the window's own scratch folder lies inside it.
        watcher.reset();
        window.reset();
        unsetenv("TMPDIR");
        scratch.reset();
    }

    void aStopSignalClosesTheWindowAndRemovesItsScratchFolder_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void aStopSignalClosesTheWindowAndRemovesItsScratchFolder() {
        QFETCH(int, signal);
        WriteBytes(Path("in.raw"), PatternBytes(10000));
        window->Form().Values().SetText(ControlId::LoadFromFile, "in.raw");
        Click(ControlId::StartTest);
        QVERIFY(player.fileName.ends_with("/temp.wav"));
        // The one entry is the window's scratch folder, so the empty listing after the signal
        // shows a removal and not a folder that was never made.
        QCOMPARE(Names(Path("tmp")).size(), size_t{1});
        QVERIFY(!watcher->Caught());

        std::raise(signal);
        // Waits with events running, since the window need not be closed yet when raise() returns.
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(watcher->Caught());
        QVERIFY(Names(Path("tmp")).empty());
        QVERIFY(!window->Form().Values().KeepRunning);
    }

    void aStopSignalDuringATaskRunEndsItsFileProperlyAndShowsNothing() {
        // 1048576 bytes, which the first task line asks for whole. A finished a.wav would thus
        // hold 44 + 1048576 = 1048620 bytes, and a smaller file shows that the run was cut short.
        const int32_t size = 1 << 20;
        WriteBytes(Path("in.raw"), PatternBytes(size));
        WriteText(Path("task.txt"), "in.raw a.wav 0 " + std::to_string(size) + " 0 0\nin.raw b.wav 0 10 0 0\n");
        FormValues& values = window->Form().Values();
        values.SetText(ControlId::TaskFile, Path("task.txt"));
        values.SetChecked(ControlId::EndAtten, true);  // "終了しました" would wait for a click
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });  // at the first file's first progress point
        Click(ControlId::Button2);
        QTRY_VERIFY(!window->isVisible());
        QVERIFY2(shown.empty(), shown.empty() ? "" : qPrintable(shown.front()));
        const std::vector<char> file = ReadBytes(Path("a.wav"));
        QVERIFY(file.size() > 44 && file.size() < size_t{44 + size});
        // Offset 40 of the 44-byte WAV header holds the length of the data. It must match what was
        // really written, not the length that was asked for.
        QCOMPARE(U32At(file, 40), static_cast<uint32_t>(file.size() - 44));
        QVERIFY2(!std::filesystem::exists(Path("b.wav")), "the run ended before its next line");
        QCOMPARE(Names(scratch->Path()).size(), size_t{4});  // a.wav, in.raw, task.txt, tmp: no temporary file
    }
};

QTEST_MAIN(WindowSignalTest)
#include "WindowSignalTest.moc"
