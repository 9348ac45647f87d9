#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/AudioFormat.h"
#include "engine/FileStreams.h"
#include "engine/LoopTagReading.h"

// The raw PCM a job reads of the file: a WAV file's data chunk as it stands; what a FLAC or
// Ogg Vorbis file decodes to: little-endian integers, FLAC at its own width (8-bit unsigned,
// widths between whole bytes moved up to the next byte), Ogg Vorbis as 16-bit, which every
// output container takes.
AudioFormat SamplesFormat(const SoundFileLoop& file);

enum class DecodeEnd { Whole, Broken, Stopped, WriteFailed };

// Decodes the FLAC or Ogg Vorbis file at path into out in SamplesFormat, a block at a time.
// keepRunning is asked with the frames done so far before every block; false stops. Broken:
// the file does not decode to the frames its header counts (damaged or cut short).
DecodeEnd DecodeSoundFile(const std::string& path, const SoundFileLoop& file, OutputFile& out,
                          const std::function<bool(int64_t framesDone)>& keepRunning);
