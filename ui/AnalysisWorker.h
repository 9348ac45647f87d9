#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <stop_token>
#include <thread>

#include "AnalysisProgress.h"

// Runs one analysis at a time on a thread of its own, for a window to poll. Starting another,
// cancelling, or the worker going asks the running one to stop and waits for it: nothing it
// does outlives the worker.
class AnalysisWorker {
public:
    using Analysis = std::function<void(std::stop_token, AnalysisProgress&)>;

    AnalysisWorker() = default;
    AnalysisWorker(const AnalysisWorker&) = delete;
    AnalysisWorker& operator=(const AnalysisWorker&) = delete;
    ~AnalysisWorker() { Cancel(); }

    void Start(Analysis analysis);
    // Stops the running analysis; what it would have found is dropped.
    void Cancel();
    bool Running() const { return thread_.joinable(); }
    int32_t Percent() const { return progress_.Percent.load(std::memory_order_relaxed); }
    // True once the analysis has ended, after which what it wrote may be read on this thread,
    // and Failure() holds what it threw, if anything.
    bool TakeEnded();
    std::exception_ptr Failure() const { return failure_; }

private:
    std::jthread thread_;
    AnalysisProgress progress_;
    std::atomic<bool> ended_{false};
    std::exception_ptr failure_;
};
