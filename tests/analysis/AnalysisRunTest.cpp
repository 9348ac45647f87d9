#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "AnalysisRun.h"
#include "FileBytes.h"
#include "TestFiles.h"

TEST(AnalysisRun, ShowsProgressOnATerminalAndClearsIt) {
    std::ostringstream err;
    {
        ConsolePlatform platform(err, true);
        RunAnalysis(platform, "in.bin", [](std::stop_token, AnalysisProgress&) {});
        EXPECT_EQ(platform.ExitStatus(true), 0);
    }
    EXPECT_EQ(err.str(), "\r\033[K解析中... 0％ in.bin\r\033[K");
}

TEST(AnalysisRun, CtrlCAsksTheAnalysisToStop) {
    std::ostringstream err;
    ConsolePlatform platform(err, false);
    std::raise(SIGINT);
    bool sawStop = false;
    RunAnalysis(platform, "in.bin", [&](std::stop_token stop, AnalysisProgress&) {
        while (!stop.stop_requested()) std::this_thread::yield();
        sawStop = true;
    });
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(platform.ExitStatus(false), 130);
}

TEST(AnalysisRun, WhatTheAnalysisThrowsIsThrownOnTheCallersThread) {
    std::ostringstream err;
    ConsolePlatform platform(err, false);
    EXPECT_THROW(RunAnalysis(platform, "in.bin",
                             [](std::stop_token, AnalysisProgress&) { throw std::runtime_error("out of memory"); }),
                 std::runtime_error);
}

TEST(ReadFileBytes, ReadsTheRangeCutToTheFile) {
    ScratchDir dir;
    const std::vector<char> bytes = PatternBytes(3000);
    WriteBytes(dir / "in.bin", bytes);
    const struct {
        int64_t start, end;
        size_t from, to;
    } cases[] = {
        {0, -1, 0, 3000}, {10, 20, 10, 20},    {10, 5, 10, 10},    {2990, -1, 2990, 3000},
        {4000, -1, 0, 0}, {0, 99999, 0, 3000}, {3000, 3000, 0, 0},
    };
    for (const auto& c : cases) {
        const std::optional<std::vector<char>> read = ReadFileBytes(dir / "in.bin", c.start, c.end);
        ASSERT_TRUE(read.has_value()) << c.start << ' ' << c.end;
        EXPECT_EQ(*read, Slice(bytes, c.from, c.to)) << c.start << ' ' << c.end;
    }
    EXPECT_FALSE(ReadFileBytes(dir / "missing.bin", 0, -1).has_value());
    EXPECT_FALSE(ReadFileBytes(dir.Path().string(), 0, -1).has_value()) << "a folder";
}
