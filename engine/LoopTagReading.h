#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a finished sound file says about itself and its loop: a WAV file's format and sampler
// chunk, a FLAC or Ogg Vorbis file's stream header and loop comments.

enum class SoundContainer { Wave, Flac, OggVorbis };

struct TaggedLoop {
    int64_t StartFrame = 0;
    int64_t EndFrame = 0;  // one past the loop's last frame

    bool operator==(const TaggedLoop&) const = default;
};

struct SoundFileLoop {
    SoundContainer Container = SoundContainer::Wave;
    int Channels = 0;
    int64_t SampleRate = 0;
    int BitsPerSample = 0;  // 0 for Ogg Vorbis, which keeps no width
    int64_t LengthFrames = 0;
    // None when the file names no loop, or one that does not lie inside its frames.
    std::optional<TaggedLoop> Loop;
    // WAV only: where the data chunk's samples start in the file, and whether they are
    // floating-point (format 3, or an extensible format of that kind).
    int64_t DataOffset = 0;
    bool FloatSamples = false;
};

enum class LoopReadFailure { OpenFailed, NotASoundFile };

struct LoopReading {
    std::optional<SoundFileLoop> File;  // set unless Failure is
    LoopReadFailure Failure = LoopReadFailure::OpenFailed;
    int Error = 0;  // the system's errno when the file did not open
};

// Reads path; the kind of file is told by its first bytes, not by its name.
LoopReading ReadSoundFileLoop(const std::string& path);

// The loop that Vorbis comments (NAME=value, as FLAC and Ogg Vorbis carry them) describe in a
// stream of lengthFrames frames. Names are read in any case: LOOPSTART or LOOP_START, then
// LOOPLENGTH, or else LOOPEND or LOOP_END (the frame the loop jumps back from); a start
// alone loops to the end. Values are whole decimal frames; none when a value is anything else
// or the loop does not lie inside the stream.
std::optional<TaggedLoop> LoopFromComments(const std::vector<std::string>& comments, int64_t lengthFrames);
