// The QtMultimedia player with the machine's real media backend.
#include <filesystem>
#include <string>
#include <vector>

#include <QMediaPlayer>
#include <QtTest>

#include "QtPreviewPlayer.h"
#include "TestFiles.h"
#include "WaveFile.h"

namespace {

// Half a second of a quiet pattern at 8000 Hz, 16 bits, mono.
void WritePreview(const std::string& path) {
    AudioFormat format;
    format.SampleRate = 8000;
    format.Channels = 1;
    format.BytePerSample = 2;
    format.BytePerSec = 16000;
    std::vector<char> samples(8000);
    for (size_t i = 0; i < samples.size(); i += 2) samples[i] = static_cast<char>(i % 64);
    OutputFile out = OutputFile::Create(path);
    WriteWaveHeader(out, format, static_cast<int32_t>(samples.size()));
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
    QtPreviewPlayer player{[this](const std::string&, const std::string& text) { errors.push_back(text); }};

private slots:
    void init() {
        if (!QMediaPlayer().isAvailable()) QSKIP("this machine has no QtMultimedia backend to play with");
        errors.clear();
    }

    void opensAWrittenPreviewAndLetsItGo() {
        const std::string path = scratch / "temp.wav";
        WritePreview(path);
        QCOMPARE(player.Mode(), PlayerMode::NotReady);
        player.SetFileName(path);
        QVERIFY2(player.Open(), errors.empty() ? "" : errors.front().c_str());
        QCOMPARE(player.Mode(), PlayerMode::Stopped);
        QVERIFY(ProcessHolds(path));
        player.Play();  // silent where there is no audio device, and never stuck
        player.Stop();
        QCOMPARE(player.Mode(), PlayerMode::Stopped);
        player.Close();
        QCOMPARE(player.Mode(), PlayerMode::NotReady);
        QVERIFY(!ProcessHolds(path));
        QVERIFY(errors.empty());
    }

    void failedOpenReportsTheMediaLayersText() {
        const std::string path = scratch / "noise.wav";
        WriteBytes(path, std::vector<char>(4000, 'x'));
        player.SetFileName(path);
        QVERIFY(!player.Open());
        QCOMPARE(errors.size(), size_t{1});
        QVERIFY(!errors.front().empty());
        QCOMPARE(player.Mode(), PlayerMode::NotReady);
        player.Close();  // nothing is open: nothing happens
        QCOMPARE(player.Mode(), PlayerMode::NotReady);

        // A failure is that open's alone: the next good file opens.
        const std::string good = scratch / "after.wav";
        WritePreview(good);
        player.SetFileName(good);
        QVERIFY2(player.Open(), errors.size() > 1 ? errors.back().c_str() : "");
        QCOMPARE(errors.size(), size_t{1});
        player.Close();
    }
};

QTEST_MAIN(PlayerTest)
#include "PlayerTest.moc"
