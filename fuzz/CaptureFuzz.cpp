// Runs random settings and random small inputs through the whole capture (the window's
// values, the capture button, the engine) and checks every file against a plain reference
// that copies and fades one byte or sample at a time. A difference aborts.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/FakePlatform.h"
#include "fuzz/FuzzFolder.h"
#include "tests/TestFiles.h"
#include "ui/MainForm.h"

namespace {

namespace fs = std::filesystem;

struct Settings {
    int32_t start, end, loopStart, loopEnd;
    int loops;
    bool fade;
    int fadeSeconds;
    int rate, bits;
    bool mono;
    int stopAfterPoint;  // the exit button at this progress point; 0: never
    bool fullDisk;
};

struct Expected {
    bool refused = false;
    bool stopped = false;  // the exit button was pressed at one of the progress points
    std::vector<char> data;
};

// Static, so that one folder serves all runs of the process and each run writes its files anew
// over the last ones.
const fs::path& Folder() {
    static const FuzzFolder folder("dravolin-capture-fuzz");
    return folder.Path();
}

// abort runs no destructors, so the static folder has to be removed by hand. The error code keeps
// a failed removal from throwing before the abort.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "capture differs from the reference: %s\n", what);
    std::error_code ec;
    fs::remove_all(Folder(), ec);  // the input that caused it stays, as the artifact
    std::abort();
}

