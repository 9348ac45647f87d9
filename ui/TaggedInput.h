#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/LoopTagReading.h"
#include "ui/TaskForm.h"

// An input that is itself a finished sound file with a loop: a WAV file's sampler chunk, a
// FLAC or Ogg Vorbis file's loop comments. A WAV file is read in place (its data chunk's
// bytes); a FLAC or Ogg Vorbis file is decoded into the scratch folder first, and the job
// reads the decoded copy.

// Positions the user gave, in the file's frames; none for those not given.
struct GivenFrames {
    std::optional<int64_t> Start;
    std::optional<int64_t> End;
    std::optional<int64_t> LoopStart;
    std::optional<int64_t> LoopEnd;

    bool Any() const { return Start || End || LoopStart || LoopEnd; }
};

// A job's four positions in bytes of the file it reads.
struct TaggedBytes {
    int64_t Start = 0;
    int64_t End = 0;
    int64_t LoopStart = 0;
    int64_t LoopEnd = 0;

    bool operator==(const TaggedBytes&) const = default;
};

// The positions for a file whose samples start at dataOffset, frameBytes a frame: those
// given, else the intro from the first frame to the loop start and the tag's loop (a loop
// start given without an end keeps the tag's end, or the file's end without a tag). Negative
// frames count from the end as negative bytes do. None when nothing is given and the file
// carries no loop.
std::optional<TaggedBytes> TaggedPositions(const SoundFileLoop& file, const GivenFrames& given, int64_t dataOffset,
                                           int64_t frameBytes);

// What the sound file at path says about itself; none for anything but a regular file (a FIFO
// is never opened here, where nothing could stop the wait) and for a file of no sound kind.
std::optional<SoundFileLoop> ReadTaggedFile(const std::string& path);

// Whether the file at path is a FLAC or Ogg Vorbis file, whose positions count decoded frames.
bool IsDecodedInput(const std::string& path);

enum class TaggedUse {
    Raw,      // the input is read as raw bytes, as before: nothing was changed
    Taken,    // the window's format and positions now say the file's
    Refused,  // a message said why
    Stopped,  // the decoding was asked to stop
};

// Makes the window take its input from the file the input texts name, when that is a WAV file
// with a loop and no positions are given, or a FLAC or Ogg Vorbis file: the format texts,
// the channel choice and the four positions (bytes of what the job reads), and for FLAC and
// Ogg Vorbis the decoded copy (FormValues::Decoded). Messages name the file and carry where.
TaggedUse UseTaggedInput(TaskForm& form, const GivenFrames& given, const std::string& where);

// The name of the decoded copy in the scratch folder.
inline constexpr const char* kDecodedFile = "decoded.pcm";
