#pragma once

#include <vector>

// For every channel of a Vorbis stream, the channel of raw data in WAV order it takes, so
// that the Vorbis file plays from the same speakers as the WAV of the same data: the two
// orders differ from three up to eight channels, and beyond that Vorbis defines none.
std::vector<int> WaveChannelOfVorbisChannel(int channels);
