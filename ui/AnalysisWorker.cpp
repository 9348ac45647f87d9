/*
 * Each analysis gets a heap-allocated Run that its thread writes and the window polls. Cancelling
 * moves the owning pointer from current_ to stopping_, never the Run itself, so the address the
 * thread holds stays valid.
 */
#include "ui/AnalysisWorker.h"

#include <algorithm>

void AnalysisWorker::Start(Analysis analysis) {
    Cancel();
    failure_ = nullptr;
    current_ = std::make_unique<Run>();
    Run* run = current_.get();
    run->Thread = std::jthread([run, analysis = std::move(analysis)](std::stop_token stop) {
        try {
            analysis(stop, run->Progress);
        } catch (...) {  // out of memory, say: the window tells the user
            run->Failure = std::current_exception();
        }
        // The release store pairs with the acquire loads in TakeEnded and ForgetEnded: seeing
        // Ended means seeing Failure too.
        run->Ended.store(true, std::memory_order_release);
    });
}

void AnalysisWorker::Cancel() {
    ForgetEnded();
    if (!current_) return;
    current_->Thread.request_stop();
    stopping_.push_back(std::move(current_));
}

bool AnalysisWorker::TakeEnded() {
    ForgetEnded();
    if (!current_ || !current_->Ended.load(std::memory_order_acquire)) return false;
    current_->Thread.join();
    failure_ = current_->Failure;
    current_.reset();
    return true;
}

void AnalysisWorker::ForgetEnded() {
    std::erase_if(stopping_, [](const std::unique_ptr<Run>& run) { return run->Ended.load(std::memory_order_acquire); });
}
