#include "engine/encoders/VorbisChannelOrder.h"

#include <algorithm>
#include <numeric>

std::vector<int> WaveChannelOfVorbisChannel(int channels) {
    // WAV's order follows its speaker bits: FL FR FC LFE BL BR FLC FRC BC SL SR.
    switch (channels) {
    case 3:  // L C R
        return {0, 2, 1};
    case 5:  // FL FC FR RL RR
        return {0, 2, 1, 3, 4};
    case 6:  // FL FC FR RL RR LFE
        return {0, 2, 1, 4, 5, 3};
    case 7:  // FL FC FR SL SR RC LFE
        return {0, 2, 1, 5, 6, 4, 3};
    case 8:  // FL FC FR SL SR RL RR LFE
        return {0, 2, 1, 6, 7, 4, 5, 3};
    default:  // mono, stereo and quadraphonic agree; more have no defined order
        std::vector<int> same(static_cast<size_t>(std::max(channels, 0)));
        std::iota(same.begin(), same.end(), 0);
        return same;
    }
}
