// The seam editor's window on the offscreen platform, beside the main window: how it opens,
// that it stays in step with the main window both ways, its keys, its redraws and its sound
// commands (heard for real in SoundTest).
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "tests/FakePlatform.h"
#include "ui/FormReading.h"
#include "ui/qt/MainWindow.h"
#include "tests/analysis/MusicGenerator.h"
#include "ui/qt/SeamEditorWindow.h"
#include "tests/TestFiles.h"
#include "ui/TextCatalog.h"
#include "ui/qt/WaveDrawing.h"
#include "ui/qt/WaveView.h"
#include "ui/qt/WindowPlacement.h"

namespace {

constexpr int64_t kRate = 44100;
constexpr int64_t kFrameBytes = 4;  // 16-bit stereo
// 176400 bytes. It is a whole number of frames, so positions given in whole seconds need no
// snapping.
constexpr int64_t kSecond = kRate * kFrameBytes;

// A player that plays nothing and remembers what it was asked.
class RecordingLoopPlayer final : public LoopPlayer {
public:
    int plays = 0;
    int64_t startByte = -1;  // the input byte the last stream started from
    AudioFormat format;
    State state = State::Stopped;
    // An input byte, set by the tests to stand in for a device that moves on.
    std::optional<int64_t> playhead;
    bool failing = false;  // Play throws, as a sound device that has gone away may

    void Play(LoopStream stream, const AudioFormat& f) override {
        // Thrown before anything is recorded, so a failed attempt leaves plays, startByte and
        // state as they were.
        if (failing) throw std::runtime_error("the sound device has gone away");
        ++plays;
        // Asks the stream which input byte its first output byte comes from, which shows where
        // playback was told to begin without rendering any sound.
        startByte = stream.InputPositionAt(0);
        format = f;
        state = State::Playing;
    }
    void Stop() override { state = State::Stopped; }
    State CurrentState() const override { return state; }
    // Once stopped, the player reports no position even if a test has left one set.
    std::optional<int64_t> Playhead() const override { return state == State::Playing ? playhead : std::nullopt; }
};

// Seeded noise, so that no two stretches of the input look alike.
std::vector<char> Noise(size_t size, uint32_t seed) {
    std::vector<char> bytes(size);
    std::mt19937 random(seed);
    // One draw for each byte, cut to its low eight bits. The same seed gives the same bytes on any
    // platform, as mt19937's sequence is fixed by the standard.
    for (char& b : bytes) b = static_cast<char>(random());
    return bytes;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// True when column x of the widget's picture holds a pixel of colour.
bool ColumnHolds(QWidget* widget, int x, const QColor& colour) {
    // grab() paints the widget at once, so the picture is current even if no paint event has been
    // handled yet. The column is used as an image column directly, which needs a device pixel
    // ratio of 1, and the match is exact, so the colour must be drawn without blending.
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixelColor(x, y) == colour) return true;
    }
    return false;
}

}  // namespace

// Qt Test calls init before and cleanup after each test slot, and again for each row of a _data
// table, so each run has its own directory and main window. The tests act through real widgets and
// then compare three views of the same state: the main window's edits, the editor's labels and the
// presenter behind them.
class EditorTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScratchDir> scratch;
    std::vector<QString> shown;
    RecordingPlayer preview;
    RecordingLoopPlayer loop;
    // Holds pointers to preview and loop, so it is declared after them and destroyed before them.
    std::unique_ptr<MainWindow> window;

    FormValues& Values() { return window->Form().Values(); }
    SeamEditorWindow* Editor() { return window->Editor(); }
    const SeamEditor& Presenter() { return window->Editor()->Editor(); }
    // The control must really be a line edit: for another type the cast gives null and the call
    // crashes the test.
    QString EditText(ControlId id) { return qobject_cast<QLineEdit*>(window->Control(id))->text(); }
    QString LabelText(ControlId id) { return qobject_cast<QLabel*>(window->Control(id))->text(); }
    void Click(ControlId id) { QTest::mouseClick(window->Control(id), Qt::LeftButton); }
    // Replaces a main window edit's text as a user does.
    void Type(ControlId id, const QString& text) {
        // The first key replaces the selection and the rest are appended, so the window sees each
        // prefix on the way. Typing "8000" passes through 8, 80 and 800, and its handlers must
        // cope with those.
        auto* edit = qobject_cast<QLineEdit*>(window->Control(id));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Keys go to the editor window itself, so they test its own key handling whichever child
        // has the focus.
        QTest::keyClick(Editor(), static_cast<Qt::Key>(key), modifiers);
    }
    // A failed QVERIFY returns from this helper only, and the test that called it runs on. Waiting
    // for exposure also turns the event loop, so work posted while opening can start.
    void OpenEditor() {
        Click(ControlId::WaveButton);
        QVERIFY(Editor() != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(Editor()));
    }
    // The progress bar is hidden once the peaks are ready, so its disappearance marks the end of
    // the build. The macro polls while running the event loop.
    void WaitForPeaks() { QTRY_VERIFY(!Editor()->Progress()->isVisible()); }
    // Goes from frame to byte through the input's layout, so an input must be open. The result
    // lies on a frame boundary even when the edit's text does not.
    int64_t MarkerByte(SeamMarker marker) { return Presenter().Input().Layout->ByteOf(Presenter().MarkerFrame(marker)); }

