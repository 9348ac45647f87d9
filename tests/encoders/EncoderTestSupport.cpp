/*
 * Makes test signals, feeds them to an encoder and runs outside tools for the encoder tests. The
 * signal makers compute samples as integers centred on zero and leave it to StoreSamples to turn
 * them into bytes. EncodeFile then pushes such bytes through an encoder with WriteInPieces,
 * finishes it and closes the file, after which a reader can open the path.
 */
#include "tests/encoders/EncoderTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "engine/FileStreams.h"

// 128 for U8 and 8388608 for S24LE. Samples run from minus this value to one below it, so the
// value itself can't be stored as a positive sample.
double FullScale(SampleEncoding encoding) { return std::ldexp(1.0, 8 * SampleBytes(encoding) - 1); }

std::vector<char> StoreSamples(const std::vector<int64_t>& samples, SampleEncoding encoding) {
    const auto bytes = static_cast<size_t>(SampleBytes(encoding));
    std::vector<char> pcm(samples.size() * bytes);
    for (size_t i = 0; i < samples.size(); ++i) EncodeSample(pcm.data() + i * bytes, encoding, samples[i]);
    return pcm;
}

// The same arguments give the same bytes on every run with the same standard library, so a failure
// can be repeated.
std::vector<char> TestPcm(const EncoderFormat& format, int64_t frames, uint32_t seed) {
    const auto top = static_cast<int64_t>(FullScale(format.Encoding));
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int64_t> anyValue(-top, top - 1);
    std::uniform_int_distribution<int64_t> littleNoise(-top / 64, top / 64);
    std::vector<int64_t> samples;
    for (int64_t frame = 0; frame < frames; ++frame) {
        for (int c = 0; c < format.Channels; ++c) {
            int64_t value;
            if (frame < 16) {
                // In 16-bit stereo, frame 0 is 32767 and -32768 and frame 1 the reverse; their
                // difference of 65535 needs 17 bits.
                value = (frame + c) % 2 == 0 ? top - 1 : -top;
            } else if (frame < frames / 2) {
                const double wave = std::sin(static_cast<double>(frame) * 0.01 * (c + 1));
                value = std::clamp(static_cast<int64_t>(wave * 0.9 * static_cast<double>(top)) + littleNoise(random),
                                   -top, top - 1);
            } else {
                value = anyValue(random);
            }
            samples.push_back(value);
        }
    }
    return StoreSamples(samples, format.Encoding);
}

// Channel 0 gets 40 Hz, channel 1 53 Hz and channel 7 131 Hz, so swapped channels can be told
// apart.
SineSignal SinePcm(const EncoderFormat& format, int64_t frames) {
    SineSignal signal;
    const double top = FullScale(format.Encoding);
    std::vector<int64_t> samples;
    signal.Channels.resize(static_cast<size_t>(format.Channels));
    for (int64_t frame = 0; frame < frames; ++frame) {
        for (int c = 0; c < format.Channels; ++c) {
            const double hertz = 40.0 + 13.0 * c;
            const double seconds = static_cast<double>(frame) / format.SampleRate;
            const double value = 0.5 * std::sin(2 * std::numbers::pi * hertz * seconds);
            signal.Channels[static_cast<size_t>(c)].push_back(value);
            // Half of full scale leaves headroom: a 16-bit peak is 16384, so rounding can't
            // overflow.
            samples.push_back(std::llround(value * top));
        }
    }
    signal.Pcm = StoreSamples(samples, format.Encoding);
    return signal;
}

bool WriteInPieces(EncodedOutput& output, std::span<const char> pcm) {
    constexpr std::array<size_t, 9> kSizes{1, 2, 3, 5, 7, 11, 4097, 65537, 300007};
    bool ok = true;
    for (size_t i = 0; !pcm.empty(); ++i) {
        const size_t n = std::min(kSizes[i % kSizes.size()], pcm.size());
        // Write stands left of && so that it is called for each piece even after one has failed.
        // Empty input makes no call and counts as success.
        ok = output.Write(pcm.first(n)) && ok;
        pcm = pcm.subspan(n);
    }
    return ok;
}

// The output is declared after the file and so is destroyed before the file closes. A failed
// ASSERT leaves only this function; the calling test carries on.
void EncodeFile(const std::string& path, const OutputMaker& make, std::span<const char> pcm) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    ASSERT_NE(file, nullptr) << path;
    const std::unique_ptr<EncodedOutput> output = make(file.get());
    EXPECT_TRUE(WriteInPieces(*output, pcm)) << output->FailureReason();
    EXPECT_TRUE(output->Finish()) << output->FailureReason();
    EXPECT_EQ(output->FailureReason(), "");
}

// std::system returns a wait status, not an exit code. A shell ended by a signal, or one that
// could not be started, gives -1, which callers see as a failure like any nonzero status.
int RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
