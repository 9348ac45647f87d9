// The window on the offscreen platform: what it shows, what the user's keys, clicks and
// drops do, and that message boxes and errors reach the user.
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRawFont>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QWheelEvent>
#include <QtTest>

#include "tests/FakePlatform.h"
#include "ui/qt/MainWindow.h"
#include "tests/TestFiles.h"
#include "translations/Translation.h"
#include "ui/qt/QtTranslation.h"
#include "ui/qt/UpDownArrows.h"
#include "ui/qt/ControlTable.h"
#include "ui/TextCatalog.h"

namespace {

// What one message box would have said. The tests hand the window a function that records these
// instead of opening a box, which would block until someone answered it.
struct Shown {
    QMessageBox::Icon icon;
    QString caption;
    QString text;
    QString detail;
};

// A player whose device has gone away: asking for its state fails unexpectedly.
class BrokenPlayer final : public PreviewPlayer {
public:
    PlayerMode Mode() override { throw std::runtime_error("the audio device has gone away"); }
    void Stop() override {}
    void Close() override {}
    void SetFileName(const std::string&) override {}
    bool Open() override { return false; }
    void Play() override {}
};

// Expected texts hold Japanese, so the literals are read as UTF-8 explicitly.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// Every test starts with a new window in the narrow view, an empty message list and an empty
// scratch folder as the current directory. Input goes in as Qt key, mouse, wheel and drop events
// where possible, and the outcome is read from the controls, from the player's recorded calls,
// from the files and from the recorded messages.
class WindowTest : public QObject {
    Q_OBJECT

private:
    std::vector<Shown> shown;
    // Outlives each window that uses it: the windows hold its address, and init() gives it a new
    // value in place, only after cleanup() has destroyed the last window.
    RecordingPlayer player;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<ScratchDir> scratch;

