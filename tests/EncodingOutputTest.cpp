// Raw encodings beyond the window's own: the output holds little-endian PCM, 8-bit unsigned,
// or IEEE floats, read back with libsndfile; today's encodings stay a byte copy.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/CommandFixture.h"
#include "engine/PcmSamples.h"

namespace {

using EncodingOutput = CommandFixture;

// The samples of a WAV file at full scale ±1, as libsndfile reads them.
std::vector<double> ReadSamples(const std::string& path, int& format) {
    // libsndfile wants the format field to be zero when a file is opened for reading, hence the
    // braces.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    // A function that returns a value cannot use ASSERT, so it gives back no samples and leaves
    // format alone; the caller's size check then fails.
    if (!file) return {};
    std::vector<double> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_double(file, samples.data(), info.frames);
    sf_close(file);
    // Keeps the sample type alone, without the bits that name the container.
    format = info.format & SF_FORMAT_SUBMASK;
    return samples;
}

// Stereo samples of a slow sweep, stored in the encoding.
std::vector<char> Store(SampleEncoding encoding, size_t frames, std::vector<double>& values) {
    const auto width = static_cast<size_t>(SampleBytes(encoding));
    std::vector<char> bytes(frames * 2 * width);
    values.clear();
    for (size_t i = 0; i < frames * 2; ++i) {
        // The odd samples, the right channel, run one radian ahead, so swapped channels would not
        // go unnoticed. The peak of 0.8 stays clear of clipping.
        const double v = 0.8 * std::sin(static_cast<double>(i) * 0.01 + (i % 2 ? 1.0 : 0.0));
        char* p = bytes.data() + i * width;
        if (IsFloat(encoding)) {
            const float f = static_cast<float>(v);
            uint32_t raw;
            std::memcpy(&raw, &f, 4);
            // The float's bit pattern passes through the 32-bit integer encoder of the same byte
            // order, which stores the four bytes without changing their value.
            EncodeSample(p, encoding == SampleEncoding::F32LE ? SampleEncoding::S32LE : SampleEncoding::S32BE,
                         static_cast<int32_t>(raw));
            // The value after rounding to float is kept, since that is what the file holds.
            values.push_back(f);
        } else {
            const int bits = 8 * static_cast<int>(width);
            // Cuts off toward zero: 0.8 in 8 bits is 102.4, stored as 102, and the expected value
            // becomes 102 / 128 = 0.796875. Recording that instead of v lets the comparison be
            // nearly exact.
            const auto scaled = static_cast<int64_t>(v * static_cast<double>(int64_t{1} << (bits - 1)));
            EncodeSample(p, encoding, scaled);
            values.push_back(std::ldexp(static_cast<double>(scaled), 1 - bits));
        }
    }
    return bytes;
}

}  // namespace

TEST_F(EncodingOutput, EveryEncodingBecomesAWavFileOfTheSameSamples) {
    const struct {
        SampleEncoding encoding;
        int sndfileFormat;
    } cases[] = {
        {SampleEncoding::S8, SF_FORMAT_PCM_U8},     {SampleEncoding::S16BE, SF_FORMAT_PCM_16},
        {SampleEncoding::S24BE, SF_FORMAT_PCM_24},  {SampleEncoding::S32BE, SF_FORMAT_PCM_32},
        {SampleEncoding::F32LE, SF_FORMAT_FLOAT},   {SampleEncoding::F32BE, SF_FORMAT_FLOAT},
        {SampleEncoding::U8, SF_FORMAT_PCM_U8},     {SampleEncoding::S24LE, SF_FORMAT_PCM_24},
    };
    for (const auto& c : cases) {
        const std::string name(EncodingName(c.encoding));
        const auto frameBytes = static_cast<size_t>(2 * SampleBytes(c.encoding));
        std::vector<double> values;
        WriteBytes(dir / "raw.bin", Store(c.encoding, 3000, values));
        // The intro is frames 0 to 1000 and the one loop pass frames 1000 to 3000, so the output
        // joins up to the whole input again. For s16be, with 4 bytes a frame, the positions are
        // 4000 and 12000.
        const std::string job = " --start 0 --end " + std::to_string(1000 * frameBytes) + " --loop-start " +
                                std::to_string(1000 * frameBytes) + " --loop-end " + std::to_string(3000 * frameBytes) +
                                " --loops 1 --no-fade --encoding " + name;
        const Result r = Run("extract raw.bin out.wav" + job);
        ASSERT_EQ(r.status, 0) << name << r.err;
        int format = 0;
        const std::vector<double> heard = ReadSamples(dir / "out.wav", format);
        EXPECT_EQ(format, c.sndfileFormat) << name;
        ASSERT_EQ(heard.size(), values.size()) << name;
        // The tolerance is far below one step of 24 bits, about 1.2e-7, so a lost low byte would
        // show. ASSERT stops at the first wrong sample instead of reporting thousands.
        for (size_t i = 0; i < values.size(); ++i) ASSERT_NEAR(heard[i], values[i], 1e-9) << name << " " << i;
    }
}

TEST_F(EncodingOutput, TodaysEncodingsStayAByteCopy) {
    const Result plain = Run("extract in.bin plain.wav --start 0 --end 20000 --loops 0 --no-fade");
    // Naming s16le must give the same file as naming nothing, header included.
    const Result named = Run("extract in.bin named.wav --start 0 --end 20000 --loops 0 --no-fade --encoding s16le");
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(named.status, 0);
    EXPECT_EQ(ReadBytes(dir / "named.wav"), ReadBytes(dir / "plain.wav"));
    EXPECT_EQ(Data("named.wav"), Slice(input, 0, 20000));
}

