#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

#include "engine/analysis/AnalysisProgress.h"

// Runs analyses on threads of their own for a window to poll; the one started last is the one
// that counts. Starting another or cancelling asks the running one to stop and lets it end on
// its own, so the window never waits for it; what it finds is dropped, and it must write only
// to what it holds itself. The worker's going waits for them all.
class AnalysisWorker {
public:
    using Analysis = std::function<void(std::stop_token, AnalysisProgress&)>;

    void Start(Analysis analysis);
    void Cancel();
    bool Running() const { return current_ != nullptr; }
    int32_t Percent() const { return current_ ? current_->Progress.Percent.load(std::memory_order_relaxed) : 0; }
    // True once the running analysis has ended, its thread joined: what it wrote may be read
    // now, and Failure() holds what it threw, if anything.
    bool TakeEnded();
    std::exception_ptr Failure() const { return failure_; }

private:
    struct Run {
        AnalysisProgress Progress;
        std::atomic<bool> Ended{false};
        std::exception_ptr Failure;
        std::jthread Thread;  // last: joined before what it writes goes
    };

    // Lets go of the stopped runs that have ended.
    void ForgetEnded();

    std::unique_ptr<Run> current_;
    std::vector<std::unique_ptr<Run>> stopping_;
    std::exception_ptr failure_;
};
