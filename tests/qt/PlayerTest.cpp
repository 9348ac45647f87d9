// The QtMultimedia player with the machine's real media backend.
#include <filesystem>
#include <string>
#include <vector>

#include <QMediaPlayer>
#include <QtTest>

#include "preview/QtPreviewPlayer.h"
#include "tests/TestFiles.h"
#include "engine/WaveFile.h"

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
    std::unique_ptr<QtPreviewPlayer> player;

private slots:
    void init() {
        if (!QMediaPlayer().isAvailable()) QSKIP("this machine has no QtMultimedia backend to play with");
        errors.clear();
        player = std::make_unique<QtPreviewPlayer>(
            [this](const std::string& path, const std::string& text) { errors.push_back(path + ": " + text); });
    }
    void cleanup() { player.reset(); }

    void opensAWrittenPreviewAndLetsItGo() {
        const std::string path = scratch / "temp.wav";
        WritePreview(path);
        QCOMPARE(player->Mode(), PlayerMode::NotReady);
        player->SetFileName(path);
        QVERIFY(player->Open());
        QCOMPARE(player->Mode(), PlayerMode::Open);  // opening, and the caller goes on at once
        QTRY_COMPARE(player->Mode(), PlayerMode::Stopped);
        QTRY_COMPARE(player->DurationMs(), int64_t{500});
        QVERIFY(ProcessHolds(path));
        player->Stop();
        player->Close();
        QCOMPARE(player->Mode(), PlayerMode::NotReady);
        QTRY_VERIFY(!ProcessHolds(path));
        QVERIFY(errors.empty());
    }

    void playStartsOnceTheFileIsOpen() {
        const std::string path = scratch / "play.wav";
        WritePreview(path);
        player->SetFileName(path);
        player->Open();
        player->Play();  // asked for before the media layer has loaded anything
        QTRY_VERIFY(player->Mode() == PlayerMode::Playing || player->Mode() == PlayerMode::Stopped);
        QVERIFY(errors.empty());
    }

    void failedOpenIsReportedInTheMediaLayersWords() {
        const std::string path = scratch / "noise.wav";
        WriteBytes(path, std::vector<char>(4000, 'x'));
        player->SetFileName(path);
        QVERIFY(player->Open());
        QTRY_COMPARE(errors.size(), size_t{1});
        QVERIFY(errors.front().starts_with(path + ": "));
        QCOMPARE(player->Mode(), PlayerMode::NotReady);
        player->Close();  // nothing is open: nothing happens
        QCOMPARE(player->Mode(), PlayerMode::NotReady);

        // A failure is that open's alone: the next good file opens.
        const std::string good = scratch / "after.wav";
        WritePreview(good);
        player->SetFileName(good);
        player->Open();
        QTRY_COMPARE(player->Mode(), PlayerMode::Stopped);
        QCOMPARE(errors.size(), size_t{1});
    }
};

QTEST_MAIN(PlayerTest)
#include "PlayerTest.moc"
