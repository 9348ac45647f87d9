// A test button's preview, heard for real: run under with-pulse.sh, the window plays through
// QtMultimedia's default backend into a private sound server's null sink, whose monitor this
// test records; the recording must hold the preview's samples.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "MainWindow.h"
#include "TestFiles.h"

namespace {

constexpr int kRate = 44100;

std::vector<int16_t> Samples(const std::vector<char>& bytes) {
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    }
    return samples;
}

// The left channel of interleaved stereo.
std::vector<double> Left(const std::vector<int16_t>& stereo) {
    std::vector<double> left(stereo.size() / 2);
    for (size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
    return left;
}

// The normalised correlation of the window with the recording at lag.
double Correlation(const std::vector<double>& window, const std::vector<double>& recording, size_t lag) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < window.size(); ++i) {
        ab += window[i] * recording[lag + i];
        aa += window[i] * window[i];
        bb += recording[lag + i] * recording[lag + i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

}  // namespace

class SoundTest : public QObject {
    Q_OBJECT

private slots:
    void previewIsHeardThroughTheDefaultBackend() {
        QVERIFY2(qEnvironmentVariableIsSet("PULSE_SERVER"), "run me through with-pulse.sh");
        ScratchDir scratch;
        // One second of seeded noise, 16-bit stereo: the preview from 0 is cut short there.
        std::vector<char> input(kRate * 4);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> noise(-12000, 12000);
        for (size_t i = 0; i < input.size(); i += 2) {
            const int v = noise(random);
            input[i] = static_cast<char>(v & 0xFF);
            input[i + 1] = static_cast<char>((v >> 8) & 0xFF);
        }
        WriteBytes(scratch / "noise.raw", input);

        std::vector<QString> errors;
        MainWindow window([&](QWidget*, QMessageBox::Icon, const QString&, const QString& text, const QString& detail) {
            errors.push_back(text + " " + detail);
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        FormValues& values = window.Form().Values();
        values.SetText(ControlId::LoadFrom, scratch.Path().string() + "/");
        values.SetText(ControlId::LoadFromFile, "noise.raw");
        values.SetText(ControlId::Start, "0");

        const std::string recordingPath = scratch / "recording.raw";
        QProcess recorder;
        recorder.setStandardOutputFile(QString::fromStdString(recordingPath));
        recorder.start("parec", {"--device=testsink.monitor", "--format=s16le", "--rate=44100", "--channels=2", "--raw",
                                 "--latency-msec=20"});
        QVERIFY(recorder.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::file_size(recordingPath) > 0, 10000);  // it is listening

        QTest::mouseClick(qobject_cast<QPushButton*>(window.Control(ControlId::StartTest)), Qt::LeftButton);
        QTest::qWait(2000);  // the second of sound, and the backend's start
        recorder.terminate();
        QVERIFY(recorder.waitForFinished());
        QVERIFY2(errors.empty(), errors.empty() ? "" : qPrintable(errors.front()));

        const std::vector<double> played = Left(Samples(input));
        const std::vector<double> heard = Left(Samples(ReadBytes(recordingPath)));
        constexpr size_t kWindow = 4096;
        QVERIFY(heard.size() > played.size());
        // Find the middle of the preview in the recording, then its start and its end at the
        // same lag: the whole second came through, a few milliseconds at either end aside.
        const std::vector<double> middle(played.begin() + kRate / 2, played.begin() + kRate / 2 + kWindow);
        size_t bestLag = 0;
        double best = -1;
        for (size_t lag = 0; lag + kWindow <= heard.size(); ++lag) {
            const double c = Correlation(middle, heard, lag);
            if (c > best) {
                best = c;
                bestLag = lag;
            }
        }
        QVERIFY2(best > 0.99, qPrintable(QString::number(best)));
        QVERIFY(bestLag >= kRate / 2);
        const size_t start = bestLag - kRate / 2;
        for (const size_t from : {size_t{kRate / 100}, size_t{kRate - kRate / 20 - kWindow}}) {
            const std::vector<double> part(played.begin() + static_cast<std::ptrdiff_t>(from),
                                           played.begin() + static_cast<std::ptrdiff_t>(from + kWindow));
            QVERIFY2(start + from + kWindow <= heard.size(), "the recording ended early");
            const double c = Correlation(part, heard, start + from);
            QVERIFY2(c > 0.99, qPrintable(QString("at frame %1: %2").arg(from).arg(c)));
        }
    }
};

QTEST_MAIN(SoundTest)
#include "SoundTest.moc"