void Put32(std::vector<char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

void Put16(std::vector<char>& out, uint16_t v) {
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}

// The capture as plainly as it can be said: positions resolved, the intro, the passes and the
// fade copied a byte or a sample at a time, with a progress point at the end of every part.
Expected Reference(const Settings& s, const std::vector<char>& input, const AudioFormat& format) {
    const auto length = static_cast<int64_t>(input.size());
    int64_t is = s.start, ie = s.end, ls = s.loopStart, le = s.loopEnd;
    // The ends come first, because a negative start counts back from its end: with 256 bytes an
    // end of -1 or -300 is 256, a start of -1 is 256 and one of -11 is 246.
    if (ie < 0) ie = length;
    if (le < 0) le = length;
    if (is < 0) is = ie + is + 1;
    if (ls < 0) ls = le + ls + 1;
    // An inverted loop is refused just when it would be played; an empty intro or loop is allowed.
    if (ie - is < 0 || (le - ls < 0 && s.loops > 0)) return {true, false, {}};

    const int width = format.BytePerSample == 1 || format.BytePerSample == 3 || format.BytePerSample == 4
                          ? format.BytePerSample
                          : 2;
    // At 10 bytes a second, 3 seconds make 30; a loop of 25 caps that to 25, and 2-byte samples
    // round it down to 24. The lower bound of 0 covers an inverted loop with no passes.
    int64_t fade = s.fade ? int64_t{s.fadeSeconds} * format.BytePerSec : 0;
    fade = std::max<int64_t>(std::min(fade, le - ls), 0);
    fade -= fade % width;

    Expected e;
    int points = 0;
    bool cut = false, stopped = false;
    // A position can lie before the input as well: a start of -300 in 256 bytes resolves to -43.
    auto byteAt = [&](int64_t at, bool& ok) {
        ok = at >= 0 && at < length;
        return ok ? input[static_cast<size_t>(at)] : char{0};
    };
    // A part that is empty or that the input cuts short reaches no progress point. The bytes
    // copied before the cut stay.
    auto part = [&](int64_t from, int64_t count) {
        if (stopped || count <= 0) return;
        for (int64_t i = 0; i < count; ++i) {
            bool ok = false;
            const char b = byteAt(from + i, ok);
            if (!ok) {
                cut = true;
                return;
            }
            e.data.push_back(b);
        }
        stopped = ++points == s.stopAfterPoint;
    };
    part(is, ie - is);
    if (!cut) {
        // A cut does not end this loop, and later passes copy again what there is: with a loop
        // from 200 to 300 in 256 bytes, three passes give 168 bytes.
        for (int pass = 0; pass < s.loops; ++pass) part(ls, le - ls);
    }
    if (!cut && !stopped && fade > 0) {
        const int64_t n = fade / width;
        // k starts at 1, so the first sample is already lowered and the last is silent: four
        // samples of 1000 become 750, 500, 250 and 0.
        for (int64_t k = 1; k <= n; ++k) {
            int64_t raw = 0;
            for (int i = 0; i < width; ++i) {
                bool ok = false;
                const auto b = static_cast<uint8_t>(byteAt(ls + (k - 1) * width + i, ok));
                if (!ok) {
                    cut = true;
                    break;
                }
                raw |= int64_t{b} << (8 * i);
            }
            if (cut) break;
            const int bits = 8 * width;
            // Unsigned 8-bit is centred on 128, so 100 is -28; wider samples are two's complement,
            // so 65534 in 16 bits is -2.
            const int64_t sample = width == 1 ? raw - 128 : (raw >= (int64_t{1} << (bits - 1)) ? raw - (int64_t{1} << bits) : raw);
            // Multiplied first to lose nothing before the division, which truncates toward zero:
            // -3 at half height gives -1.
            int64_t faded = sample * (n - k) / n;
            if (width == 1) faded += 128;
            for (int i = 0; i < width; ++i) e.data.push_back(static_cast<char>(static_cast<uint64_t>(faded) >> (8 * i)));
        }
        if (!cut) stopped = ++points == s.stopAfterPoint;
    }
    e.stopped = stopped;
    std::vector<char> file = {'R', 'I', 'F', 'F'};
    // The 36 are the header bytes after this field: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // start of the data chunk.
    Put32(file, static_cast<uint32_t>(e.data.size() + 36));
    for (char c : std::string("WAVEfmt ")) file.push_back(c);
    Put32(file, 16);
    Put16(file, 1);
    Put16(file, static_cast<uint16_t>(format.Channels));
    Put32(file, static_cast<uint32_t>(format.SampleRate));
    Put32(file, static_cast<uint32_t>(format.BytePerSec));
    // The header keeps the form's BytePerSample even where the samples above were taken as 2 bytes
    // wide.
    Put16(file, static_cast<uint16_t>(format.BytePerSample * format.Channels));
    Put16(file, static_cast<uint16_t>(format.BytePerSample * 8));
    for (char c : std::string("data")) file.push_back(c);
    Put32(file, static_cast<uint32_t>(e.data.size()));
    file.insert(file.end(), e.data.begin(), e.data.end());
    e.data = std::move(file);
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fuzz(data, size);
    Settings s{};
    s.start = fuzz.ConsumeIntegralInRange<int32_t>(-300, 300);
    s.end = fuzz.ConsumeIntegralInRange<int32_t>(-300, 300);
    s.loopStart = fuzz.ConsumeIntegralInRange<int32_t>(-300, 300);
    s.loopEnd = fuzz.ConsumeIntegralInRange<int32_t>(-300, 300);
    s.loops = fuzz.ConsumeIntegralInRange<int>(0, 3);
    s.fade = fuzz.ConsumeBool();
    s.fadeSeconds = fuzz.ConsumeIntegralInRange<int>(0, 40);
    s.rate = fuzz.ConsumeIntegralInRange<int>(0, 9);
    s.bits = fuzz.ConsumeIntegralInRange<int>(0, 40);
    s.mono = fuzz.ConsumeBool();
    s.stopAfterPoint = fuzz.ConsumeIntegralInRange<int>(0, 5);
    s.fullDisk = fuzz.ConsumeIntegralInRange<int>(0, 15) == 0;
    const std::vector<char> input = fuzz.ConsumeBytes<char>(256);

    const fs::path folder = Folder();
    const fs::path output = folder / "out.wav";
    const std::vector<char> earlier = {'o', 'l', 'd'};
    WriteBytes(folder / "in.bin", input);
    WriteBytes(output, earlier);

    FakePlatform platform;
    platform.folders.insert(folder.string() + "/");
    TForm1 form(platform);
    FormValues& values = form.Values();
    values.SetText(ControlId::LoadFrom, folder.string());
    values.SetText(ControlId::LoadFromFile, "in.bin");
    // On Linux, writes to /dev/full fail as on a disk with no space left.
    values.SetText(ControlId::SaveTo, s.fullDisk ? "/dev" : folder.string());
    values.SetText(ControlId::SaveToFile, s.fullDisk ? "full" : "out.wav");
    if (s.fullDisk) platform.folders.insert("/dev/");
    values.SetText(ControlId::Start, std::to_string(s.start));
    values.SetText(ControlId::End, std::to_string(s.end));
    values.SetText(ControlId::LoopStart, std::to_string(s.loopStart));
    values.SetText(ControlId::LoopEnd, std::to_string(s.loopEnd));
    values.SetLoopCount(s.loops);
    values.SetChecked(ControlId::FadeCheck, s.fade);
    values.SetText(ControlId::FadeTime, std::to_string(s.fadeSeconds));
    values.SetText(ControlId::SamplePerSec, std::to_string(s.rate));
    values.SetText(ControlId::Bit, std::to_string(s.bits));
    values.ChooseChannel(s.mono ? 1 : 0);
    platform.onProcessMessages = [&] {
        if (platform.processCount == s.stopAfterPoint) values.KeepRunning = false;
    };

    const ExtractOutcome outcome = form.Button1Click(ControlId::Button1);
    // The format is read from the form after the capture, so the reference takes over how the form
    // turned the rate and bits texts into numbers.
    const Expected expected = Reference(s, input, values.Format);
    if (expected.refused != (outcome == ExtractOutcome::Refused)) Fail("refusal");
    if (s.fullDisk && !expected.refused && outcome != ExtractOutcome::WriteFailed) Fail("a full disk was not reported");
    const bool stopped = outcome == ExtractOutcome::Stopped;
    // The reverse is not asked for: a press at the last point may still count as complete, and the
    // file is then compared with what was copied up to there.
    if (stopped && !expected.stopped) Fail("a stop without the exit button");
    // A stopped fragment never replaces the complete earlier file.
    if (expected.refused || s.fullDisk || stopped) {
        if (ReadBytes(output) != earlier) Fail("the earlier file changed");
    } else if (ReadBytes(output) != expected.data) {
        Fail("file bytes");
    }
    // Holds after refusals, failures and stops too, since the folder is checked whatever the
    // outcome.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "in.bin" && name != "out.wav") Fail("a temporary file was left behind");
    }
    return 0;
}
