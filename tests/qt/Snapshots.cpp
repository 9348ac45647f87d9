// Saves pictures of the window in both views, a message box and the seam editor, in Japanese
// and in English, for a person to look at:
//   xvfb-run build/tests/qt/dravolin_snapshots OUTPUT_FOLDER
#include <cmath>
#include <numbers>
#include <random>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "MainWindow.h"
#include "SeamEditorWindow.h"
#include "TestFiles.h"
#include "TextCatalog.h"
#include "Translation.h"
#include "WaveView.h"

namespace {

constexpr int kRate = 44100;

// Twenty seconds of 16-bit stereo that looks like music: a chord that changes every half
// second and fades between changes, with a drum's noise burst on every beat. Seeded.
std::vector<char> MusicLike() {
    constexpr int kSeconds = 20;
    std::vector<char> bytes(static_cast<size_t>(kRate) * kSeconds * 4);
    std::mt19937 random(2024);
    std::normal_distribution<double> noise(0, 1);
    constexpr double kNotes[] = {220.0, 261.6, 329.6, 392.0, 293.7, 349.2};
    for (int i = 0; i < kRate * kSeconds; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const int beat = i / (kRate / 2);
        const double intoBeat = t - beat * 0.5;
        const double root = kNotes[beat % 6];
        double left = 0, right = 0;
        for (const double ratio : {1.0, 1.25, 1.5}) {
            left += std::sin(2 * std::numbers::pi * root * ratio * t);
            right += std::sin(2 * std::numbers::pi * root * ratio * t + ratio);
        }
        const double envelope = 0.25 * std::exp(-3 * intoBeat);
        const double drum = beat % 2 == 0 ? 0.5 * std::exp(-40 * intoBeat) * noise(random) : 0;
        for (const auto& [channel, value] : {std::pair{0, left * envelope + drum}, std::pair{1, right * envelope + drum}}) {
            const auto sample = static_cast<int16_t>(std::clamp(value, -1.0, 1.0) * 32000);
            bytes[static_cast<size_t>(i) * 4 + channel * 2] = static_cast<char>(sample & 0xFF);
            bytes[static_cast<size_t>(i) * 4 + channel * 2 + 1] = static_cast<char>((sample >> 8) & 0xFF);
        }
    }
    return bytes;
}

// Plays nothing but says it plays at one byte, so that the picture shows a playhead.
class StillPlayer final : public LoopPlayer {
public:
    void Play(LoopStream, const AudioFormat&, std::optional<SampleEncoding>) override {}
    void Stop() override {}
    State CurrentState() const override { return State::Playing; }
    std::optional<int64_t> Playhead() const override { return int64_t{kRate} * 4 * 13; }
};

void SnapEditor(const QDir& folder, const QString& language, const ScratchDir& scratch) {
    StillPlayer player;
    MainWindow window(MainWindow::ModalMessageBox, nullptr, MainWindow::StandardPathDialog, &player);
    window.show();
    qobject_cast<QPushButton*>(window.Control(ControlId::Button3))->click();
    FormValues& values = window.Form().Values();
    values.SetText(ControlId::LoadFrom, scratch.Path().string() + "/");
    values.SetText(ControlId::LoadFromFile, "music.raw");
    values.SetText(ControlId::Start, "0");
    values.SetText(ControlId::End, std::to_string(kRate * 4 * 5));
    values.SetText(ControlId::LoopStart, std::to_string(kRate * 4 * 5));
    values.SetText(ControlId::LoopEnd, std::to_string(kRate * 4 * 15 + 4 * 300));  // a little late
    qobject_cast<QPushButton*>(window.Control(ControlId::WaveButton))->click();
    SeamEditorWindow* editor = window.Editor();
    if (!QTest::qWaitForWindowExposed(editor)) return;
    editor->Editor().Peaks()->WaitUntilSettled();
    QTest::qWait(300);
    window.grab().save(folder.filePath(language + QStringLiteral("-main-with-editor.png")));
    editor->grab().save(folder.filePath(language + QStringLiteral("-editor-whole.png")));
    // Closer, around the loop's end, with the loop end selected.
    WaveView* zoomed = editor->Zoomed();
    const QPoint middle = zoomed->rect().center();
    QWheelEvent wheel(QPointF(middle), zoomed->mapToGlobal(QPointF(middle)), QPoint(), QPoint(0, 120 * 14), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(zoomed, &wheel);
    const int64_t loopEnd = editor->Editor().MarkerFrame(SeamMarker::LoopEnd);
    QTest::mouseClick(editor->Overview(), Qt::LeftButton, {},
                      QPoint(editor->Overview()->Shown().PixelOf(loopEnd), editor->Overview()->height() / 2));
    QTest::mouseClick(zoomed, Qt::LeftButton, {}, QPoint(zoomed->Shown().PixelOf(loopEnd), middle.y()));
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
    if (argc < 2) return 2;
    QApplication::setFont(MainWindow::DesignedFont());
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    ScratchDir scratch;
    WriteBytes(scratch / "music.raw", MusicLike());
    UseLanguage(Language::Japanese);
    Snap(folder, QStringLiteral("ja"), scratch);
    UseLanguage(Language::English);
    Snap(folder, QStringLiteral("en"), scratch);
    return 0;
}
