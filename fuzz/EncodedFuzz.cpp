// Runs random jobs (format, encoding, positions, loop count, fade, a stop) through the whole
// capture into a .flac or .ogg file, reads the file back with decoders of its own (libFLAC's
// stream decoder, libvorbisfile) and checks it against a plain model that copies, converts
// and fades one sample at a time: a FLAC file must decode to exactly the bytes a WAV file
// would hold, an Ogg Vorbis file must be as long, and both must carry the loop tags exactly
// when the loop can be told. A difference aborts.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tests/FakePlatform.h"
#include "fuzz/FlacDecoding.h"
#include "fuzz/FuzzFolder.h"
#include "tests/TestFiles.h"
#include "ui/MainForm.h"
#include "tests/encoders/VorbisReader.h"

namespace {

namespace fs = std::filesystem;

struct Settings {
    bool flac;
    std::optional<SampleEncoding> encoding;
    int bits;  // without an encoding
    bool mono;
    int rate;
    int32_t start, end, loopStart, loopEnd;
    int loops;
    bool fade;
    int fadeSeconds;
    float quality;
    int stopAfterPoint;  // the exit button at this progress point; 0: never
};

struct Expected {
    bool refused = false;
    std::vector<char> data;  // what a WAV file of the job would hold
    std::vector<std::string> loopTags;
    bool stopped = false;  // the exit button was pressed at one of the progress points
};

const fs::path& Folder() {
    static const FuzzFolder folder("dravolin-encoded-fuzz");
    return folder.Path();
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "encoded file differs from the model: %s\n", what.c_str());
    std::error_code ec;
    fs::remove_all(Folder(), ec);  // the input that caused it stays, as the artifact
    std::abort();
}

// How the samples are stored, said plainly: bytes, byte order, kind.
struct Storage {
    int bytes;
    bool bigEndian;
    bool isUnsigned;  // 8-bit centred on 128
    bool isFloat;
};

Storage StorageOf(SampleEncoding e) {
    switch (e) {
    case SampleEncoding::U8: return {1, false, true, false};
    case SampleEncoding::S8: return {1, false, false, false};
    case SampleEncoding::S16LE: return {2, false, false, false};
    case SampleEncoding::S16BE: return {2, true, false, false};
    case SampleEncoding::S24LE: return {3, false, false, false};
    case SampleEncoding::S24BE: return {3, true, false, false};
    case SampleEncoding::S32LE: return {4, false, false, false};
    case SampleEncoding::S32BE: return {4, true, false, false};
    case SampleEncoding::F32LE: return {4, false, false, true};
    case SampleEncoding::F32BE: return {4, true, false, true};
    }
    std::abort();
}

// What a WAV file holds samples of the job in: little-endian, 8-bit unsigned; without an
// encoding, whole samples of 1, 3 and 4 bytes, and 16-bit units for any other width.
SampleEncoding OutputOf(const std::optional<SampleEncoding>& encoding, int bytePerSample) {
    if (!encoding) {
        if (bytePerSample == 1) return SampleEncoding::U8;
        if (bytePerSample == 3) return SampleEncoding::S24LE;
        if (bytePerSample == 4) return SampleEncoding::S32LE;
        return SampleEncoding::S16LE;
    }
    const Storage s = StorageOf(*encoding);
    if (s.bytes == 1) return SampleEncoding::U8;
    if (s.isFloat) return SampleEncoding::F32LE;
    return s.bytes == 2 ? SampleEncoding::S16LE : s.bytes == 3 ? SampleEncoding::S24LE : SampleEncoding::S32LE;
}

uint64_t RawOf(const char* p, const Storage& s) {
    uint64_t raw = 0;
    for (int i = 0; i < s.bytes; ++i) {
        const int at = s.bigEndian ? s.bytes - 1 - i : i;
        raw |= uint64_t{static_cast<uint8_t>(p[at])} << (8 * i);
    }
    return raw;
}

