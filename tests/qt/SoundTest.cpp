// Sound heard for real: run under with-pulse.sh, the program plays through QtMultimedia into a
// private sound server's null sink, whose monitor these tests record. A test button's preview
// must be heard whole; the seam editor's loop must be heard as the intro, then the loop again
// and again, spliced on the exact frame.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "MainWindow.h"
#include "PcmSamples.h"
#include "QtLoopPlayer.h"
#include "SeamEditorWindow.h"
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

// parec on the null sink's monitor, from construction until Stop: 16-bit stereo at kRate.
class Recorder {
public:
    explicit Recorder(std::string path) : path_(std::move(path)) {
        process_.setStandardOutputFile(QString::fromStdString(path_));
        process_.start("parec", {"--device=testsink.monitor", "--format=s16le", "--rate=44100", "--channels=2", "--raw",
                                 "--latency-msec=20"});
    }
    // True once it listens.
    bool Listening() {
        return process_.waitForStarted() && QTest::qWaitFor([this] { return std::filesystem::file_size(path_) > 0; }, 10000);
    }
    // The left channel of what it heard.
    std::vector<double> Stop() {
        process_.terminate();
        process_.waitForFinished();
        return Left(Samples(ReadBytes(path_)));
    }

private:
    std::string path_;
    QProcess process_;
};

constexpr size_t kWindow = 2048;

// Checks that heard holds played from some lag on: the window of played from anchor finds
// the lag; the windows around each boundary must then be there at the same lag, sample for
// sample. A boundary is where played splices two stretches of the input.
void ExpectHeardAround(const std::vector<double>& played, const std::vector<double>& heard, size_t anchor,
                       const std::vector<size_t>& boundaries, size_t window = kWindow) {
    const std::vector<double> found(played.begin() + static_cast<std::ptrdiff_t>(anchor),
                                    played.begin() + static_cast<std::ptrdiff_t>(anchor + window));
    size_t lag = 0;
    double best = -1;
    for (size_t at = 0; at + window <= heard.size(); ++at) {
        const double c = Correlation(found, heard, at);
        if (c > best) {
            best = c;
            lag = at;
        }
    }
    QVERIFY2(best > 0.99, qPrintable(QString("the anchor: %1").arg(best)));
    QVERIFY(lag >= anchor);
    const size_t start = lag - anchor;
    for (const size_t boundary : boundaries) {
        const size_t from = boundary - window / 2;
        const std::vector<double> part(played.begin() + static_cast<std::ptrdiff_t>(from),
                                       played.begin() + static_cast<std::ptrdiff_t>(from + window));
        QVERIFY2(start + from + window <= heard.size(), "the recording ended early");
        const double c = Correlation(part, heard, start + from);
        QVERIFY2(c > 0.99, qPrintable(QString("at frame %1: %2").arg(boundary).arg(c)));
    }
}

// Seeded stereo noise of frames frames in encoding, at a third of full scale.
std::vector<char> NoiseInput(SampleEncoding encoding, size_t frames, uint32_t seed) {
    const int bytes = SampleBytes(encoding);
    std::vector<char> input(frames * 2 * static_cast<size_t>(bytes));
    std::mt19937 random(seed);
    const int64_t full = int64_t{1} << (8 * bytes - 1);
    std::uniform_int_distribution<int64_t> noise(-full / 3, full / 3);
    for (size_t at = 0; at < input.size(); at += static_cast<size_t>(bytes)) {
        const int64_t value = noise(random);
        if (!IsFloat(encoding)) {
            EncodeSample(&input[at], encoding, value);
            continue;
        }
        const auto sample = static_cast<float>(static_cast<double>(value) / static_cast<double>(full));
        std::memcpy(&input[at], &sample, sizeof sample);
    }
    ConvertSamples(input, IsFloat(encoding) ? SampleEncoding::F32LE : encoding, encoding);
    return input;
}

// The left channel of frames [from, to) of a stereo input.
std::vector<double> LeftOf(const std::vector<char>& input, SampleEncoding encoding, size_t from, size_t to) {
    const auto bytes = static_cast<size_t>(SampleBytes(encoding));
    std::vector<double> left;
    for (size_t frame = from; frame < to; ++frame) {
        left.push_back(DecodeNormalised(&input[frame * 2 * bytes], encoding));
    }
    return left;
}

