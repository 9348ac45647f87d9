// The preview player against a private sound server (run under with-pulse.sh): it opens what
// the extraction writes, plays it to its end, reports what it cannot play, and never makes
// the window wait, even on a server that has stopped answering.
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QtTest>

#include "engine/WaveFile.h"
#include "preview/QtPreviewPlayer.h"
#include "tests/TestFiles.h"

namespace {

// frames frames of a quiet pattern at 8000 Hz, mono, in samples of width bytes (floats when
// floatSamples), with a sampler chunk before the data when looped.
void WritePreview(const std::string& path, int bytes = 2, bool floatSamples = false, bool looped = false,
                  int frames = 4000) {
    AudioFormat format;
    format.SampleRate = 8000;
    format.Channels = 1;
    format.BytePerSample = static_cast<int16_t>(bytes);
    format.BytePerSec = 8000 * bytes;
    std::vector<char> samples(static_cast<size_t>(frames * bytes));
    // The pattern goes into each sample's second byte, or its only one.
    const size_t patternByte = bytes > 1 ? 1 : 0;
    for (size_t i = 0; i < samples.size(); i += static_cast<size_t>(bytes)) {
        samples[i + patternByte] = static_cast<char>(i % 64);
    }
    WaveLayout layout;
    layout.FloatSamples = floatSamples;
    if (looped) layout.Loop = LoopPoints{100, 1000};
    OutputFile out = OutputFile::Create(path);
    WriteWaveHeader(out, format, static_cast<int32_t>(samples.size()), layout);
    out.Write(samples);
    out.Finish();
}

// True while this process has the file open.
bool ProcessHolds(const std::string& path) {
    const auto target = std::filesystem::canonical(path);
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(fd.path(), linkError) == target) return true;
    }
    return false;
}

}  // namespace

class PlayerTest : public QObject {
    Q_OBJECT

private:
    ScratchDir scratch;
    std::vector<std::string> errors;
    std::unique_ptr<QtPreviewPlayer> player;
    bool passedOnAStoppedServer = false;

private slots:
    void init() {
        QVERIFY2(qEnvironmentVariableIsSet("PULSE_SERVER"), "run me through with-pulse.sh");
        errors.clear();
        player = std::make_unique<QtPreviewPlayer>([this](const std::string& path) { errors.push_back(path); });
    }
    void cleanup() { player.reset(); }

    void opensAWrittenPreviewAndLetsItGo() {
        const std::string path = scratch / "temp.wav";
        WritePreview(path);
        QCOMPARE(player->Mode(), PlayerMode::NotReady);
        player->SetFileName(path);
        QVERIFY(player->Open());
        QCOMPARE(player->Mode(), PlayerMode::Stopped);
        QCOMPARE(player->DurationMs(), int64_t{500});
        QVERIFY(ProcessHolds(path));
        player->Stop();
        player->Close();
        QCOMPARE(player->Mode(), PlayerMode::NotReady);
        QCOMPARE(player->DurationMs(), int64_t{0});
        QTRY_VERIFY(!ProcessHolds(path));
        QVERIFY(errors.empty());
    }

