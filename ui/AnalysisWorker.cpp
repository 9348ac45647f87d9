#include "AnalysisWorker.h"

void AnalysisWorker::Start(Analysis analysis) {
    Cancel();
    progress_.Set(0);
    failure_ = nullptr;
    ended_.store(false);
    thread_ = std::jthread([this, analysis = std::move(analysis)](std::stop_token stop) {
        try {
            analysis(stop, progress_);
        } catch (...) {  // out of memory, say: the window tells the user
            failure_ = std::current_exception();
        }
        ended_.store(true, std::memory_order_release);
    });
}

void AnalysisWorker::Cancel() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    thread_.join();
}

bool AnalysisWorker::TakeEnded() {
    if (!thread_.joinable() || !ended_.load(std::memory_order_acquire)) return false;
    thread_.join();
    return true;
}