std::vector<double> Joined(std::initializer_list<std::vector<double>> parts) {
    std::vector<double> joined;
    for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// The frames of the stretch the seam editor plays in the window tests: an intro, then a loop
// that is not next to it, in seeded 16-bit stereo noise at kRate.
constexpr size_t kEditorIntro = kRate * 4 / 10, kEditorLoopStart = kRate * 6 / 10, kEditorLoopEnd = kRate * 41 / 10;

// Where the sound begins in heard, found by the window of played around anchor, checked as
// ExpectHeardAround does; it must come out of silence.
void ExpectHeardFromItsStart(const std::vector<double>& played, const std::vector<double>& heard, size_t anchor,
                             const std::vector<size_t>& boundaries) {
    ExpectHeardAround(played, heard, anchor, boundaries);
    if (QTest::currentTestFailed()) return;
    const auto first = std::find_if(heard.begin(), heard.end(), [](double v) { return v != 0; });
    QVERIFY2(first - heard.begin() > kRate / 50, "silence before the first sound");
    const std::vector<double> opening(played.begin(), played.begin() + kWindow);
    QVERIFY2(Correlation(opening, heard, static_cast<size_t>(first - heard.begin())) > 0.99,
             "the first sound is the start of what should play");
}

// The main window over folder's noise.raw from byte 0, keeping the text of every message it
// shows.
class NoiseWindow {
public:
    explicit NoiseWindow(const ScratchDir& folder)
        : window_([this](QWidget*, QMessageBox::Icon, const QString&, const QString& text, const QString& detail) {
              errors_.push_back(text + " " + detail);
          }) {
        window_.show();
        FormValues& values = window_.Form().Values();
        values.SetText(ControlId::LoadFrom, folder.Path().string() + "/");
        values.SetText(ControlId::LoadFromFile, "noise.raw");
        values.SetText(ControlId::Start, "0");
    }

    MainWindow& Window() { return window_; }
    QString FirstError() const { return errors_.empty() ? QString() : errors_.front(); }

private:
    std::vector<QString> errors_;
    MainWindow window_;
};

}  // namespace