    void playsToItsEndAndLetsGo_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("floatSamples");
        QTest::addColumn<bool>("looped");
        QTest::newRow("16-bit") << 2 << false << false;
        QTest::newRow("8-bit, a sampler chunk before the data") << 1 << false << true;
        QTest::newRow("24-bit, widened for the sink") << 3 << false << false;
        QTest::newRow("float, a fact and a sampler chunk before the data") << 4 << true << true;
    }
    void playsToItsEndAndLetsGo() {
        QFETCH(int, bytes);
        QFETCH(bool, floatSamples);
        QFETCH(bool, looped);
        const std::string path = scratch / "play.wav";
        WritePreview(path, bytes, floatSamples, looped);
        player->SetFileName(path);
        QVERIFY(player->Open());
        QCOMPARE(player->DurationMs(), int64_t{500});
        player->Play();
        QCOMPARE(player->Mode(), PlayerMode::Playing);  // at once, whatever the server does
        QTRY_COMPARE_WITH_TIMEOUT(player->Mode(), PlayerMode::Stopped, 30000);
        QVERIFY(errors.empty());
        QTRY_VERIFY(!ProcessHolds(path));  // played out: the thread has let go of it
        player->Play();                    // again, from its start
        QCOMPARE(player->Mode(), PlayerMode::Playing);
        QTRY_COMPARE_WITH_TIMEOUT(player->Mode(), PlayerMode::Stopped, 30000);
        QVERIFY(errors.empty());
    }

    void whatCannotBePlayedIsReportedOnce_data() {
        QTest::addColumn<bool>("aWaveFile");
        QTest::addColumn<bool>("opens");
        QTest::newRow("no WAV file: refused at once") << false << false;
        QTest::newRow("5-byte samples: refused by the sink") << true << true;
    }
    void whatCannotBePlayedIsReportedOnce() {
        QFETCH(bool, aWaveFile);
        QFETCH(bool, opens);
        const std::string path = scratch / "bad.wav";
        if (aWaveFile) {
            WritePreview(path, 5);
        } else {
            WriteBytes(path, std::vector<char>(4000, 'x'));
        }
        player->SetFileName(path);
        QCOMPARE(player->Open(), opens);
        player->Play();
        QTRY_COMPARE(errors, std::vector<std::string>{path});
        QCOMPARE(player->Mode(), PlayerMode::NotReady);
        QTRY_VERIFY(!ProcessHolds(path));
        player->Close();  // nothing is open: nothing happens
        QCOMPARE(player->Mode(), PlayerMode::NotReady);

        // A failure is that file's alone: the next good file opens and plays.
        const std::string good = scratch / "after.wav";
        WritePreview(good);
        player->SetFileName(good);
        QVERIFY(player->Open());
        player->Play();
        QTRY_COMPARE_WITH_TIMEOUT(player->Mode(), PlayerMode::Stopped, 30000);
        QCOMPARE(errors.size(), size_t{1});
    }

    // The server stops answering while a preview plays (SIGSTOP, as a hung server): every call
    // still returns at once, the player's end does not wait for the server, and the process
    // ends as the program does (cleanupTestCase), with the server still stopped.
    void aStoppedServerNeverHoldsTheCaller() {
        const pid_t server = qEnvironmentVariableIntValue("TEST_PULSE_PID");
        QVERIFY2(server > 0, "with-pulse.sh names its server");
        const std::string path = scratch / "long.wav";
        WritePreview(path, 2, false, false, 8000 * 20);
        player->SetFileName(path);
        QVERIFY(player->Open());
        player->Play();
        QTest::qWait(300);  // the sink is open and fed
        QCOMPARE(player->Mode(), PlayerMode::Playing);

        QCOMPARE(kill(server, SIGSTOP), 0);
        QElapsedTimer clock;
        clock.start();
        player->Stop();
        player->Close();
        QVERIFY(player->Open());
        player->Play();  // its thread now hangs in the server for good
        QTest::qWait(200);
        player.reset();
        const qint64 elapsedMs = clock.elapsed() - 200;
        QVERIFY2(elapsedMs < 2000, qPrintable(QString("the calls and the player's end took %1 ms").arg(elapsedMs)));
        QVERIFY(errors.empty());
        QVERIFY(QtLoopPlayer::ThreadLeftBehind());
        passedOnAStoppedServer = true;
    }

    // Without the early end, Qt's exit-time teardown would abort under the stuck thread.
    void cleanupTestCase() { QtLoopPlayer::EndNowIfThreadLeftBehind(passedOnAStoppedServer ? 0 : 1); }
};

QTEST_MAIN(PlayerTest)
#include "PlayerTest.moc"