    // May be called again within a test to swap the window for one with another player or
    // language. The new window is built before the old one is destroyed. A failed wait leaves only
    // this helper, not the test that called it.
    void Open(PreviewPlayer* withPlayer) {
        window = std::make_unique<MainWindow>(
            [this](QWidget*, QMessageBox::Icon icon, const QString& caption, const QString& text,
                   const QString& detail) {
                shown.push_back({icon, caption, text, detail});
            },
            withPlayer);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Takes labels, buttons and line edits only: a control that is neither of the first two is
    // read as a line edit. Combo boxes and the arrows need their own cast.
    QString Text(ControlId id) const {
        QWidget* w = window->Control(id);
        if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
        return qobject_cast<QLineEdit*>(w)->text();
    }
    // Replaces an edit's text the way a user does: select all, then type.
    void Type(ControlId id, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(window->Control(id));
        edit->selectAll();
        // Typing an empty text would send no key at all and leave the old text selected but in
        // place, so Delete clears it.
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Delete);
        } else {
            QTest::keyClicks(edit, text);
        }
    }
    // The click is sent to the widget itself, not to a place on the screen, so tests can press
    // Button1 or StartTest without first switching to the wide view.
    void Click(ControlId id) {
        QTest::mouseClick(qobject_cast<QAbstractButton*>(window->Control(id)), Qt::LeftButton);
    }
    // The key is sent to the named control directly, so it arrives there even if that control
    // cannot take the focus, as when the narrow view hides it.
    void Key(ControlId focus, Qt::Key key) {
        window->Control(focus)->setFocus();
        QTest::keyClick(window->Control(focus), key);
    }
    int OuterWidth() const { return window->frameGeometry().width(); }
    std::string Path(const char* name) const { return *scratch / name; }
    // The second result of Drop(): the action the window settled on, or IgnoreAction when it did
    // not accept the drop.
    Qt::DropAction lastDropAction = Qt::IgnoreAction;
    // Sends a drag over the window and drops the files at point; true when the drag was taken.
    bool Drop(QPoint point, const QStringList& paths) {
        // Both events keep only a pointer to this data, so it must live until the drop has been
        // handled.
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : paths) urls.push_back(QUrl::fromLocalFile(p));
        mime.setUrls(urls);
        // Shift held: the file manager proposes a move, but the window only ever copies.
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        // The enter event comes before the drop, as in a real drag, and its answer is what Drop()
        // returns.
        QDragEnterEvent enter(point, offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(window.get(), &enter);
        QDropEvent drop(QPointF(point), offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(window.get(), &drop);
        lastDropAction = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        return enter.isAccepted();
    }

private slots:
    void init() {
        shown.clear();
        // Forgets the calls and the playing state of the test before, which would otherwise show
        // up in the expected call lists.
        player = RecordingPlayer{};
        scratch = std::make_unique<ScratchDir>();
        QDir::setCurrent(QString::fromStdString(scratch->Path().string()));  // a user's own temp.wav lives here
        Open(&player);
    }
    void cleanup() {
        // The window goes while the current directory and the scratch folder still exist, because
        // closing it may still touch files there.
        window.reset();
        // The language is shared by the whole program, and textsFitTheirControls() switches it to
        // English. Without this, later tests would compare Japanese texts with English ones.
        UseLanguage(Language::Japanese);
        // Steps out of the scratch folder before it is removed, so that the process is not left in
        // a directory that no longer exists.
        QDir::setCurrent(QDir::tempPath());
        scratch.reset();
    }

    void startsNarrowWithTheDefaults() {
        QCOMPARE(OuterWidth(), 300);
        // Equal smallest and largest sizes mean that the user cannot resize the window.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(window->windowTitle(), Q("Dravolin"));
        QCOMPARE(Text(ControlId::Button3), Q("手動>>"));
        // The seconds come from byte positions: 44100 samples of 2 channels and 2 bytes are 176400
        // bytes a second. So 4 / 176400 gives 0.00002 and 1000000 / 176400 gives 5.66893.
        QCOMPARE(Text(ControlId::Start_Sec), Q("0.00002sec"));
        QCOMPARE(Text(ControlId::End_Sec), Q("5.66893sec"));
        QCOMPARE(Text(ControlId::LStart_Sec), Q("0.00000sec"));
        QCOMPARE(Text(ControlId::LEnd_Sec), Q("0.00000sec"));
        QCOMPARE(Text(ControlId::Loops), Q("2回ループ"));
        QCOMPARE(Text(ControlId::Start), Q("4"));
        QCOMPARE(Text(ControlId::End), Q("1000000"));
        QCOMPARE(Text(ControlId::FadeTime), Q("20"));
        QCOMPARE(Text(ControlId::SamplePerSec), Q("44100"));
        QCOMPARE(qobject_cast<QComboBox*>(window->Control(ControlId::ComboBox1))->currentText(), Q("ステレオ"));
        QVERIFY(qobject_cast<QCheckBox*>(window->Control(ControlId::FadeCheck))->isChecked());
        QVERIFY(qobject_cast<QCheckBox*>(window->Control(ControlId::EndAtten))->isChecked());
        QVERIFY(window->acceptDrops());
        QVERIFY(window->Form().Values().KeepRunning);
    }

    void tabVisitsTheVisibleControlsInOrder() {
        // Only an active window has a focus widget, and without one the Tab presses below would
        // have no target.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Both lists begin and end with LoadFrom, so the last Tab also checks that the order wraps
        // round.
        const std::vector<ControlId> narrow = {
            ControlId::LoadFrom, ControlId::SaveTo,    ControlId::UpDown1, ControlId::TaskFile,
            ControlId::Button2,  ControlId::Button3,   ControlId::FadeTime, ControlId::FadeCheck,
            ControlId::Button4,  ControlId::EndAtten,  ControlId::LoadFrom,
        };
        const std::vector<ControlId> wide = {
            ControlId::LoadFrom,  ControlId::SaveTo,       ControlId::UpDown1,   ControlId::TaskFile,
            ControlId::Button2,   ControlId::Button3,      ControlId::FadeTime,  ControlId::FadeCheck,
            ControlId::Button4,   ControlId::Button1,      ControlId::Start,     ControlId::End,
            ControlId::LoopStart, ControlId::LoopEnd,      ControlId::SaveToFile, ControlId::LoadFromFile,
            ControlId::ComboBox1, ControlId::SamplePerSec, ControlId::Bit,       ControlId::StartTest,
            ControlId::EndTest,   ControlId::L_StartTest,  ControlId::L_EndTest, ControlId::L_Test,
            ControlId::EndAtten,  ControlId::LoopInfo,     ControlId::Split,     ControlId::WaveButton,
            ControlId::LoadFrom,
        };
        // The narrow order must be checked first: the window opens narrow, and the click on
        // Button3 before the second list makes it wide.
        for (const auto* order : {&narrow, &wide}) {
            if (order == &wide) Click(ControlId::Button3);
            window->Control(order->front())->setFocus();
            for (size_t i = 1; i < order->size(); ++i) {
                // Each Tab goes to whatever has the focus now, so a wrong step is caught at once
                // and the message gives its place in the list.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QVERIFY2(QApplication::focusWidget() == window->Control((*order)[i]), std::to_string(i).c_str());
            }
        }
    }

    void theNarrowViewShowsNothingOfTheManualSide() {
        // The same controls are checked before and after the switch, so a control that is simply
        // never shown cannot pass the first half.
        for (const ControlId id : {ControlId::Label8, ControlId::Start, ControlId::L_Test, ControlId::Label14}) {
            QVERIFY(!window->Control(id)->isVisible());
        }
        QVERIFY(window->Control(ControlId::Button3)->isVisible());
        Click(ControlId::Button3);
        for (const ControlId id : {ControlId::Label8, ControlId::Start, ControlId::L_Test, ControlId::Label14}) {
            QVERIFY(window->Control(id)->isVisible());
        }
    }

    void everyControlSaysWhatItTakesAndTheWindowHasItsIcon() {
        for (const ControlPlace& place : kFocusControls) {
            QVERIFY2(!window->Control(place.Id)->toolTip().isEmpty(), std::to_string(static_cast<int>(place.Id)).c_str());
        }
        // The tip for the end position has to mention -1, a value the user could not guess from
        // the field.
        QVERIFY(window->Control(ControlId::End)->toolTip().contains(Q("-1")));
        QVERIFY(!window->windowIcon().isNull());
        // An icon can be non-null although its picture fails to load, so a pixmap is asked for as
        // well.
        QVERIFY(!window->windowIcon().pixmap(32, 32).isNull());
    }

    void pathActionsFillTheEditsThroughTheUsersRoad() {
        std::vector<PathKind> asked;
        window.reset();
        window = std::make_unique<MainWindow>(
            [this](QWidget*, QMessageBox::Icon icon, const QString& caption, const QString& text, const QString& detail) {
                shown.push_back({icon, caption, text, detail});
            },
            &player,
            [&](QWidget*, PathKind kind, const QString&) {
                asked.push_back(kind);
                return kind == PathKind::Folder ? Q("/music") : Q("/music/a.bin");
            });
        window->BrowseAction(ControlId::LoadFrom)->trigger();
        // One answer ends up differently in each field. A folder gains its closing slash,
        // LoadFromFile keeps only the name, TaskFile keeps the whole path, and the place chosen
        // for SaveToFile fills SaveTo with its folder.
        QCOMPARE(Text(ControlId::LoadFrom), Q("/music/"));
        window->BrowseAction(ControlId::LoadFromFile)->trigger();
        QCOMPARE(Text(ControlId::LoadFromFile), Q("a.bin"));
        window->BrowseAction(ControlId::TaskFile)->trigger();
        QCOMPARE(Text(ControlId::TaskFile), Q("/music/a.bin"));
        window->BrowseAction(ControlId::SaveToFile)->trigger();
        QCOMPARE(Text(ControlId::SaveTo), Q("/music/"));
        QVERIFY((asked == std::vector<PathKind>{PathKind::Folder, PathKind::OpenFile, PathKind::OpenFile,
                                                PathKind::SaveFile}));
        // A field that holds no path has no browse action, and the lookup says so with null.
        QVERIFY(window->BrowseAction(ControlId::Start) == nullptr);
    }

    void folderLoopsWriteATaskFileFromAWorkerIntoTheField() {
        ScratchDir dir;
        const QString music = QString::fromStdString(dir / "music");
        std::filesystem::create_directory(dir / "music");
        WriteBytes(dir / "music/a.bin", PatternBytes(100000));
        std::vector<PathKind> asked;
        window.reset();
        window = std::make_unique<MainWindow>(
            [this](QWidget*, QMessageBox::Icon icon, const QString& caption, const QString& text, const QString& detail) {
                shown.push_back({icon, caption, text, detail});
            },
            &player,
            [&](QWidget*, PathKind kind, const QString& current) {
                asked.push_back(kind);
                // Choosing the folder and then accepting the offered save place is what leads to
                // loops.txt inside that same folder.
                return kind == PathKind::Folder ? music : current;  // the place offered to save in
            });
        // The leading colons reach the text catalogue; plain Text here would mean the helper of
        // this class, which takes a ControlId.
        QCOMPARE(window->FolderLoopsAction()->text(), QString::fromStdString(::Text(TextId::FindFolderLoops)));
        window->FolderLoopsAction()->trigger();
        // trigger() has already returned while the search is still going, which shows that the
        // window's thread does not wait for it.
        QVERIFY(window->FolderLoops().Running());  // the search goes on while the window answers
        // Events must run for the worker's result to reach the field. The limit is two minutes
        // because the search can take long on a slow machine; a quick one ends the wait early.
        QTRY_COMPARE_WITH_TIMEOUT(Text(ControlId::TaskFile), music + Q("/loops.txt"), 120000);
        QVERIFY((asked == std::vector<PathKind>{PathKind::Folder, PathKind::SaveFile}));
        QCOMPARE(Text(ControlId::LoadFrom), music + Q("/"));
        const std::string task = ReadText(dir / "music/loops.txt");
        QVERIFY(task.starts_with("44100Hz\t16bit\tstereo"));
        QVERIFY(task.find("\"a.bin\"") != std::string::npos);
        QVERIFY(shown.empty());
    }

    void theLoopCountAnswersTheWheel() {
        auto* arrows = window->Control(ControlId::UpDown1);
        // An angle of 120 is one notch of a usual wheel. Two notches up take the count from its
        // default of 2 to 4.
        QWheelEvent up(QPointF(5, 5), arrows->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(arrows, &up);
        QApplication::sendEvent(arrows, &up);
        QCOMPARE(Text(ControlId::Loops), Q("4回ループ"));
        // Half a notch down changes nothing yet, but it is remembered: sent twice, -60 and -60
        // make one full notch, and the count goes from 4 to 3.
        QWheelEvent half(QPointF(5, 5), arrows->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -60), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(arrows, &half);
        QCOMPARE(Text(ControlId::Loops), Q("4回ループ"));
        QApplication::sendEvent(arrows, &half);
        QCOMPARE(Text(ControlId::Loops), Q("3回ループ"));
    }

    void focusReturnsToTheButtonThatStartedTheJobAndEnterStillRunsTheTaskFile() {
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        Click(ControlId::Button3);
        WriteBytes(Path("in.raw"), PatternBytes(1000));
        Type(ControlId::LoadFrom, QString::fromStdString(scratch->Path().string()));
        Type(ControlId::LoadFromFile, "in.raw");
        window->Control(ControlId::L_StartTest)->setFocus();
        QTest::keyClick(window->Control(ControlId::L_StartTest), Qt::Key_Space);
        QCOMPARE(player.calls.back(), std::string("Play"));
        QCOMPARE(QApplication::focusWidget(), window->Control(ControlId::L_StartTest));
        // Counts the previews started so far, so that the Enter press below can be shown to have
        // started none.
        const auto plays = [&] { return std::count(player.calls.begin(), player.calls.end(), "Play"); };
        const auto played = plays();
        QTest::keyClick(window->Control(ControlId::L_StartTest), Qt::Key_Return);
        QCOMPARE(plays(), played);  // the test did not run again
        QCOMPARE(shown.size(), size_t{1});
        // No task file was typed, so this message is the sign that Enter went to the task file and
        // not to the focused button.
        QCOMPARE(shown[0].text, Q("タスクファイルのオープンに失敗"));
    }

    void viewSwitchChangesWidthAndCaption() {
        Click(ControlId::Button3);
        QCOMPARE(OuterWidth(), 790);
        QCOMPARE(Text(ControlId::Button3), Q("<<自動"));
        Click(ControlId::Button3);
        QCOMPARE(OuterWidth(), 300);
        QCOMPARE(Text(ControlId::Button3), Q("手動>>"));
    }

    void enterRunsTheTaskFileFromAnyControl_data() {
        // The control's id travels through the data table as an int, and QFETCH must name that
        // same type; the test casts it back.
        QTest::addColumn<int>("focus");
        QTest::newRow("an edit") << static_cast<int>(ControlId::LoadFrom);
        QTest::newRow("the view switch") << static_cast<int>(ControlId::Button3);
        QTest::newRow("the exit button") << static_cast<int>(ControlId::Button4);
        QTest::newRow("a check box") << static_cast<int>(ControlId::FadeCheck);
    }
    void enterRunsTheTaskFileFromAnyControl() {
        QFETCH(int, focus);
        Key(static_cast<ControlId>(focus), Qt::Key_Return);  // the task file is empty, so it cannot be opened
        QCOMPARE(shown.size(), size_t{1});
        QCOMPARE(shown[0].text, Q("タスクファイルのオープンに失敗"));
        QCOMPARE(shown[0].icon, QMessageBox::NoIcon);
        QCOMPARE(OuterWidth(), 300);  // no button pressed itself
        // For the exit button's row this is the check that matters: had Enter pressed the focused
        // button, the window would have closed.
        QVERIFY(window->isVisible());
    }

    void spacePressesTheFocusedButton() {
        Key(ControlId::Button3, Qt::Key_Space);
        QCOMPARE(OuterWidth(), 790);
        QVERIFY(shown.empty());
    }

    void escapeActsAsTheExitButton() {
        // The relative name lands in the scratch folder, which init() made the current directory.
        // This file plays the part of one the user keeps there, apart from the window's own
        // preview.
        WriteBytes("temp.wav", PatternBytes(10));
        Key(ControlId::Start, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QVERIFY(!window->Form().Values().KeepRunning);
        QVERIFY(!window->acceptDrops());
        QVERIFY2(QFile::exists("temp.wav"), "a file of the user's is never deleted");
    }

    void closeBoxRunsFormCloseAndRemovesThePreview() {
        WriteBytes(Path("in.raw"), PatternBytes(10000));
        Type(ControlId::LoadFrom, QString::fromStdString(scratch->Path().string() + "/"));
        Type(ControlId::LoadFromFile, "in.raw");
        Click(ControlId::StartTest);
        // The player was told the preview's full path, which is how the test learns where the
        // window put it.
        const QString preview = QString::fromStdString(player.fileName);
        QVERIFY(QFile::exists(preview));
        window->close();
        QVERIFY(!QFile::exists(preview));
        QVERIFY(!window->acceptDrops());
        QVERIFY2(!window->Form().Values().KeepRunning, "closing stops a running job as the exit button does");
    }

    void upDownStaysWithinItsBounds() {
        auto* arrows = qobject_cast<UpDownArrows*>(window->Control(ControlId::UpDown1));
        // One click more than the default of 2 needs: 2, 1, 0 and then 0 again.
        for (int i = 0; i < 3; ++i) QTest::mouseClick(arrows->DownArrow(), Qt::LeftButton);
        QCOMPARE(Text(ControlId::Loops), Q("0回ループ"));
        QCOMPARE(window->Form().Values().LoopCount(), 0);

        window->Form().Values().SetLoopCount(99);  // the system's write shows nothing by itself
        QCOMPARE(Text(ControlId::Loops), Q("0回ループ"));
        // The clicks go on from the 99 set above, not from the 0 still shown: the first gives 100
        // and the second stays at that upper bound.
        for (int i = 0; i < 2; ++i) QTest::mouseClick(arrows->UpArrow(), Qt::LeftButton);
        QCOMPARE(Text(ControlId::Loops), Q("100回ループ"));
        QCOMPARE(window->Form().Values().LoopCount(), 100);

        arrows->setFocus();
        QTest::keyClick(arrows, Qt::Key_Down);
        QCOMPARE(Text(ControlId::Loops), Q("99回ループ"));
    }

    void secondsLabelFollowsTypedPosition_data() {
        QTest::addColumn<QString>("bits");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("label");
        // At the default 44100 Hz in stereo, 16 bits make 176400 bytes a second, so 176400 is one
        // second and 8.82e4, or 88200, is half of one. An empty field counts as position 0.
        QTest::newRow("one second") << "16" << "176400" << "1.00000sec";
        QTest::newRow("fraction and exponent") << "16" << "8.82e4" << "0.50000sec";
        QTest::newRow("empty") << "16" << "" << "0.00000sec";
        QTest::newRow("negative") << "16" << "-1" << "???sec";
        // At 7 bits the rate comes out as zero bytes a second, so there is nothing to divide by
        // and the label shows question marks.
        QTest::newRow("zero bytes per second") << "7" << "1000" << "???sec";
    }
    void secondsLabelFollowsTypedPosition() {
        QFETCH(QString, bits);
        QFETCH(QString, position);
        QFETCH(QString, label);
        // The sample size is typed before the position, so that it already holds when the label is
        // worked out from the position.
        Type(ControlId::Bit, bits);
        Type(ControlId::LoopStart, position);
        QCOMPARE(Text(ControlId::LStart_Sec), label);
    }

    void aSecondsValueTooLongForItsLabelLosesItsMiddle() {
        Click(ControlId::Button3);
        Type(ControlId::SamplePerSec, "1");
        Type(ControlId::Bit, "8");
        window->Form().Values().ChooseChannel(1);  // one byte a second
        // The largest 32-bit position. At one byte a second it is also the number of seconds,
        // which makes the label as long as it can get this way.
        Type(ControlId::Start, "2147483647");
        auto* label = qobject_cast<QLabel*>(window->Control(ControlId::Start_Sec));
        const QString whole = Q("2147483647.00000sec");
        QVERIFY(label->fontMetrics().horizontalAdvance(whole) > label->width());  // else this shows nothing
        // Both ends of the text stay readable, the leading digits and the unit; only the middle is
        // left out.
        QVERIFY2(label->text().startsWith(Q("21")) && label->text().endsWith(Q("sec")), qPrintable(label->text()));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
        QVERIFY(label->toolTip().startsWith(whole));
        Type(ControlId::Start, "1");
        QCOMPARE(label->text(), Q("1.00000sec"));
        // Once the value fits again, the tooltip must drop the long number, or it would go on
        // showing a stale one.
        QVERIFY(!label->toolTip().contains(whole));
    }

    void aPathFieldShowsTheEndOfItsNameAndTheWholeInItsTooltip() {
        Click(ControlId::Button3);
        const QString name = Q("a rather long name of the music data of a game.bin");
        window->Form().PathChosen(ControlId::LoadFromFile, "/music/" + name.toStdString());
        auto* edit = qobject_cast<QLineEdit*>(window->Control(ControlId::LoadFromFile));
        QCOMPARE(edit->text(), name);
        QCOMPARE(edit->cursorPosition(), name.size());  // the line edit shows the cursor: the name's end
        QVERIFY(edit->toolTip().startsWith(name));
        // The name is put in front of the field's usual tip and does not replace it.
        QVERIFY(edit->toolTip().endsWith(Q(::Text(TextId::TipLoadFromFile).c_str())));
    }

    void qtsOwnDialogsSpeakJapanese() {
        // A translator takes itself out of the application when it is destroyed, so this one works
        // only for the length of this test.
        QTranslator translator;
        QVERIFY(InstallQtJapanese(translator));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), Q("開く"));
    }

    void captureWritesTheTypedJob() {
        const std::vector<char> input = PatternBytes(5000);
        WriteBytes(Path("in.raw"), input);
        Type(ControlId::LoadFrom, QString::fromStdString(scratch->Path().string()));
        Type(ControlId::LoadFromFile, "in.raw");
        Type(ControlId::SaveTo, QString::fromStdString(scratch->Path().string()));
        Type(ControlId::SaveToFile, "out.wav");
        Type(ControlId::Start, "0");
        Type(ControlId::End, "1000");
        Type(ControlId::LoopStart, "1000");
        Type(ControlId::LoopEnd, "3000");
        // Fading is on by default. It is switched off here because it would alter samples, and the
        // output is compared byte by byte below.
        QTest::mouseClick(window->Control(ControlId::FadeCheck), Qt::LeftButton);
        Click(ControlId::Button1);

        QVERIFY(shown.empty());
        const std::vector<char> out = ReadBytes(Path("out.wav"));
        // A 44-byte header, the 1000 bytes from start to end, then the 2000 bytes of the loop from
        // 1000 to 3000 twice, as the default count is 2: 5044 bytes in all.
        QCOMPARE(out.size(), size_t{44 + 1000 + 2 * 2000});
        // Output offsets are shifted by the header: input 0 to 1000 lies at 44 to 1044, and the
        // two loop passes follow at 1044 and 3044.
        QVERIFY(Slice(out, 44, 1044) == Slice(input, 0, 1000));
        QVERIFY(Slice(out, 1044, 3044) == Slice(input, 1000, 3000));
        QVERIFY(Slice(out, 3044, 5044) == Slice(input, 1000, 3000));
        // The capture completed both folders with the separator, and the edits show it.
        QCOMPARE(Text(ControlId::SaveTo), QString::fromStdString(scratch->Path().string() + "/"));
        QCOMPARE(window->windowTitle(), Q("Dravolin"));
        // The current directory is where a stray working file would show up.
        QVERIFY(!QFile::exists("temp.wav"));
    }

    void testButtonsPreviewAndReleaseThePlayingOne() {
        WriteBytes(Path("in.raw"), PatternBytes(10000));
        Type(ControlId::LoadFrom, QString::fromStdString(scratch->Path().string() + "/"));
        Type(ControlId::LoadFromFile, "in.raw");
        Type(ControlId::SamplePerSec, "100");  // five seconds are 2000 bytes
        Click(ControlId::StartTest);
        const std::string preview = player.fileName;
        QVERIFY(preview.ends_with("/temp.wav"));
        // 100 samples a second at 4 bytes each are 400 bytes a second, so five seconds take 2000
        // of the 10000 input bytes.
        QCOMPARE(ReadBytes(preview).size(), size_t{44 + 2000});
        // The player's mode is asked first. Nothing is playing yet, so neither Stop nor Close
        // follows.
        const std::vector<std::string> first = {"Mode", "FileName=" + preview, "Open", "Play"};
        QVERIFY(player.calls == first);

        player.calls.clear();  // the preview is still playing
        Click(ControlId::EndTest);
        // The second preview reuses the same file name, so the player has to stop and close the
        // file before it is written anew and opened again.
        const std::vector<std::string> second = {"Mode", "Stop", "Close", "FileName=" + preview, "Open", "Play"};
        QVERIFY(player.calls == second);

        player.calls.clear();
        Type(ControlId::SaveToFile, "out.wav");
        Click(ControlId::Button1);  // a capture releases the preview and plays nothing
        const std::vector<std::string> capture = {"Mode", "Stop", "Close"};
        QVERIFY(player.calls == capture);
        QVERIFY(shown.empty());
        // Whatever a job does to the buttons while it runs, they must be usable once it is over.
        for (ControlId id : {ControlId::Button1, ControlId::StartTest, ControlId::L_Test}) {
            QVERIFY(window->Control(id)->isEnabled());
        }
    }

    void missingOutputFolderIsRefusedWithAMessage() {
        Type(ControlId::SaveTo, QString::fromStdString(Path("missing")));
        Type(ControlId::SaveToFile, "out.wav");
        Click(ControlId::Button1);
        QCOMPARE(shown.size(), size_t{1});
        QCOMPARE(shown[0].icon, QMessageBox::NoIcon);
        QCOMPARE(shown[0].caption, Q("エラー"));
        QCOMPARE(shown[0].text, Q("出力フォルダが見つかりません"));
        // The folder is completed with its slash even though the job is then refused.
        QCOMPARE(Text(ControlId::SaveTo), QString::fromStdString(Path("missing") + "/"));
    }

    void messageBoxIsModalWithOnlyOk() {
        // The starting values differ from the expected ones, so the checks at the end fail if the
        // timer's function never saw a box.
        QMessageBox::Icon icon = QMessageBox::Critical;
        QMessageBox::StandardButtons buttons;
        QString caption, text, detail;
        bool modal = false;
        // Set up before the call because ModalMessageBox() returns only after the box is answered.
        // The timer fires in the box's own event loop, reads it and presses OK to let the call
        // return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            modal = box->isModal();
            icon = box->icon();
            buttons = box->standardButtons();
            caption = box->windowTitle();
            text = box->text();
            detail = box->informativeText();
            box->button(QMessageBox::Ok)->click();
        });
        MainWindow::ModalMessageBox(window.get(), QMessageBox::NoIcon, Q("エラー"), Q("出力フォルダが見つかりません"),
                                    Q("/music/out/"));
        QVERIFY(modal);
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(caption, Q("エラー"));
        QCOMPARE(text, Q("出力フォルダが見つかりません"));
        QCOMPARE(detail, Q("/music/out/"));
    }

    void errorEscapingAHandlerIsShownAndTheWindowGoesOn() {
        BrokenPlayer broken;
        // Replaces the window that init() made, which was using the healthy player.
        Open(&broken);
        Click(ControlId::StartTest);
        QCOMPARE(shown.size(), size_t{1});
        // An unexpected error carries the critical icon, while refusals such as a missing output
        // folder carry none.
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(shown[0].text, Q("the audio device has gone away"));
        Click(ControlId::Button3);
        QCOMPARE(OuterWidth(), 790);
        window.reset();  // before the player it uses goes
    }

    void exitButtonStopsARunningExtraction() {
        const int32_t size = 1 << 20;
        WriteBytes(Path("in.raw"), PatternBytes(size));
        // The folder fields stay empty here, and the file fields take whole paths instead.
        Type(ControlId::LoadFromFile, QString::fromStdString(Path("in.raw")));
        Type(ControlId::SaveToFile, QString::fromStdString(Path("out.wav")));
        Type(ControlId::Start, "0");
        Type(ControlId::End, QString::number(size));
        QString titleWhileRunning;
        // Runs at the extraction's first progress point, as a click would.
        QTimer::singleShot(0, [&] {
            titleWhileRunning = window->windowTitle();
            Click(ControlId::Button4);
        });
        Click(ControlId::Button1);
        // The title was read inside the timer's function, so it also proves that the function ran
        // during the extraction. Had it run before or after, this text would not be there.
        QVERIFY(titleWhileRunning.startsWith(Q("変換中... ")));
        QVERIFY(!window->isVisible());
        // A full run would write at least the 1048576 bytes asked for, plus a header, so anything
        // smaller means that the exit button cut it short.
        QVERIFY(ReadBytes(Path("out.wav")).size() < static_cast<size_t>(size));
    }

    void everyTextIsDrawnInAJapaneseFont() {
        const QFont font = window->Control(ControlId::Label3)->font();
        const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::Japanese);
        // Without a Japanese font on the machine the glyph checks would mean nothing, so the test
        // fails here with the reason.
        QVERIFY2(raw.isValid(), "no Japanese font installed");
        // These texts appear only in other states of the window, such as the wide view, so the
        // walk over the controls below would miss them.
        QStringList texts = {Q("<<自動"), Q("100回ループ"), Q("???sec"), Q("モノラル")};
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (auto* label = qobject_cast<QLabel*>(child)) texts << label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(child)) texts << button->text();
        }
        for (const QString& t : texts) {
            // Goes by whole code points, since a character outside the basic plane takes two units
            // in a QString.
            for (const char32_t c : t.toUcs4()) {
                QVERIFY2(raw.supportsCharacter(c), qPrintable(raw.familyName() + ": " + t));
            }
        }
    }

    void textsFitTheirControls_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("Japanese") << int(Language::Japanese);
        QTest::newRow("English") << int(Language::English);
    }
    void textsFitTheirControls() {
        QFETCH(int, language);
        // The language is chosen before the window is built again, because the one from init()
        // already has its Japanese captions.
        UseLanguage(static_cast<Language>(language));
        Open(&player);
        Click(ControlId::Button3);  // the wider caption of Button3
        // 100 is the highest count and gives the loop label its longest text.
        window->Form().Values().ClickLoopCount(100);
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (qobject_cast<QPushButton*>(child) || qobject_cast<QCheckBox*>(child)) {
                const QString t = qobject_cast<QAbstractButton*>(child)->text();
                // Text does not get the full width: 20 pixels of a check box and 6 of a push
                // button are kept back for what is drawn around it.
                const int room = qobject_cast<QCheckBox*>(child) ? child->width() - 20 : child->width() - 6;
                QVERIFY2(child->fontMetrics().horizontalAdvance(t) <= room, qPrintable(t));
            } else if (auto* label = qobject_cast<QLabel*>(child)) {
                // A label's size hint already includes its margins, so it is compared with the
                // full width.
                QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
            }
        }
    }

    void dropFillsTheEditUnderThePoint_data() {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("text");
        QTest::newRow("on the input folder") << false << QPoint(100, 60) << int(ControlId::LoadFrom) << "/data/in/";
        QTest::newRow("on the output folder") << false << QPoint(100, 110) << int(ControlId::SaveTo) << "/data/in/";
        // The task file edit takes the path as it was dropped, while the two folder edits add a
        // closing slash.
        QTest::newRow("on the task file") << true << QPoint(10, 160) << int(ControlId::TaskFile) << "/data/in";
        // None is the id of none of the three edits, so this row demands that all of them stay
        // empty, although the drop itself is taken.
        QTest::newRow("over the manual fields") << true << QPoint(320, 60) << int(ControlId::None) << "";
    }
    void dropFillsTheEditUnderThePoint() {
        QFETCH(bool, wide);
        QFETCH(QPoint, point);
        QFETCH(int, edit);
        QFETCH(QString, text);
        if (wide) Click(ControlId::Button3);
        // Two paths are dropped, and only the first may turn up in an edit.
        QVERIFY(Drop(point, {Q("/data/in"), Q("/data/second")}));
        QCOMPARE(lastDropAction, Qt::CopyAction);
        for (ControlId id : {ControlId::LoadFrom, ControlId::SaveTo, ControlId::TaskFile}) {
            // The other edits are checked too, so that a drop filling more than its target is
            // noticed.
            QCOMPARE(Text(id), int(id) == edit ? text : QString());
        }
    }

    void dropAfterCloseChangesNothing() {
        window->close();
        // A closed window refuses the drag itself, and the field must stay empty although a drop
        // event is sent after the refusal.
        QVERIFY(!Drop(QPoint(100, 60), {Q("/data/in")}));
        QCOMPARE(Text(ControlId::LoadFrom), QString());
    }
};

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