private slots:
    void init() {
        scratch = std::make_unique<ScratchDir>();
        // Eight seconds of 16-bit stereo, or 352800 frames; the tests' end positions are reckoned
        // from this length.
        WriteBytes(*scratch / "music.raw", Noise(8 * kSecond, 1));
        shown.clear();
        // The test object lives through all tests, so what the last one recorded is cleared here.
        // Assigning in place keeps the addresses that the new window is given below.
        preview = RecordingPlayer{};
        loop = RecordingLoopPlayer{};
        // The callback collects message texts in place of a modal box, which would block the run
        // waiting for a click.
        window = std::make_unique<MainWindow>(
            [this](QWidget*, QMessageBox::Icon, const QString&, const QString& text, const QString&) { shown.push_back(text); },
            &preview, MainWindow::StandardPathDialog, &loop);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        Click(ControlId::Button3);  // the manual side, where the button is
        Type(ControlId::LoadFrom, Q(scratch->Path().string() + "/"));
        Type(ControlId::LoadFromFile, "music.raw");
        // The intro is seconds 0 to 2 and the loop 3 to 7. The gap between them and the second
        // left after the loop keep the four markers apart and clear of the input's end.
        Type(ControlId::Start, "0");
        Type(ControlId::End, QString::number(2 * kSecond));
        Type(ControlId::LoopStart, QString::number(3 * kSecond));
        Type(ControlId::LoopEnd, QString::number(7 * kSecond));
    }
    void cleanup() {
        // The window goes before the directory, as its input file lies in there.
        window.reset();
        scratch.reset();
    }

    void theButtonOpensOneEditorAndASecondPressRaisesIt() {
        // Pins the button's place in the fixed layout; a shift of one pixel fails.
        QCOMPARE(window->Control(ControlId::WaveButton)->geometry(), QRect(320, 136, 89, 25));
        QVERIFY(Editor() == nullptr);
        OpenEditor();
        SeamEditorWindow* first = Editor();
        QVERIFY(first->isWindow());
        QVERIFY(!first->isModal());
        QCOMPARE(first->windowTitle(), Q(Text(TextId::EditorTitle, {*scratch / "music.raw"})));
        QCOMPARE(Presenter().Input().Path, *scratch / "music.raw");
        QCOMPARE(Presenter().Input().Format, Values().Format);
        QCOMPARE(Presenter().Frames(), 8 * kRate);

        window->activateWindow();
        Click(ControlId::WaveButton);
        // Comparing pointers shows that the same window was raised, not an equal new one.
        QCOMPARE(Editor(), first);
        // Closing hides the editor without destroying it, which is why the pointer stays usable
        // and the next press shows the same object.
        first->close();
        QVERIFY(!first->isVisible());
        Click(ControlId::WaveButton);
        QCOMPARE(Editor(), first);
        QVERIFY(first->isVisible());
        const QWidgetList windows = QApplication::topLevelWidgets();
        // Counts the hidden top-level windows too, so a second editor left behind unseen would be
        // found.
        QCOMPARE(std::count_if(windows.begin(), windows.end(),
                               [](QWidget* w) { return qobject_cast<SeamEditorWindow*>(w) != nullptr; }),
                 1);
        // The reopened editor must still follow the main window: byte 1000 at 4 bytes a frame is
        // frame 250.
        Type(ControlId::LoopStart, "1000");
        QCOMPARE(Presenter().MarkerFrame(SeamMarker::LoopStart), 250);
    }

    void draggingAMarkerWritesTheMainWindowsEditAndItsSecondsLabelFollows() {
        OpenEditor();
        WaveView* zoomed = Editor()->Zoomed();
        const FrameView& view = Presenter().Zoomed();
        QCOMPARE(view.Pixels(), zoomed->width());
        const int from = view.PixelOf(Presenter().MarkerFrame(SeamMarker::LoopEnd));
        const int to = from - 100;
        const int y = zoomed->height() / 2;
        // Pressed two pixels beside the marker, so the grab has to allow some distance from the
        // line.
        QTest::mousePress(zoomed, Qt::LeftButton, {}, QPoint(from + 2, y));
        // Built by hand so that it says the left button is held, which is what makes it a drag and
        // not a hover.
        QMouseEvent move(QEvent::MouseMove, QPointF(to, y), zoomed->mapToGlobal(QPointF(to, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zoomed, &move);
        QTest::mouseRelease(zoomed, Qt::LeftButton, {}, QPoint(to, y));

        // The marker lands on the frame under the pointer. The two pixels by which the press
        // missed it are not carried along, or the value would differ from FrameAt(to).
        const QString bytes = QString::number(view.FrameAt(to) * kFrameBytes);
        QCOMPARE(Presenter().Selected(), SeamMarker::LoopEnd);
        QCOMPARE(EditText(ControlId::LoopEnd), bytes);
        QCOMPARE(LabelText(ControlId::LEnd_Sec), Q(SecondsLabel(bytes.toStdString(), kSecond)));
        QCOMPARE(Editor()->Position(SeamMarker::LoopEnd, SeamEditorWindow::Unit::Bytes)->text(), bytes);
        QCOMPARE(Editor()->Position(SeamMarker::LoopEnd, SeamEditorWindow::Unit::Frames)->text(),
                 QString::number(view.FrameAt(to)));
        QCOMPARE(Editor()->Position(SeamMarker::LoopEnd, SeamEditorWindow::Unit::Seconds)->text(),
                 LabelText(ControlId::LEnd_Sec));
        // Both halves are needed: the marker's colour must appear in the new column and be gone
        // from the old one.
        QVERIFY(ColumnHolds(zoomed, to, MarkerColor(SeamMarker::LoopEnd)));
        QVERIFY(!ColumnHolds(zoomed, from, MarkerColor(SeamMarker::LoopEnd)));
    }

    void typingAPositionMovesItsMarker_data() {
        QTest::addColumn<int>("edit");
        QTest::addColumn<int>("marker");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("frame");
        QTest::newRow("intro start") << int(ControlId::Start) << int(SeamMarker::IntroStart) << "4000" << qint64{1000};
        // 176403 / 4 is 44100.75, which is cut down to frame 44100 and not rounded up.
        QTest::newRow("loop start inside a frame")
            << int(ControlId::LoopStart) << int(SeamMarker::LoopStart) << "176403" << qint64{kRate};
        // -1 stands for the end of the input, here 8 * 44100 = 352800 frames.
        QTest::newRow("loop end at the input's end") << int(ControlId::LoopEnd) << int(SeamMarker::LoopEnd) << "-1"
                                                     << qint64{8 * kRate};
    }
    void typingAPositionMovesItsMarker() {
        QFETCH(int, edit);
        QFETCH(int, marker);
        QFETCH(QString, typed);
        QFETCH(qint64, frame);
        OpenEditor();
        const auto m = static_cast<SeamMarker>(marker);
        Type(static_cast<ControlId>(edit), typed);
        QCOMPARE(Presenter().MarkerFrame(m), frame);
        // The edit keeps what was typed. Writing the snapped value back, such as 176400 for
        // 176403, would change the text under the user's hands.
        QCOMPARE(EditText(static_cast<ControlId>(edit)), typed);
        QCOMPARE(Editor()->Position(m, SeamEditorWindow::Unit::Frames)->text(), QString::number(frame));
        // A marker at the input's very end can map to the column just past the last one, so it is
        // looked for in the last column that exists.
        const int x = std::min(Presenter().Zoomed().PixelOf(frame), Editor()->Zoomed()->width() - 1);
        QVERIFY(ColumnHolds(Editor()->Zoomed(), x, MarkerColor(m)));
        QVERIFY(ColumnHolds(Editor()->Overview(), std::min(Editor()->Overview()->Shown().PixelOf(frame),
                                                           Editor()->Overview()->width() - 1),
                            MarkerColor(m)));
    }

    void arrowsNudgeAndControlZUndoesAndRedoes() {
        OpenEditor();
        Key(Qt::Key_Right);
        QCOMPARE(EditText(ControlId::LoopStart), QString::number(3 * kSecond));  // nothing selected yet
        // Radio buttons are found in the order they were made, so this index relies on that order
        // matching the SeamMarker values.
        QTest::mouseClick(Editor()->findChildren<QRadioButton*>().at(int(SeamMarker::LoopStart)), Qt::LeftButton);
        QCOMPARE(Presenter().Selected(), SeamMarker::LoopStart);
        const int64_t start = 3 * kRate;
        // The rows build on one another. The four nudges give +1, +1001, +1000 and 0, each an undo
        // step of its own; two undos then lead back to +1000 and +1001, and a redo forward to
        // +1000. Shift makes a step of 1000 frames, and both Ctrl+Shift+Z and Ctrl+Y redo.
        const struct {
            int key;
            Qt::KeyboardModifiers modifiers;
            int64_t frame;
        } steps[] = {
            {Qt::Key_Right, Qt::NoModifier, start + 1},
            {Qt::Key_Right, Qt::ShiftModifier, start + 1001},
            {Qt::Key_Left, Qt::NoModifier, start + 1000},
            {Qt::Key_Left, Qt::ShiftModifier, start},
            {Qt::Key_Z, Qt::ControlModifier, start + 1000},
            {Qt::Key_Z, Qt::ControlModifier, start + 1001},
            {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, start + 1000},
            {Qt::Key_Z, Qt::NoModifier, start + 1000},  // a plain Z is no command
            {Qt::Key_Z, Qt::ControlModifier, start + 1001},
            {Qt::Key_Y, Qt::ControlModifier, start + 1000},
        };
        for (const auto& step : steps) {
            Key(step.key, step.modifiers);
            QCOMPARE(Presenter().MarkerFrame(SeamMarker::LoopStart), step.frame);
            // Checked after each step, so undo and redo must write to the main window just as
            // nudges do.
            QCOMPARE(EditText(ControlId::LoopStart), QString::number(step.frame * kFrameBytes));
        }
        QCOMPARE(LabelText(ControlId::LStart_Sec), Q(SecondsLabel(EditText(ControlId::LoopStart).toStdString(), kSecond)));
    }

    void aPositionTypedInTheMainWindowIsUndoneInTheEditor() {
        OpenEditor();
        const QString before = EditText(ControlId::LoopEnd);
        // 1058402 bytes is two bytes into frame 264600.
        const QString typed = QString::number(6 * kSecond + 2);  // inside a frame
        Type(ControlId::LoopEnd, typed);
        QCOMPARE(Presenter().MarkerFrame(SeamMarker::LoopEnd), 6 * kRate);
        // The number was typed key by key, yet one undo brings back the old one, so the keystrokes
        // of an entry count as a single step.
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(EditText(ControlId::LoopEnd), before);
        QCOMPARE(MarkerByte(SeamMarker::LoopEnd), before.toLongLong());
        Key(Qt::Key_Y, Qt::ControlModifier);
        // Redo restores the two odd bytes as well. The history must therefore hold the byte typed;
        // the marker's frame alone would give back 1058400.
        QCOMPARE(EditText(ControlId::LoopEnd), typed);
    }

    void aNewFileOrFormatRestartsThePeaksAndRedraws_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("bits") << "bits";
        QTest::newRow("channels") << "channels";
        QTest::newRow("file") << "file";
    }
    void aNewFileOrFormatRestartsThePeaksAndRedraws() {
        QFETCH(QString, what);
        // Large enough that its pyramid takes a while, so that the progress shows.
        WriteBytes(*scratch / "large.raw", Noise(size_t{64} << 20, 2));
        Type(ControlId::LoadFromFile, "large.raw");
        OpenEditor();
        // The first build must be over, or the progress bar seen further down could still belong
        // to it.
        WaitForPeaks();
        // A copy, since the presenter's own input is about to change.
        const EditorInput before = Presenter().Input();
        const QImage picture = Editor()->Zoomed()->grab().toImage();
        if (what == "bits") Type(ControlId::Bit, "8");
        if (what == "channels") {
            auto* combo = qobject_cast<QComboBox*>(window->Control(ControlId::ComboBox1));
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_Down);
        }
        if (what == "file") {
            WriteBytes(*scratch / "other.raw", Noise(size_t{48} << 20, 3));
            // The name arrives letter by letter, so the editor passes through names with no file
            // behind them before the last letter makes it whole.
            Type(ControlId::LoadFromFile, "other.raw");
        }
        QVERIFY(Presenter().Input() != before);
        // Checked before waiting: the old peaks must be gone at once, as drawing them under the
        // new layout would show the wrong samples.
        QCOMPARE(Presenter().Peaks()->Layout(), *Presenter().Input().Layout);  // a pyramid of the new input
        QVERIFY(Editor()->Progress()->isVisible());
        QCOMPARE(Presenter().Input().Format, Values().Format);
        QCOMPARE(Editor()->windowTitle(), Q(Text(TextId::EditorTitle, {Presenter().Input().Path})));
        WaitForPeaks();
        QCOMPARE(Presenter().Peaks()->CurrentStage(), PeakPyramid::Stage::Complete);
        // The input's bytes have been read differently or replaced, so an unchanged picture would
        // mean that the view was not redrawn.
        QVERIFY(Editor()->Zoomed()->grab().toImage() != picture);
    }

    void theEventLoopKeepsTurningWhileALargeInputBuilds() {
        // 256 MiB, so that the build is likely to outlast several 10 ms ticks.
        WriteBytes(*scratch / "large.raw", Noise(size_t{256} << 20, 4));
        Type(ControlId::LoadFromFile, "large.raw");
        // How long it waits is the window benchmark's to measure; here, that it turns at all.
        int ticksWhileBuilding = 0;
        std::vector<int> progress;
        QTimer ticker;
        ticker.setInterval(10);
        // Ticks count only between the editor's opening and the end of the build. The first test
        // matters because the timer starts before there is an editor, and the locals captured by
        // reference are declared before the timer and so outlive it.
        connect(&ticker, &QTimer::timeout, [&] {
            if (Editor() == nullptr || Presenter().Peaks()->CurrentStage() == PeakPyramid::Stage::Complete) return;
            ++ticksWhileBuilding;
            progress.push_back(Editor()->Progress()->value());
            Editor()->Zoomed()->update();  // drawing the sampled picture is part of the work
        });
        // Started before the editor opens, because OpenEditor runs the event loop itself and part
        // of the build may pass in there.
        ticker.start();
        OpenEditor();
        QTRY_VERIFY_WITH_TIMEOUT(Presenter().Peaks()->CurrentStage() == PeakPyramid::Stage::Complete, 60000);
        ticker.stop();
        QVERIFY2(ticksWhileBuilding > 0, "timers fire while the peaks build");
        // Equal neighbours are allowed: progress may stand still between two ticks but must not go
        // back.
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        QTRY_VERIFY(!Editor()->Progress()->isVisible());  // at the window's next poll
    }

    void spaceAndEscPlayAndStop() {
        OpenEditor();
        Key(Qt::Key_Space);
        QCOMPARE(loop.plays, 1);
        QCOMPARE(loop.startByte, 0);  // the intro's start
        QCOMPARE(loop.format, Values().Format);
        QCOMPARE(Editor()->PlayButton()->text(), Q(Text(TextId::StopButton)));
        // Given as an input byte; the presenter must report it as a frame, 5 * 44100 = 220500.
        loop.playhead = 5 * kSecond;
        // The editor learns the position by asking the player from time to time, so the test waits
        // for it.
        QTRY_COMPARE(Presenter().PlayheadFrame(), std::optional<int64_t>(5 * kRate));
        const int x = Presenter().Zoomed().PixelOf(5 * kRate);
        QTRY_VERIFY(ColumnHolds(Editor()->Zoomed(), x, WaveColors::kPlayhead));
        Key(Qt::Key_Space);
        QCOMPARE(loop.state, LoopPlayer::State::Stopped);
        // Compared at once, with no waiting: Space must clear the playhead itself and not leave
        // that to the next poll.
        QCOMPARE(Presenter().PlayheadFrame(), std::nullopt);
        QCOMPARE(Editor()->PlayButton()->text(), Q(Text(TextId::PlayButton)));

        QTest::mouseClick(Editor()->LeadInButton(), Qt::LeftButton);
        QCOMPARE(loop.plays, 2);
        // The loop ends at second 7, so a lead-in of three seconds starts at second 4, byte
        // 705600.
        QCOMPARE(loop.startByte, 4 * kSecond);  // three seconds before the loop end
        Key(Qt::Key_Escape);
        QCOMPARE(loop.state, LoopPlayer::State::Stopped);
        QVERIFY2(Editor()->isVisible(), "Esc stops the sound first");
        Key(Qt::Key_Escape);
        QVERIFY2(!Editor()->isVisible(), "and closes the window when nothing plays");
        QVERIFY(window->isVisible());
    }

    void whatAnEditorHandlerThrowsIsShownAndTheEditorStaysUsable() {
        OpenEditor();
        loop.failing = true;
        QTest::mouseClick(Editor()->PlayButton(), Qt::LeftButton);  // a slot
        Key(Qt::Key_Space);                                          // the key handler
        // Two equal messages, one for each route. An exception let out of either handler would
        // pass into Qt's event loop, which does not support that.
        QCOMPARE(shown, (std::vector<QString>{"the sound device has gone away", "the sound device has gone away"}));
        QVERIFY(Editor()->isVisible());

        loop.failing = false;
        Key(Qt::Key_Space);
        // The refused attempts were not counted, so this is the first real start. It also shows
        // that Space starts again, so the editor did not take the failed attempts for a sound that
        // is playing.
        QCOMPARE(loop.plays, 1);
        QTest::mouseClick(Editor()->findChildren<QRadioButton*>().at(int(SeamMarker::LoopStart)), Qt::LeftButton);
        Key(Qt::Key_Right);
        QCOMPARE(Presenter().MarkerFrame(SeamMarker::LoopStart), 3 * kRate + 1);
        QCOMPARE(shown.size(), size_t{2});
    }

    void theSoundStopsForJobsANewFileAndClosing_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("capture") << "capture";
        QTest::newRow("test button") << "test";
        QTest::newRow("task run") << "task";
        QTest::newRow("new file") << "file";
        QTest::newRow("closing the editor") << "close";
        QTest::newRow("closing the main window") << "exit";
    }
    void theSoundStopsForJobsANewFileAndClosing() {
        QFETCH(QString, what);
        OpenEditor();
        QTest::mouseClick(Editor()->PlayButton(), Qt::LeftButton);
        QCOMPARE(loop.state, LoopPlayer::State::Playing);
        if (what == "capture") {
            // The capture needs a target to write to; the other cases do without one.
            Type(ControlId::SaveTo, Q(scratch->Path().string()));
            Type(ControlId::SaveToFile, "out.wav");
            Click(ControlId::Button1);
        }
        if (what == "test") Click(ControlId::StartTest);
        if (what == "task") Click(ControlId::Button2);
        // The change of name is enough to stop the sound, although no such file exists.
        if (what == "file") Type(ControlId::LoadFromFile, "missing.raw");
        if (what == "close") Editor()->close();
        if (what == "exit") window->close();
        // The player must have stopped by the time the action returns. The button's caption may
        // follow at the next poll, which is why the line after this one waits.
        QCOMPARE(loop.state, LoopPlayer::State::Stopped);
        QTRY_COMPARE(Editor()->PlayButton()->text(), Q(Text(TextId::PlayButton)));
    }

    void whatCannotPlaySaysWhy() {
        OpenEditor();
        // The intro now starts at byte 176400 and ends at byte 100, so it runs backwards and the
        // stream cannot be made.
        Type(ControlId::Start, QString::number(kSecond));
        Type(ControlId::End, "100");
        Key(Qt::Key_Space);
        QCOMPARE(loop.plays, 0);
        // The message is nested: the reason is worded first and then set into the general
        // sentence.
        QCOMPARE(Editor()->Status()->text(),
                 Q(Text(TextId::CannotPlay, {Text(TextId::IntroBackwards, {std::to_string(kSecond), "100"})})));

        Type(ControlId::End, QString::number(2 * kSecond));
        Key(Qt::Key_Space);
        QCOMPARE(loop.plays, 1);
        // A successful start wipes the earlier refusal.
        QVERIFY(Editor()->Status()->text().isEmpty());
        // Set after Play has returned, as when a device fails later on. No call reports it, so the
        // editor has to notice the state when it polls.
        loop.state = LoopPlayer::State::Failed;  // the sound system refused it
        QTRY_COMPARE(Editor()->Status()->text(), Q(Text(TextId::CannotPlay, {Text(TextId::SoundOutputFailed)})));
        QCOMPARE(Editor()->PlayButton()->text(), Q(Text(TextId::PlayButton)));
    }

    void theEncodingChoiceReadsTheSamplesAnewAndSetsTheWidth() {
        OpenEditor();
        // Sends the signal a user's choice would send, with the encoding's index in kAllEncodings,
        // so the list's order must match that array. Emitting it does not move the box's own
        // selection, so the text checked afterwards has to be set by the editor.
        const auto choose = [&](SampleEncoding encoding) {
            Editor()->EncodingChoice()->activated(static_cast<int>(
                std::find(kAllEncodings.begin(), kAllEncodings.end(), encoding) - kAllEncodings.begin()));
        };
        choose(SampleEncoding::S16BE);
        // Big-endian has the same width as the default, so the form must hold the encoding itself;
        // the bit count could not tell the two apart.
        QCOMPARE(Values().Encoding(), std::optional(SampleEncoding::S16BE));
        QCOMPARE(Presenter().Input().Layout->Encoding, SampleEncoding::S16BE);
        QCOMPARE(Editor()->EncodingChoice()->currentText(), QString("s16be"));
        choose(SampleEncoding::S24LE);
        QCOMPARE(EditText(ControlId::Bit), QString("24"));
        // Here the form holds no encoding of its own: the width of 24 is enough to lead the layout
        // to s24le.
        QCOMPARE(Values().Encoding(), std::nullopt);
        QCOMPARE(Presenter().Input().Layout->Encoding, SampleEncoding::S24LE);
        Type(ControlId::Bit, "8");
        // It works the other way too: a width typed in the main window moves the editor's choice.
        QCOMPARE(Editor()->EncodingChoice()->currentText(), QString("u8"));
    }

    void theAnalysesRunFromTheirButtonsAndAChosenLoopReachesTheMainWindow() {
        constexpr int32_t kMusicRate = 22050;
        const Piece piece = GeneratePiece({PieceKind::PassesWithFade, 2, kMusicRate, 4});
        WriteBytes(*scratch / "music.raw", EncodePiece(piece, {SampleEncoding::S16LE, 2}));
        // The sample rate must match the generated piece, because the form still holds the
        // default.
        Type(ControlId::SamplePerSec, QString::number(kMusicRate));
        Type(ControlId::End, "0");
        Type(ControlId::LoopStart, "0");
        Type(ControlId::LoopEnd, "0");
        OpenEditor();

        QTest::mouseClick(Editor()->FindLoopsButton(), Qt::LeftButton);
        // Read straight after the click, so the buttons must change when the analysis starts and
        // not when it reports. While one analysis runs, the other cannot be started.
        QVERIFY(Editor()->CancelButton()->isEnabled());
        QVERIFY(!Editor()->DetectButton()->isEnabled());
        QCOMPARE(Editor()->Status()->text(), Q(Text(TextId::Analysing)));
        QTRY_VERIFY_WITH_TIMEOUT(Editor()->LoopList()->count() > 0, 30000);
        QVERIFY(!Editor()->CancelButton()->isEnabled());
        QListWidget* list = Editor()->LoopList();
        // A list draws its rows on the viewport, so the click goes there, at the middle of the
        // row's rectangle.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(EditText(ControlId::LoopEnd).toLongLong(), MarkerByte(SeamMarker::LoopEnd));
        // Taking a loop moves the intro's end to the loop's end as well, so the intro leads
        // straight into the next pass.
        QCOMPARE(EditText(ControlId::End), EditText(ControlId::LoopEnd));
        // Four bytes a frame for the 16-bit stereo piece, so the loop found must have exactly the
        // generated length.
        QCOMPARE(MarkerByte(SeamMarker::LoopEnd) - MarkerByte(SeamMarker::LoopStart), 4 * piece.LoopFrames);
        // Choosing a loop sets several positions, and this one undo must bring the loop end back
        // to 0.
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(EditText(ControlId::LoopEnd), QString("0"));
        // The row is already the selected one, so a handler that waits for the selection to change
        // would miss this click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(EditText(ControlId::LoopEnd).toLongLong(), MarkerByte(SeamMarker::LoopEnd));
        QVERIFY2(EditText(ControlId::LoopEnd) != "0", "the same loop chosen again comes back");

        // The status line's word on the loops goes with them, and comes back with them.
        const QString found = Editor()->Status()->text();
        QVERIFY(!found.isEmpty());
        // The loops were found in 16-bit samples and mean nothing for 8-bit ones, so the list
        // empties.
        Type(ControlId::Bit, "8");
        QCOMPARE(list->count(), 0);
        QVERIFY(Editor()->Status()->text().isEmpty());
        Editor()->close();
        QVERIFY(Editor()->Status()->text().isEmpty());
        // Changed back while the editor is closed. On reopening, the earlier result must return
        // without a new search.
        Type(ControlId::Bit, "16");
        OpenEditor();
        QVERIFY(list->count() > 0);
        QCOMPARE(Editor()->Status()->text(), found);

        // Esc stops an analysis before it stops the sound or closes the window.
        QTest::mouseClick(Editor()->FindLoopsButton(), Qt::LeftButton);
        // One key press ends one thing: the analysis stops, its message goes and the window stays.
        Key(Qt::Key_Escape);
        QVERIFY(Editor()->isVisible());
        QVERIFY(!Editor()->CancelButton()->isEnabled());
        QVERIFY(Editor()->Status()->text().isEmpty());

        WriteBytes(*scratch / "noise.raw", Noise(kSecond, 3));
        Type(ControlId::LoadFromFile, "noise.raw");
        QTest::mouseClick(Editor()->DetectButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(Editor()->Status()->text(), Q(Text(TextId::NoPcmFound)), 30000);
        // Finding nothing must leave the format as it was.
        QCOMPARE(EditText(ControlId::Bit), QString("16"));

        // The exit button stops a running analysis with everything else.
        Type(ControlId::LoadFromFile, "music.raw");
        QTest::mouseClick(Editor()->FindLoopsButton(), Qt::LeftButton);
        QVERIFY(Editor()->CancelButton()->isEnabled());
        Click(ControlId::Button4);
        QVERIFY(!window->isVisible());
        QVERIFY(!Editor()->isVisible());
        // The editor is hidden, not destroyed, so its buttons can still be asked whether the
        // analysis ended.
        QVERIFY(!Editor()->CancelButton()->isEnabled());
    }

    void withoutAnInputTheEditorSaysSo() {
        Type(ControlId::LoadFromFile, "missing.raw");
        OpenEditor();
        QVERIFY(!Presenter().HasInput());
        QVERIFY(!Editor()->Progress()->isVisible());
        // With no layout there is no position to show, so the field is blank and not 0, which
        // would look like a real byte.
        QCOMPARE(Editor()->Position(SeamMarker::LoopEnd, SeamEditorWindow::Unit::Bytes)->text(), QString());
        const QString why = Q(OpenFailedText(SystemReason(ENOENT)));
        QCOMPARE(Editor()->Status()->text(), why);
        Key(Qt::Key_Space);
        QCOMPARE(loop.plays, 0);
        // The reason the file did not open is set into the refusal, so Space explains itself in
        // the same words.
        QCOMPARE(Editor()->Status()->text(), Q(Text(TextId::CannotPlay, {why.toStdString()})));
        QTest::mouseClick(Editor()->DetectButton(), Qt::LeftButton);
        // Detection on a missing file ends with the reason for the failed open, not with the word
        // that no sound was found.
        QTRY_COMPARE_WITH_TIMEOUT(Editor()->Status()->text(), why, 30000);
    }

    void theStatusLineSaysWhyNothingOrOnlyTheIntroPlays_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("loopStart");
        QTest::addColumn<QString>("loopEnd");
        QTest::addColumn<int>("plays");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString refused = Q(Text(TextId::CannotPlay, {Text(TextId::OutputTooLarge)}));
        const QString empty = Q(Text(TextId::EmptyInput));
        // Has something to say before Space is pressed, since an empty file can be told at once;
        // the other two rows start with a blank line.
        QTest::newRow("an empty file") << "empty.raw" << "0" << "0" << 0 << empty
                                       << Q(Text(TextId::CannotPlay, {empty.toStdString()}));
        QTest::newRow("a loop past the end") << "music.raw" << QString::number(9 * kSecond)
                                             << QString::number(10 * kSecond) << 1 << QString()
                                             << Q(Text(TextId::NoLoopToPlay));
        // Nothing plays at all here, unlike the row above, where the intro is heard because only
        // the loop lies past the eighth second.
        QTest::newRow("a loop end a capture refuses") << "music.raw" << "0" << "2000000000" << 0 << QString() << refused;
    }
    void theStatusLineSaysWhyNothingOrOnlyTheIntroPlays() {
        QFETCH(QString, file);
        QFETCH(QString, loopStart);
        QFETCH(QString, loopEnd);
        QFETCH(int, plays);
        QFETCH(QString, before);
        QFETCH(QString, after);
        WriteBytes(*scratch / "empty.raw", {});
        Type(ControlId::SaveToFile, "out.wav");
        Type(ControlId::LoopStart, loopStart);
        Type(ControlId::LoopEnd, loopEnd);
        // The file comes last, so the positions are already in place when it is read.
        Type(ControlId::LoadFromFile, file);
        OpenEditor();
        QCOMPARE(Editor()->Status()->text(), before);
        Key(Qt::Key_Space);
        QCOMPARE(loop.plays, plays);
        QCOMPARE(Editor()->Status()->text(), after);
        Key(Qt::Key_Space);  // stops what plays
        Type(ControlId::LoopStart, QString::number(3 * kSecond));
        Type(ControlId::LoopEnd, QString::number(4 * kSecond));
        // The text goes back to what it was on opening: the file's own trouble remains, while a
        // complaint about the old markers is dropped.
        QCOMPARE(Editor()->Status()->text(), before);  // what it said of the markers before holds no more
    }

    void aMarkerOffItsTypedByteSaysItSnappedToItsFrame() {
        OpenEditor();
        for (const SeamMarker marker : {SeamMarker::IntroStart, SeamMarker::IntroEnd, SeamMarker::LoopStart,
                                        SeamMarker::LoopEnd}) {
            QVERIFY(Editor()->MarkerButton(marker)->toolTip().contains(MarkerName(marker)));
            QVERIFY(!Editor()->SnapNote(marker)->isVisible());
        }
        Type(ControlId::LoopEnd, QString::number(6 * kSecond + 2));
        // The editor shows where the marker really is, 1058400, while the main window keeps the
        // 1058402 typed.
        QCOMPARE(Editor()->Position(SeamMarker::LoopEnd, SeamEditorWindow::Unit::Bytes)->text(),
                 QString::number(6 * kSecond));
        QVERIFY(Editor()->SnapNote(SeamMarker::LoopEnd)->isVisible());
        QCOMPARE(Editor()->SnapNote(SeamMarker::LoopEnd)->text(), Q(Text(TextId::SnappedToFrame)));
        // Four bytes further is exactly one frame, so nothing was snapped and the note must go.
        Type(ControlId::LoopEnd, QString::number(6 * kSecond + 4));
        QVERIFY(!Editor()->SnapNote(SeamMarker::LoopEnd)->isVisible());
    }

    void theEditorGoesBesideTheMainWindow_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("placed");
        // The preferred size. With the main window 790 wide, it fits to the right on a 1920 wide
        // screen, as 790 + 960 = 1750.
        const QSize size(960, 620);
        // The main window at (0, 0), 790 by 297; the editor no smaller than 600 by 400.
        QTest::newRow("right of it") << QRect(0, 0, 1920, 1080) << QRect(QPoint(790, 0), size);
        // To the right 1280 - 790 = 490 pixels are left, less than the minimum of 600. Below, 297
        // + 620 = 917 fits into 1024, so the full size is kept.
        QTest::newRow("below it") << QRect(0, 0, 1280, 1024) << QRect(QPoint(0, 297), size);
        // 917 is more than 800, so the height is cut to 800 - 297 = 503, which is still above the
        // minimum of 400.
        QTest::newRow("shrunk below it") << QRect(0, 0, 1280, 800) << QRect(0, 297, 960, 503);
        // To the right 10 pixels are left and below 303, both under the minimum. The editor then
        // covers the main window, cut down to the screen's 800 by 600.
        QTest::newRow("no room beside it") << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600);
    }
    void theEditorGoesBesideTheMainWindow() {
        QFETCH(QRect, screen);
        QFETCH(QRect, placed);
        QCOMPARE(PlaceBeside(QRect(0, 0, 790, 297), QSize(960, 620), QSize(600, 400), screen), placed);
    }
};

QTEST_MAIN(EditorTest)
#include "EditorTest.moc"
