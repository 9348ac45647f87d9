// What both encoders promise alike: every whole frame arrives, and a failing file says why.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "tests/encoders/EncoderTestSupport.h"
#include "engine/FileStreams.h"
#include "tests/encoders/FlacReader.h"
#include "tests/TestFiles.h"
#include "tests/encoders/VorbisReader.h"

namespace {

// One row of the table that both tests below loop over, so a promise is checked on each encoder by
// the same code; Name goes into SCOPED_TRACE to tell the rows apart when one fails.
struct Encoder {
    const char* Name;
    std::function<std::unique_ptr<EncodedOutput>(std::FILE*, const EncoderFormat&)> Make;
    // Frames a reader of its own decodes from the file; -1 when the file does not decode.
    std::function<int64_t(const std::string& path, const EncoderFormat&)> DecodedFrames;
};

const Encoder kEncoders[] = {
    {"FLAC",
     [](std::FILE* file, const EncoderFormat& format) { return MakeFlacOutput(file, format, std::nullopt, 0); },
     [](const std::string& path, const EncoderFormat& format) -> int64_t {
         // The decoder returns raw bytes, so the frame count is their size divided by the frame
         // size: 65537 stereo 24-bit frames come back as 393222 bytes, 6 to a frame.
         const std::optional<std::vector<char>> pcm = DecodeFlac(path, format.Encoding);
         return pcm ? static_cast<int64_t>(pcm->size() / FrameBytes(format)) : -1;
     }},
    {"Vorbis",
     [](std::FILE* file, const EncoderFormat& format) {
         return MakeVorbisOutput(file, format, std::nullopt, kDefaultVorbisQuality);
     },
     [](const std::string& path, const EncoderFormat&) -> int64_t {
         // Here samples come back channel by channel, so the length of channel 0 is already the
         // number of frames.
         const std::optional<DecodedVorbis> decoded = DecodeVorbis(path);
         return decoded ? static_cast<int64_t>(decoded->Samples.at(0).size()) : -1;
     }},
};

TEST(EncodedOutput, EveryWholeFrameIsEncodedAndAnIncompleteLastFrameDropped) {
    const EncoderFormat format{44100, 2, SampleEncoding::S24LE};
    ScratchDir dir;
    for (const Encoder& encoder : kEncoders) {
        for (const int64_t frames : {int64_t{0}, int64_t{1}, int64_t{4095}, int64_t{65537}}) {
            // A stereo 24-bit frame is 6 bytes, so 5 extra bytes are the longest tail that still
            // isn't a frame; with 0 frames they make up the whole input.
            for (const size_t extraBytes : {size_t{0}, size_t{5}}) {
                SCOPED_TRACE(std::string(encoder.Name) + ", " + std::to_string(frames) + " frames and " +
                             std::to_string(extraBytes) + " bytes");
                std::vector<char> pcm = TestPcm(format, frames, 5);
                pcm.resize(pcm.size() + extraBytes, 0x11);
                const std::string path = dir / "out";
                // EncodeFile opens the path for writing from scratch, so every round can reuse the
                // same name.
                EncodeFile(path, [&](std::FILE* file) { return encoder.Make(file, format); }, pcm);
                EXPECT_EQ(encoder.DecodedFrames(path, format), frames);
            }
        }
    }
}

// Writes to a device that is full from the start and expects the system's error text to come
// through the encoder, whether the error shows up during the writes or only at the end.
TEST(EncodedOutput, FullDiskFailsWithTheSystemsReason) {
    const EncoderFormat format{44100, 2, SampleEncoding::S16LE};
    const struct {
        int64_t frames;
        size_t fileBuffer;  // 0: stdio's own
    } cases[] = {
        {3 * 44100, 0},         // the writes meet the full disk
        {10, size_t{1} << 20},  // everything fits the buffer: only the end meets it
    };
    for (const Encoder& encoder : kEncoders) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(encoder.Name) + ", " + std::to_string(c.frames) + " frames");
            std::vector<char> buffer(c.fileBuffer);  // outlives the file, which flushes it on closing
            // Opening /dev/full works, but every write that reaches it fails with ENOSPC.
            const std::unique_ptr<std::FILE, FileCloser> full(std::fopen("/dev/full", "wb"));
            ASSERT_NE(full, nullptr);
            // setvbuf has to come before any other operation on the stream, so before the encoder
            // gets it. The 1 MiB buffer swallows the few bytes that 10 frames make, and the error
            // waits for a flush.
            if (!buffer.empty()) {
                ASSERT_EQ(std::setvbuf(full.get(), buffer.data(), _IOFBF, buffer.size()), 0);
            }
            // Declared after the file, so it is destroyed first, while the file is still open.
            const std::unique_ptr<EncodedOutput> output = encoder.Make(full.get(), format);
            const std::vector<char> pcm = TestPcm(format, c.frames, 9);
            bool failed = false;
            // The long case is 529200 bytes: eight pieces of 65536 and a last one of 4912.
            for (size_t at = 0; at < pcm.size(); at += 65536) {
                const size_t size = std::min<size_t>(65536, pcm.size() - at);
                const bool written = output->Write(std::span(pcm).subspan(at, size));
                // Failure has to stick: once a write has returned false, each later one must too.
                // Nothing demands that a write fails at all, since in the buffered case they may
                // all succeed.
                EXPECT_FALSE(failed && written) << "a write after a failure succeeded";
                failed = failed || !written;
            }
            // Finish must report failure in both cases, and the reason must still be the one from
            // the system afterwards.
            EXPECT_FALSE(output->Finish());
            EXPECT_EQ(output->FailureReason(), std::strerror(ENOSPC));
        }
    }
}

}  // namespace
