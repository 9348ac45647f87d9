/*
 * Builds the peak pyramid on a worker thread and answers views from whatever is ready. The worker
 * fills overview_ and then levels_, and announces each by a release store to stage_; readers load
 * the stage with acquire before they touch either, and the worker does not write a member again
 * once it is announced. Views too fine for the levels bypass all this and read the file themselves
 * on the calling thread, whatever the stage.
 */
#include "engine/PeakPyramid.h"

#include <algorithm>

#include "engine/ChannelPeaks.h"
#include "engine/FrameReader.h"
#include "engine/PeakPasses.h"

namespace {

// A view reads small blocks, which the allocator hands out again call after call instead of
// mapping fresh pages each time.
constexpr int64_t kViewBlockBytes = int64_t{1} << 16;

PeakColumns MissingColumns(int32_t channels, int32_t pixels) {
    return {PeakQuality::Missing, 1, channels,
            std::vector<PeakPair>(static_cast<size_t>(pixels) * static_cast<size_t>(channels))};
}

}  // namespace

// When the input does not open, no worker starts: the stage is Failed at once and frames_ stays 0.
// Otherwise frames_ must be set before the thread starts, as Build reads it without a lock.
PeakPyramid::PeakPyramid(const std::filesystem::path& input, const FrameLayout& layout)
    : input_(InputFile::Open(input)), layout_(layout) {
    if (!input_.IsOpen()) {
        stage_ = Stage::Failed;
        return;
    }
    frames_ = layout_.FramesIn(input_.Length());
    worker_ = std::jthread([this](const std::stop_token& stop) { Build(stop); });
}

double PeakPyramid::Progress() const {
    // Avoids 0 / 0; an input that did not open also counts as done.
    if (frames_ == 0) return 1.0;
    return static_cast<double>(framesDone_.load(std::memory_order_relaxed)) / static_cast<double>(frames_);
}

void PeakPyramid::WaitUntilSettled() const {
    // The wait ends at any change of stage, including the one to Overview, so the stage is tested
    // again each time.
    for (Stage stage = CurrentStage(); stage != Stage::Complete && stage != Stage::Failed; stage = CurrentStage()) {
        stage_.wait(stage, std::memory_order_acquire);
    }
}

void PeakPyramid::Settle(Stage stage) {
    stage_.store(stage, std::memory_order_release);
    stage_.notify_all();
}

void PeakPyramid::Build(const std::stop_token& stop) {
    std::optional<PeakLevel> overview = SampleOverview(input_, layout_, frames_, stop);
    if (!overview) return;
    overview_ = std::move(*overview);
    Settle(Stage::Overview);
    std::optional<std::vector<PeakLevel>> levels = BuildLevels(input_, layout_, frames_, stop, framesDone_);
    // BuildLevels gives none both for a stop and for a failed read; testing the stop first keeps a
    // pyramid being destroyed from being marked Failed.
    if (stop.stop_requested()) return;
    if (levels) levels_ = std::move(*levels);
    Settle(levels ? Stage::Complete : Stage::Failed);
}

PeakColumns PeakPyramid::Columns(int64_t first, int64_t count, int32_t pixels) const {
    // Rounded down, so a grain that fits perColumn is never wider than the true column: 1000000
    // frames on 400 pixels give 2500, which picks the level of grain 2048.
    const int64_t perColumn = count / pixels;
    if (perColumn < kFinestGrain) return ColumnsFromFrames(first, count, pixels);
    switch (CurrentStage()) {
    case Stage::Starting:
        return MissingColumns(layout_.Channels, pixels);
    case Stage::Complete: {
        const PeakLevel* level = &levels_.front();
        // Levels run from finest to coarsest, so the last one that fits wins.
        for (const PeakLevel& coarser : levels_) {
            if (coarser.Grain <= perColumn) level = &coarser;
        }
        return ColumnsFromLevel(*level, layout_.Channels, frames_, first, count, pixels, PeakQuality::Exact);
    }
    case Stage::Overview:
    case Stage::Failed:
        break;
    }
    // Empty when the input did not open or has no frames.
    if (overview_.Pairs.empty()) return MissingColumns(layout_.Channels, pixels);
    return ColumnsFromLevel(overview_, layout_.Channels, frames_, first, count, pixels, PeakQuality::Sampled);
}

PeakColumns PeakPyramid::ColumnsFromFrames(int64_t first, int64_t count, int32_t pixels) const {
    const auto channels = static_cast<size_t>(layout_.Channels);
    PeakColumns columns = MissingColumns(layout_.Channels, pixels);
    columns.Quality = PeakQuality::Exact;
    FrameReader reader(input_, layout_);
    const int64_t viewEnd = ColumnSpan(first, count, pixels, pixels - 1, 1, frames_).End;
    const int64_t blockFrames = BlockFrames(layout_, kViewBlockBytes);
    int64_t held = 0, heldEnd = 0;  // the frames read last, which the next columns take first
    std::span<const int16_t> levels;
    for (int32_t j = 0; j < pixels; ++j) {
        const FrameSpan span = ColumnSpan(first, count, pixels, j, 1, frames_);
        if (span.End == span.Begin) continue;
        // Columns move forward, so a new block starts at the column that the held one does not
        // cover. It reaches at least to that column's end, even when the column is wider than a
        // block.
        if (span.Begin < held || span.End > heldEnd) {
            held = span.Begin;
            levels = reader.Read(held, std::max(span.End, std::min(viewEnd, held + blockFrames)) - held);
            // Counted from what was really read: after a short read, columns beyond it stay empty.
            heldEnd = held + static_cast<int64_t>(levels.size() / channels);
        }
        const int64_t end = std::min(span.End, heldEnd);
        if (end <= span.Begin) continue;
        MeasureChannels(levels.subspan(static_cast<size_t>(span.Begin - held) * channels,
                                       static_cast<size_t>(end - span.Begin) * channels),
                        layout_.Channels, &columns.Pairs[static_cast<size_t>(j) * channels]);
    }
    return columns;
}
