#pragma once

#include <atomic>
#include <cstdint>

// How far an analysis on a worker thread has got, for a window or a terminal to poll.
struct AnalysisProgress {
    std::atomic<int32_t> Percent{0};

    void Set(int32_t percent) { Percent.store(percent, std::memory_order_relaxed); }
};

// How an analysis ended: it ran to the end, it saw the stop request first, or the bytes it
// asked for could not be read.
enum class AnalysisEnd { Complete, Stopped, ReadFailed };
