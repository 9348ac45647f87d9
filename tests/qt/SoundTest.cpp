// Sound heard for real: run under with-pulse.sh, the program plays through QtMultimedia into a
// private sound server's null sink, whose monitor these tests record. A test button's preview
// must be heard whole; the seam editor's loop must be heard as the intro, then the loop again
// and again, spliced on the exact frame.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "ui/qt/MainWindow.h"
#include "engine/PcmSamples.h"
#include "preview/QtLoopPlayer.h"
#include "ui/qt/SeamEditorWindow.h"
#include "tests/TestFiles.h"

namespace {

constexpr int kRate = 44100;

std::vector<int16_t> Samples(const std::vector<char>& bytes) {
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = S16At(bytes, 2 * i);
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

// The first sound in heard; heard.size() when all is silence.
size_t FirstSound(const std::vector<double>& heard) {
    return static_cast<size_t>(std::find_if(heard.begin(), heard.end(), [](double v) { return v != 0; }) - heard.begin());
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
    // Waits until it has heard frames frames from the first sound on, however slowly the sound
    // comes; false when that takes more than a minute.
    bool WaitUntilHeard(size_t frames) {
        return QTest::qWaitFor(
            [&] {
                const std::vector<double> heard = Left(Samples(ReadBytes(path_)));
                const size_t first = FirstSound(heard);
                return first < heard.size() && heard.size() - first >= frames;
            },
            60000);
    }
    // Waits until it has heard frames frames more than so far; false when that takes more
    // than a minute.
    bool WaitForMore(size_t frames) {
        const size_t now = Left(Samples(ReadBytes(path_))).size();
        return QTest::qWaitFor([&] { return Left(Samples(ReadBytes(path_))).size() >= now + frames; }, 60000);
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

// The longest silence an underrun may put between two checked pieces of what played: less
// than any loop pass these tests play, so that a piece cannot be found a pass away.
constexpr size_t kMaxGap = kRate / 5;

// Why heard does not hold played, or empty when it does. The window of played from anchor is
// looked for in all of heard; then the windows around each boundary (where played splices
// two stretches of the input), in order, each at the delay of the piece before it or up to
// kMaxGap later: a late sound device (an underrun) delays what follows with silence, and
// that is no fault. A window that straddles a boundary is found whole only where the splice
// is on the exact frame.
std::string HeardMismatch(const std::vector<double>& played, const std::vector<double>& heard, size_t anchor,
                          const std::vector<size_t>& boundaries, size_t window = kWindow) {
    std::vector<size_t> starts = {anchor};
    for (const size_t boundary : boundaries) starts.push_back(boundary - window / 2);
    std::sort(starts.begin(), starts.end());
    std::string delays;
    ptrdiff_t delay = 0;  // where heard holds played[i]: at i + delay
    for (size_t piece = 0; piece < starts.size(); ++piece) {
        const size_t from = starts[piece];
        const std::vector<double> part(played.begin() + static_cast<std::ptrdiff_t>(from),
                                       played.begin() + static_cast<std::ptrdiff_t>(from + window));
        const size_t first = piece == 0 ? 0 : from + static_cast<size_t>(delay);
        const size_t last = piece == 0 ? heard.size() : first + kMaxGap + 1;
        double best = -1;
        for (size_t at = first; at < last && at + window <= heard.size(); ++at) {
            const double c = Correlation(part, heard, at);
            if (c > best) {
                best = c;
                delay = static_cast<ptrdiff_t>(at) - static_cast<ptrdiff_t>(from);
            }
        }
        delays.append(" ").append(std::to_string(delay));
        if (best <= 0.99) {
            return "the frames from " + std::to_string(from) + " are not heard whole (" + std::to_string(best) +
                   "); the delays of the pieces:" + delays;
        }
        if (delay < 0) return "heard before it played";
    }
    return {};
}

// Whether the sound stopped for a moment while it played, as an underrun stops it: a run of
// silence between the first sound and the last. Seeded noise never holds one.
bool HasDropout(const std::vector<double>& heard) {
    constexpr size_t kSilentRun = 64;
    const size_t first = FirstSound(heard);
    const auto lastSound = std::find_if(heard.rbegin(), heard.rend(), [](double v) { return v != 0; });
    const size_t end = heard.size() - static_cast<size_t>(lastSound - heard.rbegin());
    size_t run = 0;
    for (size_t i = first; i < end; ++i) {
        run = heard[i] == 0 ? run + 1 : 0;
        if (run >= kSilentRun) return true;
    }
    return false;
}

// What one hearing found: why it is not what should play (empty when it is), and whether the
// sound stopped for a moment on the way.
struct Hearing {
    std::string Mismatch;
    bool Dropout = false;
};

Hearing Hear(const std::vector<double>& played, const std::vector<double>& heard, size_t anchor,
             const std::vector<size_t>& boundaries, size_t window = kWindow) {
    return {HeardMismatch(played, heard, anchor, boundaries, window), HasDropout(heard)};
}

// Plays, records and checks with hear until what is heard is right. A busy machine may leave
// the sound device without samples for a moment, and the silence may fall on a seam: only
// then is the sound heard again, a few times at most. hear may fail the test itself.
void HearUntilClean(const std::function<void(Hearing&)>& hear) {
    constexpr int kAttempts = 4;
    for (int attempt = 1;; ++attempt) {
        Hearing hearing;
        hear(hearing);
        if (QTest::currentTestFailed() || hearing.Mismatch.empty()) return;
        QVERIFY2(attempt < kAttempts && hearing.Dropout, hearing.Mismatch.c_str());
        qInfo("attempt %d: the sound stopped for a moment (%s); again", attempt, hearing.Mismatch.c_str());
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

// Hear, and the sound must come out of silence with the start of what should play.
Hearing HearFromItsStart(const std::vector<double>& played, const std::vector<double>& heard, size_t anchor,
                         const std::vector<size_t>& boundaries) {
    Hearing hearing = Hear(played, heard, anchor, boundaries);
    if (!hearing.Mismatch.empty()) return hearing;
    const size_t first = FirstSound(heard);
    const std::vector<double> opening(played.begin(), played.begin() + kWindow);
    if (first <= kRate / 50) {
        hearing.Mismatch = "no silence before the first sound";
    } else if (Correlation(opening, heard, first) <= 0.99) {
        hearing.Mismatch = "the first sound is not the start of what should play";
    }
    return hearing;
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

        const size_t pass = kEditorLoopEnd - kEditorLoopStart, leadIn = 3 * kRate;
        const std::vector<double> loop = LeftOf(input, SampleEncoding::S16LE, kEditorLoopStart, kEditorLoopEnd);
        const std::vector<double> played =
            how == "space" ? Joined({LeftOf(input, SampleEncoding::S16LE, 0, kEditorIntro), loop, loop})
                           : Joined({std::vector<double>(loop.end() - leadIn, loop.end()), loop});
        // Past the last seam checked, and some.
        const size_t hearUntil = (how == "space" ? kEditorIntro + pass : leadIn) + kWindow + kMaxGap;

        HearUntilClean([&](Hearing& hearing) {
            Recorder recorder(scratch / "recording.raw");
            QVERIFY(recorder.Listening());
            QTest::qWait(100);  // silence first
            if (how == "space") {
                QTest::keyClick(editor, Qt::Key_Space);
            } else {
                QTest::mouseClick(editor->LeadInButton(), Qt::LeftButton);
            }
            QTRY_VERIFY(editor->Editor().PlayheadFrame().has_value());  // the playhead moves on the views
            QVERIFY(recorder.WaitUntilHeard(hearUntil));
            QTest::keyClick(editor, Qt::Key_Escape);
            QCOMPARE(editor->Editor().PlayheadFrame(), std::nullopt);
            QVERIFY(editor->isVisible());
            const std::vector<double> heard = recorder.Stop();
            QVERIFY2(shown.FirstError().isEmpty(), qPrintable(shown.FirstError()));
            QCOMPARE(editor->Status()->text(), QString());
            hearing = how == "space" ? HearFromItsStart(played, heard, kEditorIntro / 2, {kEditorIntro, kEditorIntro + pass})
                                     : HearFromItsStart(played, heard, leadIn / 2, {leadIn});
        });
    }

private slots:
    void previewIsHeardToItsLastFrame() {
        QVERIFY2(qEnvironmentVariableIsSet("PULSE_SERVER"), "run me through with-pulse.sh");
        ScratchDir scratch;
        // One second of seeded noise, 16-bit stereo: the preview from 0 is cut short there.
        const std::vector<char> input = NoiseInput(SampleEncoding::S16LE, kRate, 7);
        WriteBytes(scratch / "noise.raw", input);
        NoiseWindow shown(scratch);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.Window()));

        const std::vector<double> played = LeftOf(input, SampleEncoding::S16LE, 0, kRate);
        HearUntilClean([&](Hearing& hearing) {
            Recorder recorder(scratch / "recording.raw");
            QVERIFY(recorder.Listening());
            QTest::mouseClick(qobject_cast<QPushButton*>(shown.Window().Control(ControlId::StartTest)), Qt::LeftButton);
            QVERIFY(recorder.WaitUntilHeard(played.size() + kMaxGap));  // the second of sound, and some
            const std::vector<double> heard = recorder.Stop();
            QVERIFY2(shown.FirstError().isEmpty(), qPrintable(shown.FirstError()));

            // The preview's middle, its start and its end: the whole second came through, from its
            // first frame to its last.
            constexpr size_t kLongWindow = 4096;
            hearing = Hear(played, heard, kRate / 2, {kLongWindow / 2, kRate - kLongWindow / 2}, kLongWindow);
        });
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
        job.Format = {kRate, 2, static_cast<int16_t>(bits / 8), static_cast<int32_t>(kRate * frameBytes), encoding};
        job.IntroEnd = static_cast<int64_t>(kIntro) * frameBytes;
        job.LoopStart = static_cast<int64_t>(kLoopStart) * frameBytes;
        job.LoopEnd = static_cast<int64_t>(kLoopEnd) * frameBytes;
        const std::vector<double> loop = LeftOf(input, encoding, kLoopStart, kLoopEnd);
        const std::vector<double> played = Joined({LeftOf(input, encoding, 0, kIntro), loop, loop, loop});
        const size_t pass = kLoopEnd - kLoopStart;

        HearUntilClean([&](Hearing& hearing) {
            auto stream = LoopStream::Open(job);
            QVERIFY(std::holds_alternative<LoopStream>(stream));
            Recorder recorder(scratch / "recording.raw");
            QVERIFY(recorder.Listening());
            QtLoopPlayer player;
            player.Play(std::get<LoopStream>(std::move(stream)), job.Format);
            QTRY_VERIFY(player.Playhead().has_value());
            QVERIFY(recorder.WaitUntilHeard(played.size() + kMaxGap));  // the intro, three passes and some
            QCOMPARE(player.CurrentState(), LoopPlayer::State::Playing);
            player.Stop();
            QCOMPARE(player.CurrentState(), LoopPlayer::State::Stopped);
            QVERIFY(!player.Playhead().has_value());
            hearing = Hear(played, recorder.Stop(), kIntro / 2, {kIntro, kIntro + pass, kIntro + 2 * pass});
        });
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
        HearUntilClean([&](Hearing& hearing) {
            auto stream = LoopStream::Open(job);
            QVERIFY(std::holds_alternative<LoopStream>(stream));
            Recorder recorder(scratch / "recording.raw");
            QVERIFY(recorder.Listening());
            QtLoopPlayer player;
            player.Play(std::get<LoopStream>(std::move(stream)), job.Format);
            std::vector<int64_t> seen;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    if (const std::optional<int64_t> at = player.Playhead()) seen.push_back(*at);
                    return player.CurrentState() != LoopPlayer::State::Playing;
                },
                60000));
            QCOMPARE(player.CurrentState(), LoopPlayer::State::Stopped);
            QVERIFY(!player.Playhead().has_value());
            QVERIFY(recorder.WaitForMore(kRate / 5));  // the recorder's own delay
            const std::vector<double> heard = recorder.Stop();

            QVERIFY(seen.size() > 10);
            QVERIFY(std::is_sorted(seen.begin(), seen.end()));
            QVERIFY(seen.front() >= job.IntroStart);
            QVERIFY2(seen.back() > job.IntroEnd - kRate * 4 / 20, "the playhead went on to the intro's last 50 ms");
            QVERIFY(seen.back() <= job.IntroEnd);
            // The last frames too: the end waits for what the sink still held.
            hearing = Hear(LeftOf(input, SampleEncoding::S16LE, kFirst, kFirst + kFrames), heard, kFrames / 2,
                           {kFrames - kWindow / 2});
        });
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
        player.Play(open(), fiveBytes);
        QCOMPARE(player.CurrentState(), LoopPlayer::State::Playing);  // it answers at once
        QTRY_COMPARE(player.CurrentState(), LoopPlayer::State::Failed);
        QVERIFY(!player.Playhead().has_value());

        player.Play(open(), fiveBytes);
        player.Stop();  // before the thread has found the failure
        QTest::qWait(200);
        QCOMPARE(player.CurrentState(), LoopPlayer::State::Stopped);

        player.Play(open(), job.Format);  // a failure is that stream's alone
        QTRY_VERIFY(player.Playhead().has_value());
        QCOMPARE(player.CurrentState(), LoopPlayer::State::Playing);
    }
};

QTEST_MAIN(SoundTest)
#include "SoundTest.moc"
