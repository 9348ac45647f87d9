#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/LoopPoints.h"
#include "engine/PcmSamples.h"

// Loop points go into the Vorbis comments LOOPSTART and LOOPLENGTH, which players read.

struct EncoderFormat {
    int32_t SampleRate = 44100;
    int Channels = 2;
    SampleEncoding Encoding = SampleEncoding::S16LE;
};

// Why a format cannot be encoded; asked before anything is written.
enum class EncoderRefusal {
    UnsupportedWidth,     // the container cannot hold samples of this encoding
    UnsupportedRate,      // the container or its library cannot hold this sample rate
    UnsupportedChannels,  // the container cannot hold this many channels
};

std::optional<EncoderRefusal> CheckFlacFormat(const EncoderFormat& format);
std::optional<EncoderRefusal> CheckVorbisFormat(const EncoderFormat& format);

// Takes raw PCM bytes in the format's encoding, in order, in pieces of any size (a piece may
// end inside a frame or a sample; the rest waits for the next piece), and writes a container
// to a file the caller keeps owning and closes. Finish ends the container; bytes of an
// incomplete last frame are dropped. Formats are checked with the Check functions first.
class EncodedOutput {
public:
    virtual ~EncodedOutput() = default;

    // False once anything failed, in this call or before.
    virtual bool Write(std::span<const char> pcm) = 0;
    // Encodes what is held, ends the container and flushes the file; false on any failure.
    virtual bool Finish() = 0;
    // Why it failed, in the system's or the library's words; empty while nothing failed.
    virtual std::string FailureReason() const = 0;
};

// FLAC at compression level 5, samples at their integer width. The file must be seekable and
// positioned at its start: the stream header is rewritten at the end with the true length,
// whatever totalFramesEstimate said (zero or less: no estimate).
std::unique_ptr<EncodedOutput> MakeFlacOutput(std::FILE* file, const EncoderFormat& format,
                                              std::optional<LoopPoints> loop, int64_t totalFramesEstimate);

// Ogg Vorbis at a variable bit rate of the given quality (-0.1 to 1), with a random stream
// serial number. A quality the library refuses makes every call fail with the reason.
std::unique_ptr<EncodedOutput> MakeVorbisOutput(std::FILE* file, const EncoderFormat& format,
                                                std::optional<LoopPoints> loop, float quality);

constexpr float kDefaultVorbisQuality = 0.6f;

// For a finished file that ended before its first loop pass did: removes the loop tags, so
// that no loop points past the end, and leaves the samples as they are. fd is the file, open
// for reading and writing; false, with the reason in failure, when it could not.
bool RemoveFlacLoopTags(int fd, std::string& failure);
bool RemoveVorbisLoopTags(int fd, std::string& failure);
