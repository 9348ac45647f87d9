#pragma once

#include <cstddef>
#include <span>

// Frames after the sample where sound begins that a linear predictor is fitted to.
inline constexpr size_t kOnsetFitFrames = 2048;

// Where sound begins, to the sample, in interleaved samples that run from junk (a header) into
// sound before `sure`, a sample well inside the sound with kOnsetFitFrames frames of it after:
// each sample is predicted from the samples of its channel after it, by a predictor fitted to
// the sound after `sure`. Sound is predicted within its usual error (digital silence exactly);
// junk, whatever its bytes, is not. The sound begins where the samples turn from mostly not
// predicted to mostly predicted; where the samples are the start of the bytes (atBytesStart),
// at once unless a few frames of junk stand before it. A sample that is no number reads as
// infinite.
size_t FirstSoundSample(std::span<const double> values, size_t channels, size_t sure, double step,
                        bool atBytesStart);