// An integer sample's signed value.
int64_t ValueOf(const char* p, const Storage& s) {
    const uint64_t raw = RawOf(p, s);
    if (s.isUnsigned) return static_cast<int64_t>(raw) - 128;
    const int bits = 8 * s.bytes;
    return raw >= (uint64_t{1} << (bits - 1)) ? static_cast<int64_t>(raw) - (int64_t{1} << bits) : static_cast<int64_t>(raw);
}

// Appends one sample read in the source's storage as the output's storage holds it, scaled by
// numerator / denominator (integers: truncated toward zero).
void PutSample(std::vector<char>& out, const char* p, const Storage& from, const Storage& to, int64_t numerator,
               int64_t denominator) {
    if (from.isFloat) {
        float value;
        const auto raw = static_cast<uint32_t>(RawOf(p, from));
        std::memcpy(&value, &raw, sizeof value);
        value = static_cast<float>(static_cast<double>(value) * static_cast<double>(numerator) /
                                   static_cast<double>(denominator));
        uint32_t scaled;
        std::memcpy(&scaled, &value, sizeof scaled);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(scaled >> (8 * i)));
        return;
    }
    int64_t value = ValueOf(p, from) * numerator / denominator;
    if (to.isUnsigned) value += 128;
    for (int i = 0; i < to.bytes; ++i) out.push_back(static_cast<char>(static_cast<uint64_t>(value) >> (8 * i)));
}

// The job as plainly as it can be said: positions resolved, what the container refuses, the
// intro, the passes and the fade copied or converted a sample at a time, with a progress
// point at the end of every part.
Expected Model(const Settings& s, const std::vector<char>& input, const AudioFormat& format) {
    const auto length = static_cast<int64_t>(input.size());
    int64_t is = s.start, ie = s.end, ls = s.loopStart, le = s.loopEnd;
    if (ie < 0) ie = length;
    if (le < 0) le = length;
    if (is < 0) is = ie + is + 1;
    if (ls < 0) ls = le + ls + 1;
    const int64_t introLength = ie - is, loopLength = le - ls;

    const SampleEncoding output = OutputOf(s.encoding, format.BytePerSample);
    const Storage to = StorageOf(output);
    const Storage from = s.encoding ? StorageOf(*s.encoding) : to;
    const bool converted = s.encoding && *s.encoding != output;
    const int64_t frameBytes = int64_t{format.Channels} * format.BytePerSample;
    int64_t fade = s.fade ? int64_t{s.fadeSeconds} * format.BytePerSec : 0;
    fade = std::max<int64_t>(std::min(fade, loopLength), 0);
    fade -= fade % to.bytes;

    Expected e;
    const auto whole = [frameBytes](int64_t bytes) { return frameBytes > 0 && bytes % frameBytes == 0; };
    e.refused = introLength < 0 || (loopLength < 0 && s.loops > 0) || format.BytePerSample < 1 ||
                format.BytePerSample > 4 || format.SampleRate <= 0 || (s.flac && to.isFloat) ||
                (introLength > 0 && !whole(introLength)) || (loopLength > 0 && s.loops > 0 && !whole(loopLength)) ||
                (fade > 0 && !whole(fade));
    if (e.refused) return e;
    if (s.loops > 0 && loopLength >= frameBytes) {
        e.loopTags = {"LOOPSTART=" + std::to_string(introLength / frameBytes),
                      "LOOPLENGTH=" + std::to_string(loopLength / frameBytes)};
    }

    int points = 0;
    bool cut = false, stopped = false;
    // Takes count bytes from `at`: bytes as they are, or whole samples where they are converted
    // or faded; a part the input ends in is cut there.
    const auto part = [&](int64_t at, int64_t count, bool fading) {
        if (stopped || count <= 0) return;
        const int unit = converted || fading ? from.bytes : 1;
        const int64_t samples = count / from.bytes;
        for (int64_t done = 0; done < count; done += unit) {
            if (at + done < 0 || at + done + unit > length) {
                cut = true;
                return;
            }
            const char* p = &input[static_cast<size_t>(at + done)];
            if (fading) {
                const int64_t k = done / from.bytes + 1;
                PutSample(e.data, p, from, to, samples - k, samples);
            } else if (converted) {
                PutSample(e.data, p, from, to, 1, 1);
            } else {
                e.data.push_back(*p);
            }
        }
        stopped = ++points == s.stopAfterPoint;
    };
    part(is, introLength, false);
    if (!cut) {
        for (int pass = 0; pass < s.loops; ++pass) part(ls, loopLength, false);
    }
    if (!cut && fade > 0) part(ls, fade, true);
    // A file that ends before the first pass does tells no loop.
    const int64_t framesWritten = static_cast<int64_t>(e.data.size()) / (int64_t{format.Channels} * to.bytes);
    if (framesWritten < (introLength + loopLength) / frameBytes) e.loopTags.clear();
    e.stopped = stopped;
    return e;
}

