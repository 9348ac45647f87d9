/*
 * Runs the console side of the program inside the test process, with a string stream in place of
 * standard error and a flag that says whether it is a terminal. A TForm1 built on the platform
 * does the jobs, and OnInterrupt ties a stop signal to the form's Button4Click. Signals are really
 * raised, so a ConsolePlatform has to be alive at that moment: the default action would end the
 * test program. A raised signal is remembered and acted on later, when the job reaches a point
 * where it looks.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include "cli/ConsolePlatform.h"
#include "engine/FileStreams.h"
#include "ui/MainForm.h"
#include "ui/StopSignals.h"
#include "tests/TestFiles.h"

namespace {

// The range 0 to length covers the input exactly, so the intro is the whole file and a job can
// neither run short nor leave bytes over.
void PrepareCapture(TForm1& form, const ScratchDir& dir, int32_t length) {
    WriteBytes(dir / "in.bin", PatternBytes(static_cast<size_t>(length)));
    FormValues& v = form.Values();
    v.SetText(ControlId::LoadFromFile, dir / "in.bin");
    v.SetText(ControlId::SaveToFile, dir / "out.wav");
    v.SetText(ControlId::Start, "0");
    v.SetText(ControlId::End, std::to_string(length));
}

}  // namespace

TEST(ConsolePlatform, CtrlCAndStopSignalsActAsTheExitButton) {
    // Platform and form are made anew for each signal, because a remembered stop would otherwise
    // carry over into the next round.
    for (const int signal : kStopSignals) {
        ScratchDir dir;
        std::ostringstream err;
        ConsolePlatform platform(err, false);
        TForm1 form(platform);
        platform.OnInterrupt([&form] { form.Button4Click(); });
        PrepareCapture(form, dir, 300000);
        std::raise(signal);  // arrives before the copy; seen at its first progress point
        EXPECT_EQ(form.Button1Click(ControlId::None), ExtractOutcome::Stopped) << signal;
        EXPECT_FALSE(form.Values().KeepRunning) << signal;
        // 130 is the shell's usual value for Ctrl-C, 128 + 2; it is expected for each of the stop
        // signals, not just SIGINT.
        EXPECT_EQ(platform.ExitStatus(false), 130) << signal;
        const std::vector<char> file = ReadBytes(dir / "out.wav");
        // The odd remainder is copied first and the full blocks of 65536 follow: 300000 % 65536 =
        // 37856, so the stopped file has 37900 bytes with its header.
        EXPECT_EQ(file.size(), 44u + 300000 % 65536) << signal << ": stopped at the first progress point";
        EXPECT_EQ(U32At(file, 40), 300000u % 65536) << signal << ": the header says what the file holds";
        EXPECT_EQ(err.str(), "dravolin: 中止しました。途中までのファイルを " + (dir / "out.wav") + " として残しました\n")
            << signal << ": a new name keeps the fragment, and a line says so";
    }
}

TEST(ConsolePlatform, AStopSignalBelongsToItsRunAlone) {
    ScratchDir dir;
    {
        std::ostringstream err;
        ConsolePlatform platform(err, false);
        // No job is running to take notice of this signal, so it is still pending when the
        // platform goes away at the end of the block.
        std::raise(SIGTERM);
    }
    // Later in the same process an input that ends early is cut short, not a failed read.
    WriteBytes(dir / "in.bin", PatternBytes(10));
    InputFile in = InputFile::Open(dir / "in.bin");
    char into[100];
    // Asks for 100 bytes of a 10-byte file. A stop left over from the platform above could turn
    // this short read into a failed one.
    EXPECT_EQ(in.Read(into, sizeof into), 10u);
    EXPECT_FALSE(in.ReadFailed());
}

TEST(ConsolePlatform, RedrawsProgressInPlaceOnATerminal) {
    ScratchDir dir;
    std::ostringstream err;
    {
        // The block ends the form and the platform before the text is compared, so anything they
        // write on their way out counts too.
        ConsolePlatform platform(err, true);
        TForm1 form(platform);
        PrepareCapture(form, dir, 70000);
        EXPECT_EQ(form.Button1Click(ControlId::None), ExtractOutcome::Complete);
        EXPECT_EQ(platform.ExitStatus(true), 0);
    }
    const std::string name = "（" + (dir / "in.bin") + "→" + (dir / "out.wav") + "）";
    // Two progress points: 70000 % 65536 = 4464 bytes are 6 percent, the one full block makes 100.
    // Each redraw returns to the line start and erases, and a last erase leaves the line empty for
    // the shell prompt.
    EXPECT_EQ(err.str(), "\r\033[K変換中... 6％ " + name + "\r\033[K変換中... 100％ " + name + "\r\033[K");
}

TEST(ConsolePlatform, CaptionsAndMessagesBecomeLines) {
    std::ostringstream err;
    ConsolePlatform platform(err, true);
    // A progress caption leaves its line open. The next message must erase it first, while the
    // message after that starts on a fresh line and needs no erase.
    platform.SetCaption("変換中... 5％ x", CaptionKind::Progress);
    platform.MessageBox("終了しました", "終了", {});
    platform.MessageBox("位置が何か変ですよ", "", {});
    // The reason is printed after the short name; the full path is not part of the line.
    platform.MessageBox("ファイルのオープンに失敗", "a.bin", {.Path = "/x/a.bin", .Reason = "No such file or directory"});
    platform.SetCaption("変換中... 7％ x", CaptionKind::Progress);
    // A plain caption prints no text of its own and only clears the progress line.
    platform.SetCaption("Dravolin", CaptionKind::Plain);
    platform.SetCaption("ファイルが途中で途切れました", CaptionKind::Warning);
    EXPECT_EQ(err.str(),
              "\r\033[K変換中... 5％ x\r\033[Kdravolin: 終了しました (終了)\ndravolin: 位置が何か変ですよ\n"
              "dravolin: ファイルのオープンに失敗 (a.bin): No such file or directory\n"
              "\r\033[K変換中... 7％ x\r\033[K"
              "dravolin: ファイルが途中で途切れました\n");
}

TEST(ConsolePlatform, ExitStatusFollowsTheJobUnlessInterruptedOrAnErrorWasShown) {
    std::ostringstream err;
    ConsolePlatform platform(err, false);
    EXPECT_EQ(platform.ExitStatus(true), 0);
    EXPECT_EQ(platform.ExitStatus(false), 1);
    // The checks build on each other: a shown error turns even a successful job into status 1, and
    // the interrupt raised below outranks both.
    platform.ShowError("unexpected");
    EXPECT_EQ(platform.ExitStatus(true), 1);
    std::raise(SIGINT);
    EXPECT_EQ(platform.ExitStatus(true), 130);
}

TEST(ConsolePlatform, CtrlCEndsATaskRunBeforeItsNextLine) {
    ScratchDir dir;
    std::ostringstream err;
    ConsolePlatform platform(err, false);
    TForm1 form(platform);
    platform.OnInterrupt([&form] { form.Button4Click(); });
    WriteBytes(dir / "in.bin", PatternBytes(300000));
    // The second line would need only ten bytes, so a missing b.wav shows that the run ended and
    // did not merely skip the long first line.
    WriteText(dir / "task.txt", "in.bin a.wav 0 300000 0 0\nin.bin b.wav 0 10 0 0\n");
    FormValues& v = form.Values();
    v.SetText(ControlId::TaskFile, dir / "task.txt");
    v.SetText(ControlId::LoadFrom, dir.Path().string());
    v.SetText(ControlId::SaveTo, dir.Path().string());
    std::raise(SIGINT);  // arrives before the run: seen before its first line
    EXPECT_EQ(form.Button2Click(ControlId::Button2), TaskRunOutcome::SomeFailed) << "the lines were never written";
    EXPECT_EQ(platform.ExitStatus(false), 130);
    EXPECT_FALSE(std::filesystem::exists(dir / "a.wav"));
    EXPECT_FALSE(std::filesystem::exists(dir / "b.wav"));
    EXPECT_EQ(err.str(), "dravolin: 終了しました (終了)\n") << "the end steps ran";
}