TEST_F(EncodingOutput, TheFadeWorksOnEveryEncoding) {
    for (const SampleEncoding encoding : {SampleEncoding::S16BE, SampleEncoding::F32BE, SampleEncoding::S8}) {
        const std::string name(EncodingName(encoding));
        const auto frameBytes = 2 * SampleBytes(encoding);
        std::vector<double> values;
        WriteBytes(dir / "raw.bin", Store(encoding, 3000, values));
        // One second at 1000 Hz: a fade of 1000 frames read again from the loop start.
        const Result r = Run("extract raw.bin out.wav --start 0 --end 0 --loop-start 0 --loop-end " +
                             std::to_string(3000 * frameBytes) + " --loops 0 --fade 1 --rate 1000 --encoding " + name);
        ASSERT_EQ(r.status, 0) << name << r.err;
        int format = 0;
        const std::vector<double> heard = ReadSamples(dir / "out.wav", format);
        // The intro is empty and there are no loop passes, so the file is the fade alone: 1000
        // stereo frames, 2000 samples.
        ASSERT_EQ(heard.size(), 2000u) << name;
        const double n = 2000;
        for (const size_t k : {size_t{0}, size_t{999}, size_t{1998}}) {
            // The gain falls with each sample, not each frame: 1999/2000 at sample 0, exactly a
            // half at 999 and 1/2000 at 1998. The sample after that gets zero.
            const double expected = values[k] * (n - static_cast<double>(k) - 1) / n;
            // Two steps of 8 bits, as the S8 round has no finer resolution.
            EXPECT_NEAR(heard[k], expected, 2.0 / 128) << name << " sample " << k;
        }
        EXPECT_NEAR(heard.back(), 0.0, 1e-9) << name << ": the last sample is silence";
    }
}

TEST_F(EncodingOutput, EncodersTakeTheConvertedSamples) {
    std::vector<double> values;
    WriteBytes(dir / "raw.bin", Store(SampleEncoding::S16BE, 4000, values));
    ASSERT_EQ(Run("extract raw.bin out.wav --start 0 --end 16000 --loops 0 --no-fade --encoding s16be").status, 0);
    ASSERT_EQ(Run("extract raw.bin out.flac --start 0 --end 16000 --loops 0 --no-fade --encoding s16be").status, 0);
    // Decoded to little-endian signed data, the FLAC must match the WAV byte for byte; big-endian
    // input that reached the encoder unconverted would differ.
    ASSERT_EQ(Shell("flac -d -s -f --force-raw-format --endian=little --sign=signed -o out.raw out.flac").status, 0);
    EXPECT_EQ(ReadBytes(dir / "out.raw"), Data("out.wav"));

    WriteBytes(dir / "float.bin", Store(SampleEncoding::F32LE, 4000, values));
    // The same 4000 frames take 32000 bytes here, 8 for each stereo float frame. The refusal is a
    // failed job with status 1, not a usage error.
    const Result flac = Run("extract float.bin out.flac --start 0 --end 32000 --loops 0 --no-fade --encoding f32le");
    EXPECT_EQ(flac.status, 1);
    EXPECT_EQ(flac.err, "dravolin: このビット数は出力の形式に書けません (エラー)\n") << "FLAC holds no floats";
    const Result ogg = Run("extract float.bin out.ogg --start 0 --end 32000 --loops 0 --no-fade --encoding f32le");
    EXPECT_EQ(ogg.status, 0) << ogg.err;
}

TEST_F(EncodingOutput, EncodingsAndBitsMustAgree) {
    // s24be fixes the width at 24 bits, so asking for 16 contradicts it; s99 is no known encoding.
    EXPECT_EQ(Run("extract in.bin out.wav --encoding s24be --bits 16").status, 2);
    EXPECT_EQ(Run("extract in.bin out.wav --encoding s99").status, 2);
    // A format line applies to the data lines after it. The first one pairs 16 bits with a 32-bit
    // float and is refused, but its data line still runs with the format in force before, and the
    // later lines run as well.
    WriteText(dir / "task.txt", "44100Hz 16bit stereo f32le\nin.bin a.wav 0 8 0 0\n"
                                "44100Hz 32bit stereo f32le\nin.bin b.wav 0 8 0 0\n"
                                "44100Hz 32bit stereo\nin.bin c.wav 0 8 0 0\n");
    const Result r = Run("task task.txt --quiet --loops 0 --no-fade");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "dravolin: ビット数とサンプルの形式が合いません (タスクファイルエラー): task.txt の 1 行目\n");
    // Offset 20 holds the WAV format code, 1 for PCM and 3 for float; the mask removes the channel
    // count that follows it.
    EXPECT_EQ(U32At(ReadBytes(dir / "a.wav"), 20) & 0xFFFF, 1u) << "the refused line changed nothing";
    EXPECT_EQ(U32At(ReadBytes(dir / "b.wav"), 20) & 0xFFFF, 3u) << "IEEE float";
    EXPECT_EQ(U32At(ReadBytes(dir / "c.wav"), 20) & 0xFFFF, 1u) << "a line without an encoding goes back to PCM";
}