std::vector<std::string> LoopTagsOf(const std::vector<std::string>& comments) {
    std::vector<std::string> tags;
    std::copy_if(comments.begin(), comments.end(), std::back_inserter(tags),
                 [](const std::string& c) { return c.starts_with("LOOP"); });
    return tags;
}

void CheckFlac(const fs::path& path, const Expected& expected, const AudioFormat& format, SampleEncoding output) {
    const std::optional<DecodedFlac> decoded = DecodeFlacFile(path.string());
    if (!decoded) Fail("the FLAC file does not decode");
    const Storage to = StorageOf(output);
    const size_t frameBytes = static_cast<size_t>(format.Channels) * static_cast<size_t>(to.bytes);
    const size_t frames = expected.data.size() / frameBytes;  // the encoder drops a last frame cut short
    if (decoded->SampleRate != static_cast<uint32_t>(format.SampleRate) ||
        decoded->Channels != static_cast<uint32_t>(format.Channels) ||
        decoded->BitsPerSample != static_cast<uint32_t>(8 * to.bytes)) {
        Fail("the FLAC stream header");
    }
    if (decoded->TotalFrames != frames) Fail("the FLAC stream header's length");
    std::vector<char> bytes;
    for (const int32_t sample : decoded->Samples) {
        const int64_t value = to.isUnsigned ? int64_t{sample} + 128 : sample;
        for (int i = 0; i < to.bytes; ++i) bytes.push_back(static_cast<char>(static_cast<uint64_t>(value) >> (8 * i)));
    }
    if (bytes != std::vector<char>(expected.data.begin(), expected.data.begin() + static_cast<std::ptrdiff_t>(frames * frameBytes))) {
        Fail("FLAC samples");
    }
    if (LoopTagsOf(decoded->Comments) != expected.loopTags) Fail("FLAC loop tags");
}

void CheckVorbis(const fs::path& path, const Expected& expected, const AudioFormat& format, SampleEncoding output) {
    const std::optional<DecodedVorbis> decoded = DecodeVorbis(path.string());
    if (!decoded) Fail("the Ogg Vorbis file does not decode");
    const auto frames = static_cast<int64_t>(expected.data.size() / (static_cast<size_t>(format.Channels) *
                                                                     static_cast<size_t>(StorageOf(output).bytes)));
    if (decoded->Channels != format.Channels || decoded->SampleRate != format.SampleRate) Fail("the Vorbis header");
    if (decoded->TotalFrames != frames) Fail("the Ogg Vorbis length");
    for (const std::vector<float>& channel : decoded->Samples) {
        if (static_cast<int64_t>(channel.size()) != frames) Fail("the decoded Ogg Vorbis length");
    }
    if (LoopTagsOf(decoded->Comments) != expected.loopTags) Fail("Ogg Vorbis loop tags");
}