class SoundTest : public QObject {
    Q_OBJECT

private:
    // Plays the editor's loop from the window, by Space or by the lead-in button, and checks
    // what was heard: from its very start, and across the seam into the loop again.
    void EditorSound(const QString& how) {
        ScratchDir scratch;
        const std::vector<char> input = NoiseInput(SampleEncoding::S16LE, kEditorLoopEnd + kRate / 2, 19);
        WriteBytes(scratch / "noise.raw", input);
        NoiseWindow shown(scratch);
        MainWindow& window = shown.Window();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        FormValues& values = window.Form().Values();
        values.SetText(ControlId::End, std::to_string(kEditorIntro * 4));
        values.SetText(ControlId::LoopStart, std::to_string(kEditorLoopStart * 4));
        values.SetText(ControlId::LoopEnd, std::to_string(kEditorLoopEnd * 4));
        window.Form().Button3Click();
        QTest::mouseClick(window.Control(ControlId::WaveButton), Qt::LeftButton);
        SeamEditorWindow* editor = window.Editor();
        QVERIFY(QTest::qWaitForWindowExposed(editor));

        Recorder recorder(scratch / "recording.raw");
        QVERIFY(recorder.Listening());
        QTest::qWait(100);  // silence first
        if (how == "space") {
            QTest::keyClick(editor, Qt::Key_Space);
        } else {
            QTest::mouseClick(editor->LeadInButton(), Qt::LeftButton);
        }
        QTRY_VERIFY(editor->Editor().PlayheadFrame().has_value());  // the playhead moves on the views
        const size_t pass = kEditorLoopEnd - kEditorLoopStart, leadIn = 3 * kRate;
        QTest::qWait(static_cast<int>((how == "space" ? kEditorIntro + pass : leadIn) * 1000 / kRate) + 700);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(editor->Editor().PlayheadFrame(), std::nullopt);
        QVERIFY(editor->isVisible());
        const std::vector<double> heard = recorder.Stop();
        QVERIFY2(shown.FirstError().isEmpty(), qPrintable(shown.FirstError()));
        QCOMPARE(editor->Status()->text(), QString());

        const std::vector<double> loop = LeftOf(input, SampleEncoding::S16LE, kEditorLoopStart, kEditorLoopEnd);
        if (how == "space") {
            const std::vector<double> played = Joined({LeftOf(input, SampleEncoding::S16LE, 0, kEditorIntro), loop, loop});
            ExpectHeardFromItsStart(played, heard, kEditorIntro / 2, {kEditorIntro, kEditorIntro + pass});
        } else {
            const std::vector<double> played = Joined({std::vector<double>(loop.end() - leadIn, loop.end()), loop});
            ExpectHeardFromItsStart(played, heard, leadIn / 2, {leadIn});
        }
    }

private slots:
    void previewIsHeardThroughTheDefaultBackend() {
        QVERIFY2(qEnvironmentVariableIsSet("PULSE_SERVER"), "run me through with-pulse.sh");
        ScratchDir scratch;
        // One second of seeded noise, 16-bit stereo: the preview from 0 is cut short there.
        const std::vector<char> input = NoiseInput(SampleEncoding::S16LE, kRate, 7);
        WriteBytes(scratch / "noise.raw", input);
        NoiseWindow shown(scratch);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.Window()));

        Recorder recorder(scratch / "recording.raw");
        QVERIFY(recorder.Listening());
        QTest::mouseClick(qobject_cast<QPushButton*>(shown.Window().Control(ControlId::StartTest)), Qt::LeftButton);
        QTest::qWait(2000);  // the second of sound, and the backend's start
        const std::vector<double> heard = recorder.Stop();
        QVERIFY2(shown.FirstError().isEmpty(), qPrintable(shown.FirstError()));

        const std::vector<double> played = LeftOf(input, SampleEncoding::S16LE, 0, kRate);
        QVERIFY(heard.size() > played.size());
        // Find the middle of the preview in the recording, then its start and its end at the
        // same lag: the whole second came through, a few milliseconds at either end aside.
        constexpr size_t kLongWindow = 4096;
        ExpectHeardAround(played, heard, kRate / 2,
                          {kRate / 100 + kLongWindow / 2, kRate - kRate / 20 - kLongWindow / 2}, kLongWindow);
    }

    void spaceInTheEditorPlaysTheIntroThenTheLoopAgainAndAgain() {
        EditorSound("space");
    }

    void theLeadInPlaysFromThreeSecondsBeforeTheLoopEnd() {
        EditorSound("lead-in");
    }

    void loopPlayerIsHeardInEveryEncoding_data() {
        QTest::addColumn<SampleEncoding>("encoding");
        for (const SampleEncoding encoding : kAllEncodings) QTest::newRow(EncodingName(encoding).data()) << encoding;
    }
    void loopPlayerIsHeardInEveryEncoding() {
        QFETCH(SampleEncoding, encoding);
        ScratchDir scratch;
        const int bits = 8 * SampleBytes(encoding);
        // A 0.3 s intro and a 0.3 s loop, with 0.2 s between them that must never be heard.
        constexpr size_t kIntro = kRate * 3 / 10, kLoopStart = kRate / 2, kLoopEnd = kRate * 8 / 10;
        const std::vector<char> input = NoiseInput(encoding, kLoopEnd, 11);
        WriteBytes(scratch / "noise.raw", input);
        const int64_t frameBytes = 2 * SampleBytes(encoding);
        ExtractJob job;
        job.InputPath = scratch / "noise.raw";
        job.Format = {kRate, 2, static_cast<int16_t>(bits / 8), static_cast<int32_t>(kRate * frameBytes)};
        job.IntroEnd = static_cast<int64_t>(kIntro) * frameBytes;
        job.LoopStart = static_cast<int64_t>(kLoopStart) * frameBytes;
        job.LoopEnd = static_cast<int64_t>(kLoopEnd) * frameBytes;
        auto stream = LoopStream::Open(job);
        QVERIFY(std::holds_alternative<LoopStream>(stream));

        Recorder recorder(scratch / "recording.raw");
        QVERIFY(recorder.Listening());
        QtLoopPlayer player;
        player.Play(std::get<LoopStream>(std::move(stream)), job.Format, encoding);
        QTRY_VERIFY(player.Playhead().has_value());
        QTest::qWait(1800);  // the intro and four passes, and the sink's start
        QCOMPARE(player.CurrentState(), LoopPlayer::State::Playing);
        player.Stop();
        QCOMPARE(player.CurrentState(), LoopPlayer::State::Stopped);
        QVERIFY(!player.Playhead().has_value());
        const std::vector<double> heard = recorder.Stop();

        const std::vector<double> loop = LeftOf(input, encoding, kLoopStart, kLoopEnd);
        const std::vector<double> played = Joined({LeftOf(input, encoding, 0, kIntro), loop, loop, loop});
        const size_t pass = kLoopEnd - kLoopStart;
        ExpectHeardAround(played, heard, kIntro / 2, {kIntro, kIntro + pass, kIntro + 2 * pass});
    }

    void anIntroWithoutALoopPlaysToItsEndAndStops() {
        ScratchDir scratch;
        const std::vector<char> input = NoiseInput(SampleEncoding::S16LE, kRate, 13);
        WriteBytes(scratch / "noise.raw", input);
        constexpr size_t kFirst = 1000, kFrames = kRate / 2;
        ExtractJob job;
        job.InputPath = scratch / "noise.raw";
        job.IntroStart = kFirst * 4;
        job.IntroEnd = (kFirst + kFrames) * 4;
        auto stream = LoopStream::Open(job);
        QVERIFY(std::holds_alternative<LoopStream>(stream));

        Recorder recorder(scratch / "recording.raw");
        QVERIFY(recorder.Listening());
        QtLoopPlayer player;
        player.Play(std::get<LoopStream>(std::move(stream)), job.Format, std::nullopt);
        std::vector<int64_t> seen;
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (const std::optional<int64_t> at = player.Playhead()) seen.push_back(*at);
                return player.CurrentState() != LoopPlayer::State::Playing;
            },
            5000));
        QCOMPARE(player.CurrentState(), LoopPlayer::State::Stopped);
        QVERIFY(!player.Playhead().has_value());
        QTest::qWait(200);  // the recorder's own delay
        const std::vector<double> heard = recorder.Stop();

        QVERIFY(seen.size() > 10);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QVERIFY(seen.front() >= job.IntroStart);
        QVERIFY2(seen.back() > job.IntroEnd - kRate * 4 / 20, "the playhead went on to the intro's last 50 ms");
        QVERIFY(seen.back() <= job.IntroEnd);
        // The last frames too: the end waits for what the sink still held.
        ExpectHeardAround(LeftOf(input, SampleEncoding::S16LE, kFirst, kFirst + kFrames), heard, kFrames / 2,
                          {kFrames - kWindow / 2});
    }

    void aWidthTheSinkCannotTakeFailsAndOnlyTheLatestCommandCounts() {
        ScratchDir scratch;
        WriteBytes(scratch / "noise.raw", NoiseInput(SampleEncoding::S16LE, kRate, 17));
        ExtractJob job;
        job.InputPath = scratch / "noise.raw";
        job.IntroEnd = kRate * 4;
        const auto open = [&] { return std::get<LoopStream>(LoopStream::Open(job)); };
        AudioFormat fiveBytes{kRate, 2, 5, kRate * 10};
        QtLoopPlayer player;
        player.Play(open(), fiveBytes, std::nullopt);
        QCOMPARE(player.CurrentState(), LoopPlayer::State::Playing);  // it answers at once
        QTRY_COMPARE(player.CurrentState(), LoopPlayer::State::Failed);
        QVERIFY(!player.Playhead().has_value());

        player.Play(open(), fiveBytes, std::nullopt);
        player.Stop();  // before the thread has found the failure
        QTest::qWait(200);
        QCOMPARE(player.CurrentState(), LoopPlayer::State::Stopped);

        player.Play(open(), job.Format, std::nullopt);  // a failure is that stream's alone
        QTRY_VERIFY(player.Playhead().has_value());
        QCOMPARE(player.CurrentState(), LoopPlayer::State::Playing);
    }
};

QTEST_MAIN(SoundTest)
#include "SoundTest.moc"
