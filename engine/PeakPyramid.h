#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/FileStreams.h"
#include "engine/FrameLayout.h"
#include "engine/PeakLevel.h"

// The picture of a whole input at every zoom: min/max pairs per channel at levels from
// kFinestGrain frames a unit up. A worker builds it on its own (PeakPasses): first the quick
// overview, so that a picture shows at once, then every level from every frame. A new input
// or layout is a new pyramid: destroying one stops its worker.
class PeakPyramid {
public:
    enum class Stage {
        Starting,
        Overview,  // the quick overview is there
        Complete,  // every level is there
        Failed,    // the input would not open or read to its end; the overview may be there
    };

    PeakPyramid(const std::filesystem::path& input, const FrameLayout& layout);
    PeakPyramid(const PeakPyramid&) = delete;
    PeakPyramid& operator=(const PeakPyramid&) = delete;

    const FrameLayout& Layout() const { return layout_; }
    int64_t Frames() const { return frames_; }
    // For the view to poll.
    Stage CurrentStage() const { return stage_.load(std::memory_order_acquire); }
    // The share of the frames the full levels have taken in, from 0 to 1.
    double Progress() const;
    // Blocks until the pyramid is complete or has failed.
    void WaitUntilSettled() const;

    // A pair per column and channel for frames [first, first + count) spread over pixels
    // columns (ColumnSpan says which frames each column stands for): from the coarsest level
    // whose unit is no wider than a column, read frame by frame when even the finest is
    // wider, and from the overview while the levels are being built. Frames outside the
    // input give empty pairs. pixels is at least 1.
    PeakColumns Columns(int64_t first, int64_t count, int32_t pixels) const;

private:
    void Build(const std::stop_token& stop);
    void Settle(Stage stage);
    PeakColumns ColumnsFromFrames(int64_t first, int64_t count, int32_t pixels) const;

    InputFile input_;
    FrameLayout layout_;
    int64_t frames_ = 0;
    PeakLevel overview_;             // written by the worker before Stage::Overview
    std::vector<PeakLevel> levels_;  // written by the worker before Stage::Complete
    std::atomic<Stage> stage_{Stage::Starting};
    std::atomic<int64_t> framesDone_{0};
    std::jthread worker_;  // last: it stops and joins before the rest goes
};
