/*
 * Drives RunAnalysis and AnalyseFile with small lambdas as the analysis and checks what reaches
 * the user: text on the error stream, the exit status and the returned result. A ConsolePlatform
 * is built on a string stream first, with a flag that says whether to treat it as a terminal, and
 * is then passed to the run. What the lambda returns or throws has to come back through the run to
 * the caller.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "cli/AnalysisRun.h"
#include "tests/TestFiles.h"

TEST(AnalysisRun, ShowsProgressOnATerminalAndClearsIt) {
    std::ostringstream err;
    {
        ConsolePlatform platform(err, true);
        RunAnalysis(platform, "in.bin", [](std::stop_token, AnalysisProgress&) {});
        EXPECT_EQ(platform.ExitStatus(true), 0);
    }
    // The inner scope has destroyed the platform by now, so the final erase is in the text whether
    // the run or the destructor wrote it.
    EXPECT_EQ(err.str(), "\r\033[K解析中... 0％ in.bin\r\033[K");
}

TEST(AnalysisRun, CtrlCAsksTheAnalysisToStop) {
    std::ostringstream err;
    ConsolePlatform platform(err, false);
    // The platform must exist before this line, because SIGINT's default action would end the test
    // process. The run starts later, so the request has to be kept until then.
    std::raise(SIGINT);
    bool sawStop = false;
    RunAnalysis(platform, "in.bin", [&](std::stop_token stop, AnalysisProgress&) {
        while (!stop.stop_requested()) std::this_thread::yield();
        sawStop = true;
    });
    EXPECT_TRUE(sawStop);
    // 128 + 2, the shell's convention for a process ended by SIGINT.
    EXPECT_EQ(platform.ExitStatus(false), 130);
}

TEST(AnalysisRun, WhatTheAnalysisThrowsIsThrownOnTheCallersThread) {
    std::ostringstream err;
    ConsolePlatform platform(err, false);
    EXPECT_THROW(RunAnalysis(platform, "in.bin",
                             [](std::stop_token, AnalysisProgress&) { throw std::runtime_error("out of memory"); }),
                 std::runtime_error);
}

TEST(AnalysisRun, AFileThatCannotBeOpenedOrReadIsToldByItsName) {
    ScratchDir dir;
    WriteBytes(dir / "in.bin", PatternBytes(100));
    const struct {
        std::string name;
        AnalysisEnd end;
        bool ok;
        std::string err;
    } cases[] = {
        {"in.bin", AnalysisEnd::Complete, true, ""},
        {"in.bin", AnalysisEnd::ReadFailed, false,
         "dravolin: ファイルの読み込みに失敗しました (" + dir / "in.bin" + ")\n"},
        {"missing.bin", AnalysisEnd::Complete, false,
         "dravolin: ファイルのオープンに失敗 (" + dir / "missing.bin" + ")\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream err;
        ConsolePlatform platform(err, false);
        int64_t size = -1;
        const bool ok = AnalyseFile(platform, dir / c.name, 10, 30,
                                    [&](const ByteSource& bytes, std::stop_token, AnalysisProgress&) {
                                        size = bytes.Size();
                                        return c.end;
                                    });
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(err.str(), c.err) << c.name;
        // Bytes 10 to 30 make 20; -1 is left over when the lambda was never called.
        EXPECT_EQ(size, c.name == "in.bin" ? 20 : -1) << "the range asked for, " << c.name;
    }
}
