// Saves pictures of the window in both views, a message box and the seam editor, in Japanese
// and in English, for a person to look at:
//   xvfb-run build/tests/qt/dravolin_snapshots OUTPUT_FOLDER
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "ui/qt/MainWindow.h"
#include "tests/analysis/MusicGenerator.h"
#include "ui/qt/SeamEditorWindow.h"
#include "tests/TestFiles.h"
#include "ui/TextCatalog.h"
#include "translations/Translation.h"
#include "ui/qt/WaveView.h"

namespace {

// Main writes one generated piece into a scratch folder as raw samples, then calls Snap once for
// each language. Snap grabs the main window and a message box, and hands over to SnapEditor, which
// fills in a second window's form to load that file and grabs the seam editor. The raw file, the
// byte positions in the form and the fake playhead all come from Music(), so they agree with each
// other.
constexpr int kRate = 44100;

// Music with a loop, made from a seed.
const Piece& Music() {
    // Generated on the first call and kept, so every caller measures the same piece.
    static const Piece piece = GeneratePiece({PieceKind::PassesWithFade, 1, kRate, 4});
    return piece;
}

// Plays nothing but says it plays at one byte, so that the picture shows a playhead.
class StillPlayer final : public LoopPlayer {
public:
    void Play(LoopStream, const AudioFormat&) override {}
    void Stop() override {}
    State CurrentState() const override { return State::Playing; }
    // In bytes, as 16-bit stereo takes 4 bytes a frame: a loop of 500 frames from frame 1000 gives
    // 4 * 1250 = 5000, its middle.
    std::optional<int64_t> Playhead() const override { return 4 * (Music().LoopStart + Music().LoopFrames / 2); }
};

void SnapEditor(const QDir& folder, const QString& language, const ScratchDir& scratch) {
    // Declared before the window, which holds a pointer to it, so that it is destroyed after the
    // window.
    StillPlayer player;
    MainWindow window(MainWindow::ModalMessageBox, nullptr, MainWindow::StandardPathDialog, &player);
    window.show();
    qobject_cast<QPushButton*>(window.Control(ControlId::Button3))->click();
    FormValues& values = window.Form().Values();
    values.SetText(ControlId::LoadFrom, scratch.Path().string() + "/");
    values.SetText(ControlId::LoadFromFile, "music.raw");
    values.SetText(ControlId::Start, "0");
    const int64_t loopStart = 4 * Music().LoopStart, loopEnd = loopStart + 4 * Music().LoopFrames;
    // The intro ends where the loop starts, so the two are adjacent.
    values.SetText(ControlId::End, std::to_string(loopStart));
    values.SetText(ControlId::LoopStart, std::to_string(loopStart));
    // 4 * 300 + 2 = 1202 bytes late: 300 whole frames and half of another.
    values.SetText(ControlId::LoopEnd, std::to_string(loopEnd + 4 * 300 + 2));  // a little late, inside a frame
    qobject_cast<QPushButton*>(window.Control(ControlId::WaveButton))->click();
    SeamEditorWindow* editor = window.Editor();
    if (!QTest::qWaitForWindowExposed(editor)) return;
    editor->Editor().Peaks()->WaitUntilSettled();
    QTest::qWait(300);
    window.grab().save(folder.filePath(language + QStringLiteral("-main-with-editor.png")));
    editor->FindLoopsButton()->click();
    // On a timeout this macro returns from the function, so the editor's own pictures are then not
    // saved.
    QTRY_VERIFY_WITH_TIMEOUT(editor->CancelButton()->isEnabled() == false, 30000);
    editor->grab().save(folder.filePath(language + QStringLiteral("-editor-whole.png")));
    // Closer, around the loop's end, with the loop end selected.
    WaveView* zoomed = editor->Zoomed();
    const QPoint middle = zoomed->rect().center();
    // 120 is one notch of an ordinary wheel, so this is 14 notches at once.
    QWheelEvent wheel(QPointF(middle), zoomed->mapToGlobal(QPointF(middle)), QPoint(), QPoint(0, 120 * 14), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(zoomed, &wheel);
    const int64_t loopEndFrame = editor->Editor().MarkerFrame(SeamMarker::LoopEnd);
    QTest::mouseClick(editor->Overview(), Qt::LeftButton, {},
                      QPoint(editor->Overview()->Shown().PixelOf(loopEndFrame), editor->Overview()->height() / 2));
    // The pixel is worked out only after the click on the overview, since that click may change
    // which frames the zoomed view shows.
    QTest::mouseClick(zoomed, Qt::LeftButton, {}, QPoint(zoomed->Shown().PixelOf(loopEndFrame), middle.y()));
    editor->PlayButton()->click();
    QTest::qWait(300);
    editor->grab().save(folder.filePath(language + QStringLiteral("-editor-zoomed.png")));
    editor->close();
}

void Snap(const QDir& folder, const QString& language, const ScratchDir& scratch) {
    MainWindow window;
    window.show();
    QTest::qWait(300);
    window.grab().save(folder.filePath(language + QStringLiteral("-automatic.png")));
    qobject_cast<QPushButton*>(window.Control(ControlId::Button3))->click();
    QTest::qWait(300);
    window.grab().save(folder.filePath(language + QStringLiteral("-manual.png")));
    // Set up before the message box opens, because the modal call below returns only once this
    // timer has closed the box.
    QTimer::singleShot(300, [&] {
        QWidget* box = QApplication::activeModalWidget();
        box->grab().save(folder.filePath(language + QStringLiteral("-message.png")));
        box->close();
    });
    window.MessageBox(Text(TextId::OutputFolderMissing), Text(TextId::Error),
                      {.Path = "/home/user/music/out/", .Reason = "No such file or directory"});
    SnapEditor(folder, language, scratch);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Checked after QApplication has removed the options it knows from argc.
    if (argc < 2) return 2;
    QApplication::setFont(MainWindow::DesignedFont());
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    ScratchDir scratch;
    // Two channels of 16 bits give the 4-byte frames that the positions above count on.
    WriteBytes(scratch / "music.raw", EncodePiece(Music(), {SampleEncoding::S16LE, 2}));
    UseLanguage(Language::Japanese);
    Snap(folder, QStringLiteral("ja"), scratch);
    UseLanguage(Language::English);
    Snap(folder, QStringLiteral("en"), scratch);
    return 0;
}
