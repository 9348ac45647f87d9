#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

#include "engine/FileStreams.h"
#include "engine/FrameLayout.h"
#include "engine/PeakLevel.h"

// The two passes that build an input's peak pyramid, each over its first frames frames.

inline constexpr int64_t kFinestGrain = 512;      // frames a unit of the finest level
inline constexpr int64_t kLevelRatio = 4;         // units of a level that make one of the next
inline constexpr int64_t kOverviewUnits = 2048;   // units of the overview, at most
inline constexpr int64_t kOverviewPiece = 1024;   // frames read of each overview unit, at most

// The quick overview: at most kOverviewUnits units, each unit's pairs taken from its first
// kOverviewPiece frames, all of them asked of the disk at once. None when stopped.
std::optional<PeakLevel> SampleOverview(const InputFile& input, const FrameLayout& layout, int64_t frames,
                                        const std::stop_token& stop);

// Every level from every frame, finest first, up to one of a single unit, reading blocks of
// about 1 MiB; framesDone follows the reading. None when stopped or when the input ends early
// or fails to read.
std::optional<std::vector<PeakLevel>> BuildLevels(const InputFile& input, const FrameLayout& layout, int64_t frames,
                                                  const std::stop_token& stop, std::atomic<int64_t>& framesDone);

// Frames to read at a time: about blockBytes, in whole units of the finest level.
int64_t BlockFrames(const FrameLayout& layout, int64_t blockBytes);
