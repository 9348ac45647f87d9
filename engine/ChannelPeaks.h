#pragma once

#include <cstdint>
#include <span>

#include "engine/PeakLevel.h"

// Folds the pairs of interleaved levels (whole frames of channels samples) into out, one pair
// per channel.
void MeasureChannels(std::span<const int16_t> levels, int32_t channels, PeakPair* out);
