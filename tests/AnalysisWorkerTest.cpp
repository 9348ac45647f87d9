#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <stdexcept>
#include <thread>

#include "ui/AnalysisWorker.h"

namespace {

// Polls as a window's timer does until the running analysis has been taken.
bool Taken(AnalysisWorker& worker) {
    for (int i = 0; i < 10000; ++i) {
        if (worker.TakeEnded()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(AnalysisWorker, ACancelledAnalysisIsAskedToStopEndsOnItsOwnAndIsNeverTaken) {
    std::latch release(1), ended(1);
    std::atomic<bool> askedToStop{false};
    AnalysisWorker worker;
    worker.Start([&](std::stop_token stop, AnalysisProgress&) {
        release.wait();
        askedToStop = stop.stop_requested();
        ended.count_down();
    });
    EXPECT_TRUE(worker.Running());
    worker.Cancel();  // returns while the analysis still waits
    EXPECT_FALSE(worker.Running());
    release.count_down();
    ended.wait();
    EXPECT_TRUE(askedToStop);
    EXPECT_FALSE(worker.TakeEnded());
}

TEST(AnalysisWorker, OnlyTheLatestCountsAndWhatItThrowsComesBack) {
    std::latch release(1);
    AnalysisWorker worker;
    worker.Start([&](std::stop_token, AnalysisProgress&) { release.wait(); });  // still going at the end
    worker.Start([](std::stop_token, AnalysisProgress& progress) {
        progress.Set(100);
        throw std::runtime_error("out of memory");
    });
    ASSERT_TRUE(Taken(worker));
    ASSERT_TRUE(worker.Failure());
    EXPECT_THROW(std::rethrow_exception(worker.Failure()), std::runtime_error);
    EXPECT_FALSE(worker.Running());

    worker.Start([](std::stop_token, AnalysisProgress& progress) { progress.Set(100); });
    ASSERT_TRUE(Taken(worker));
    EXPECT_FALSE(worker.Failure()) << "a new analysis starts clean";
    release.count_down();  // the first ends now; the worker's going waits for it
}

}  // namespace
