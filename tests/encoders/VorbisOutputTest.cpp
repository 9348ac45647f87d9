/*
 * Encodes generated PCM with MakeVorbisOutput and judges the files through DecodeVorbis, an
 * independent reader built on libvorbisfile. Since the codec is lossy, the decoded samples are
 * compared by signal-to-noise ratio and not bit by bit. The sine tests go through RoundTrip, which
 * first settles that rate, channel count and length are right, so that the comparison can index
 * both signals alike. The remaining tests encode directly and look at comments, file sizes,
 * refusal of a bad quality and stream serial numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "tests/encoders/EncoderTestSupport.h"
#include "engine/FileStreams.h"
#include "tests/TestFiles.h"
#include "tests/encoders/VorbisReader.h"

namespace {

// The lambda captures by value, the referenced format included, so the maker can outlive the
// arguments it was built from.
OutputMaker Vorbis(const EncoderFormat& format, std::optional<LoopPoints> loop = std::nullopt,
                   float quality = kDefaultVorbisQuality) {
    return [=](std::FILE* file) { return MakeVorbisOutput(file, format, loop, quality); };
}

// Ten times the base-10 logarithm of signal energy over error energy. An error a tenth of the
// signal's size gives a ratio of 100, so 20 dB. The two signals must be aligned, and decoded at
// least as long as original, because the loop runs over original's length.
double SignalToNoiseDecibels(const std::vector<double>& original, const std::vector<float>& decoded) {
    double signal = 0;
    double noise = 0;
    for (size_t i = 0; i < original.size(); ++i) {
        signal += original[i] * original[i];
        noise += (original[i] - decoded[i]) * (original[i] - decoded[i]);
    }
    return 10 * std::log10(signal / noise);
}

// Encodes the sine and decodes it again; none, with the test failed, unless every frame of
// every channel came back.
std::optional<DecodedVorbis> RoundTrip(const EncoderFormat& format, const SineSignal& sine) {
    ScratchDir dir;
    EncodeFile(dir / "out.ogg", Vorbis(format), sine.Pcm);
    std::optional<DecodedVorbis> decoded = DecodeVorbis(dir / "out.ogg");
    // The expected length comes from the generated signal's first channel; at() throws if there is
    // none.
    const auto frames = static_cast<int64_t>(sine.Channels.at(0).size());
    if (!decoded) {
        // The null check has to come first, because the next branch dereferences decoded. The
        // length is checked twice: as the file states it in TotalFrames, and as the number of
        // samples that really came out.
        ADD_FAILURE() << "does not decode";
    } else if (decoded->SampleRate != format.SampleRate || decoded->Channels != format.Channels ||
               decoded->TotalFrames != frames || decoded->Samples.at(0).size() != static_cast<size_t>(frames)) {
        ADD_FAILURE() << decoded->SampleRate << " Hz, " << decoded->Channels << " channels, " << decoded->TotalFrames
                      << " frames, " << decoded->Samples.at(0).size() << " decoded";
        // With the result dropped, callers skip their sample comparison and go on to their next
        // case.
        decoded.reset();
    }
    return decoded;
}

TEST(VorbisOutput, SineComesBackAtEveryWidth) {
    // The four cases take in the 8, 16, 24 and 32 bit encodings, with mono and stereo both
    // present.
    const EncoderFormat cases[] = {
        {22050, 1, SampleEncoding::U8},
        {44100, 2, SampleEncoding::S16LE},
        {48000, 2, SampleEncoding::S24LE},
        {44100, 1, SampleEncoding::S32LE},
    };
    for (const EncoderFormat& format : cases) {
        SCOPED_TRACE(std::to_string(8 * SampleBytes(format.Encoding)) + " bits, " + std::to_string(format.Channels) +
                     " channels");
        // The extra 77 frames make each length odd, for example 44177, so the signal cannot fill a
        // whole number of Vorbis's power-of-two blocks. An encoder that padded or cut the last
        // block would be caught by RoundTrip's length check.
        const SineSignal sine = SinePcm(format, format.SampleRate + 77);
        const std::optional<DecodedVorbis> decoded = RoundTrip(format, sine);
        if (!decoded) continue;
        for (size_t c = 0; c < sine.Channels.size(); ++c) {
            // Above 20 dB the error holds less than a hundredth of the signal's energy. Swapped
            // channels or a shift in time would fall far below that.
            EXPECT_GT(SignalToNoiseDecibels(sine.Channels[c], decoded->Samples[c]), 20.0) << "channel " << c;
        }
    }
}

TEST(VorbisOutput, ChannelsInWaveOrderComeOutInVorbisOrder) {
    const struct {
        int channels;
        std::vector<size_t> sourceOfChannel;  // the input channel each decoded channel carries
    } cases[] = {
        {3, {0, 2, 1}},           // L R C in, L C R out
        {6, {0, 2, 1, 4, 5, 3}},  // the centre second, the rear pair next, the LFE last
    };
    // For six channels, decoded channel 1 must match input 2 and decoded channel 5 must match
    // input 3. An encoder that passed the channels straight through would already fail at channel
    // 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels");
        const EncoderFormat format{48000, c.channels, SampleEncoding::S16LE};
        const SineSignal sine = SinePcm(format, format.SampleRate + 77);
        const std::optional<DecodedVorbis> decoded = RoundTrip(format, sine);
        if (!decoded) continue;
        // libvorbis keeps only a coarse copy of the LFE: each channel is matched to the input
        // channel it is nearest to rather than held to a noise level.
        for (size_t v = 0; v < c.sourceOfChannel.size(); ++v) {
            size_t nearest = 0;
            // Lower than any real ratio here, so the first source measured replaces it.
            double best = -1e9;
            for (size_t source = 0; source < sine.Channels.size(); ++source) {
                const double decibels = SignalToNoiseDecibels(sine.Channels[source], decoded->Samples[v]);
                // The comparison is strict, so on a tie the lower input channel stays.
                if (decibels > best) {
                    best = decibels;
                    nearest = source;
                }
            }
            EXPECT_EQ(nearest, c.sourceOfChannel[v]) << "channel " << v;
        }
    }
}

TEST(VorbisOutput, LoopPointsAreTheOnlyComments) {
    // The second length is above 4294967296, so a value squeezed into 32 bits would show. Both
    // points also lie in or run past a stretch far longer than the 5000 frames encoded: the tags
    // carry the numbers as given, not clipped to the stream.
    const struct {
        std::optional<LoopPoints> loop;
        std::vector<std::string> comments;
    } cases[] = {
        {std::nullopt, {}},
        {LoopPoints{44100, 5000000000}, {"LOOPSTART=44100", "LOOPLENGTH=5000000000"}},
    };
    const EncoderFormat format{44100, 2, SampleEncoding::S16LE};
    const std::vector<char> pcm = SinePcm(format, 5000).Pcm;
    ScratchDir dir;
    for (const auto& c : cases) {
        const std::string path = dir / "out.ogg";
        EncodeFile(path, Vorbis(format, c.loop), pcm);
        const std::optional<DecodedVorbis> decoded = DecodeVorbis(path);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->Comments, c.comments);
    }
}

TEST(VorbisOutput, HigherQualitySpendsMoreBytes) {
    const EncoderFormat format{44100, 2, SampleEncoding::S16LE};
    // Three seconds of sound, enough for the audio packets to outweigh the headers, whose size
    // would otherwise blur the comparison.
    const std::vector<char> pcm = TestPcm(format, 3 * 44100, 11);
    ScratchDir dir;
    EncodeFile(dir / "low.ogg", Vorbis(format, std::nullopt, 0.0f), pcm);
    EncodeFile(dir / "high.ogg", Vorbis(format, std::nullopt, 0.9f), pcm);
    // Asking for double the size leaves a wide margin, so small changes in the encoder's bit
    // allocation do not upset the test.
    EXPECT_GT(std::filesystem::file_size(dir / "high.ogg"), 2 * std::filesystem::file_size(dir / "low.ogg"));
}

TEST(VorbisOutput, QualityTheLibraryRefusesFailsWithoutWriting) {
    const EncoderFormat format{44100, 2, SampleEncoding::S16LE};
    ScratchDir dir;
    const std::string path = dir / "out.ogg";
    {
        // The file is declared before the output and so is destroyed after it: the output never
        // outlives the stream it was given. The enclosing block closes both before the size is
        // read.
        const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
        // The library's quality scale starts at -0.1, so -0.5 is refused. The maker still returns
        // an object, and the refusal comes out through Write, Finish and FailureReason.
        const std::unique_ptr<EncodedOutput> output = MakeVorbisOutput(file.get(), format, std::nullopt, -0.5f);
        EXPECT_FALSE(output->Write(SinePcm(format, 1000).Pcm));
        // Finishing after a failed write must fail too, or a caller that looks only at Finish
        // would take the empty file for a good one.
        EXPECT_FALSE(output->Finish());
        EXPECT_NE(output->FailureReason(), "");
    }
    // Checked after the file is closed, since bytes still in the stdio buffer would not count
    // towards the size before that.
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(VorbisOutput, EveryStreamGetsItsOwnSerialNumber) {
    const EncoderFormat format{44100, 1, SampleEncoding::S16LE};
    const std::vector<char> pcm = SinePcm(format, 1000).Pcm;
    ScratchDir dir;
    // Format, samples and settings are the same for both files, so the serial number cannot come
    // from the content alone.
    EncodeFile(dir / "a.ogg", Vorbis(format), pcm);
    EncodeFile(dir / "b.ogg", Vorbis(format), pcm);
    const std::optional<DecodedVorbis> a = DecodeVorbis(dir / "a.ogg");
    const std::optional<DecodedVorbis> b = DecodeVorbis(dir / "b.ogg");
    ASSERT_TRUE(a && b);
    // Ogg tells logical streams apart by serial number, so two files with the same one could not
    // be chained or multiplexed properly.
    EXPECT_NE(a->SerialNumber, b->SerialNumber);
}

}  // namespace
