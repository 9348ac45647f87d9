/*
 * Reads an input's frames and measures them into min/max pairs, once sparsely for a quick picture
 * and once completely for the levels. Both passes size their pairs up front, read through a
 * FrameReader of their own and look at the stop token before each read. The full pass measures the
 * finest level from samples and folds each further level from the one before, so the file is read
 * only once for all levels.
 */
#include "engine/PeakPasses.h"

#include <algorithm>

#include "engine/ChannelPeaks.h"
#include "engine/FrameReader.h"
#include "engine/Rounding.h"

namespace {

constexpr int64_t kPassBlockBytes = int64_t{1} << 20;

}  // namespace

int64_t BlockFrames(const FrameLayout& layout, int64_t blockBytes) {
    // Rounded down to whole units but never below one: 1 MiB of 4-byte frames is 512 units, or
    // 262144 frames.
    return std::max<int64_t>(1, blockBytes / (layout.FrameBytes() * kFinestGrain)) * kFinestGrain;
}

std::optional<PeakLevel> SampleOverview(const InputFile& input, const FrameLayout& layout, int64_t frames,
                                        const std::stop_token& stop) {
    // Rounding up keeps the count within kOverviewUnits, and the floor of 1 keeps an empty input
    // from dividing by a zero grain below.
    const int64_t grain = std::max<int64_t>(1, CeilDiv(frames, kOverviewUnits));
    const int64_t units = CeilDiv(frames, grain);
    const int64_t piece = std::min(grain, kOverviewPiece);
    // Every piece asked for at once: a disk serves them in its own order rather than one by one.
    for (int64_t u = 0; u < units; ++u) input.WillRead(layout.ByteOf(u * grain), piece * layout.FrameBytes());

    const auto channels = static_cast<size_t>(layout.Channels);
    PeakLevel overview{grain, std::vector<PeakPair>(static_cast<size_t>(units) * channels)};
    FrameReader reader(input, layout);
    for (int64_t u = 0; u < units; ++u) {
        if (stop.stop_requested()) return std::nullopt;
        const int64_t first = u * grain;
        MeasureChannels(reader.Read(first, std::min(piece, frames - first)), layout.Channels,
                        &overview.Pairs[static_cast<size_t>(u) * channels]);
    }
    return overview;
}

std::optional<std::vector<PeakLevel>> BuildLevels(const InputFile& input, const FrameLayout& layout, int64_t frames,
                                                  const std::stop_token& stop, std::atomic<int64_t>& framesDone) {
    const auto channels = static_cast<size_t>(layout.Channels);
    const int64_t blockFrames = BlockFrames(layout, kPassBlockBytes);
    PeakLevel finest{kFinestGrain, std::vector<PeakPair>(static_cast<size_t>(CeilDiv(frames, kFinestGrain)) * channels)};
    FrameReader reader(input, layout);
    for (int64_t first = 0; first < frames; first += blockFrames) {
        if (stop.stop_requested()) return std::nullopt;
        const int64_t count = std::min(blockFrames, frames - first);
        const std::span<const int16_t> levels = reader.Read(first, count);
        // A short block would leave units empty or half measured, so the whole pass gives up.
        if (levels.size() != static_cast<size_t>(count) * channels) return std::nullopt;
        for (int64_t f = 0; f < count; f += kFinestGrain) {
            const auto samples = static_cast<size_t>(std::min(kFinestGrain, count - f)) * channels;
            // Blocks hold whole units, so first + f is a multiple of kFinestGrain and no unit is
            // split between two reads.
            MeasureChannels(levels.subspan(static_cast<size_t>(f) * channels, samples), layout.Channels,
                            &finest.Pairs[static_cast<size_t>((first + f) / kFinestGrain) * channels]);
        }
        // Relaxed is enough for a progress count: no reader uses it to reach the pairs.
        framesDone.store(first + count, std::memory_order_relaxed);
    }
    // 5000 frames make 10 units, then 3, then 1, where the folding ends; an empty input keeps its
    // one empty level.
    std::vector<PeakLevel> levels;
    levels.push_back(std::move(finest));
    while (levels.back().Pairs.size() > channels) levels.push_back(Coarser(levels.back(), layout.Channels, kLevelRatio));
    return levels;
}