constexpr std::array kRates = {0, 8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fuzz(data, size);
    Settings s{};
    s.flac = fuzz.ConsumeBool();
    const auto encodingIndex = fuzz.ConsumeIntegralInRange<size_t>(0, kAllEncodings.size());
    if (encodingIndex < kAllEncodings.size()) s.encoding = kAllEncodings[encodingIndex];
    s.bits = fuzz.ConsumeIntegralInRange<int>(0, 40);
    s.mono = fuzz.ConsumeBool();
    s.rate = kRates[fuzz.ConsumeIntegralInRange<size_t>(0, kRates.size() - 1)];
    // Positions mostly on frames, now and then a byte off.
    const int frameBytes = (s.mono ? 1 : 2) * std::max(1, s.encoding ? SampleBytes(*s.encoding) : s.bits / 8);
    const auto position = [&] {
        const int32_t frames = fuzz.ConsumeIntegralInRange<int32_t>(-20, 300);
        const int32_t off = fuzz.ConsumeIntegralInRange<int>(0, 7) == 0 ? fuzz.ConsumeIntegralInRange<int32_t>(1, 7) : 0;
        return frames * frameBytes + off;
    };
    s.start = position();
    s.end = fuzz.ConsumeIntegralInRange<int>(0, 7) == 0 ? -1 : position();
    s.loopStart = position();
    s.loopEnd = fuzz.ConsumeIntegralInRange<int>(0, 7) == 0 ? -1 : position();
    s.loops = fuzz.ConsumeIntegralInRange<int>(0, 4);
    s.fade = fuzz.ConsumeBool();
    s.fadeSeconds = fuzz.ConsumeIntegralInRange<int>(0, 2);
    s.quality = fuzz.ConsumeFloatingPointInRange<float>(-0.1f, 1.0f);
    s.stopAfterPoint = fuzz.ConsumeIntegralInRange<int>(0, 6);
    const std::vector<char> input = fuzz.ConsumeBytes<char>(4096);

    const fs::path folder = Folder();
    const fs::path output = folder / (s.flac ? "out.flac" : "out.ogg");
    const std::vector<char> earlier = {'o', 'l', 'd'};
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    WriteBytes(folder / "in.bin", input);
    WriteBytes(output, earlier);

    FakePlatform platform;
    platform.folders.insert(folder.string() + "/");
    TForm1 form(platform);
    FormValues& values = form.Values();
    values.SetText(ControlId::LoadFrom, folder.string());
    values.SetText(ControlId::LoadFromFile, "in.bin");
    values.SetText(ControlId::SaveTo, folder.string());
    values.SetText(ControlId::SaveToFile, output.filename().string());
    values.SetText(ControlId::Start, std::to_string(s.start));
    values.SetText(ControlId::End, std::to_string(s.end));
    values.SetText(ControlId::LoopStart, std::to_string(s.loopStart));
    values.SetText(ControlId::LoopEnd, std::to_string(s.loopEnd));
    values.SetLoopCount(s.loops);
    values.SetChecked(ControlId::FadeCheck, s.fade);
    values.SetText(ControlId::FadeTime, std::to_string(s.fadeSeconds));
    values.SetText(ControlId::SamplePerSec, std::to_string(s.rate));
    values.SetText(ControlId::Bit, std::to_string(s.encoding ? 8 * SampleBytes(*s.encoding) : s.bits));
    values.SetEncoding(s.encoding);
    values.ChooseChannel(s.mono ? 1 : 0);
    values.VorbisQuality = s.quality;
    platform.onProcessMessages = [&] {
        if (platform.processCount == s.stopAfterPoint) values.KeepRunning = false;
    };

    const ExtractOutcome outcome = form.Button1Click(ControlId::Button1);
    const Expected expected = Model(s, input, values.Format);
    if (expected.refused != (outcome == ExtractOutcome::Refused)) Fail("refusal");
    if (outcome == ExtractOutcome::WriteFailed || outcome == ExtractOutcome::ReadFailed) Fail("a failure");
    const SampleEncoding encoding = OutputOf(s.encoding, values.Format.BytePerSample);
    const bool stopped = outcome == ExtractOutcome::Stopped;
    if (stopped && !expected.stopped) Fail("a stop without the exit button");
    // A stopped fragment never replaces the complete earlier file.
    if (expected.refused || stopped) {
        if (ReadBytes(output) != earlier) Fail("the earlier file changed");
    } else if (s.flac) {
        CheckFlac(output, expected, values.Format, encoding);
    } else {
        CheckVorbis(output, expected, values.Format, encoding);
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        const fs::path name = entry.path().filename();
        if (name != "in.bin" && name != output.filename()) Fail("a temporary file was left behind");
    }
    return 0;
}
