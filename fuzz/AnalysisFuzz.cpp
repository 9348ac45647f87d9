// Runs random bytes through the analyses (detection, the loop search, the fit) in random
// formats, over random ranges of a file. Each must end cleanly, find from the file what it
// finds from the same bytes in memory, and keep what it finds inside the bytes it was given.
// A broken promise aborts.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/analysis/FileBytes.h"
#include "engine/analysis/FormatDetection.h"
#include "engine/analysis/LoopSearch.h"
#include "tests/TestFiles.h"

namespace {

// libFuzzer takes the abort for a crash and saves the input, so a broken promise can be replayed.
void Check(bool promise, const char* what) {
    if (promise) return;
    std::fprintf(stderr, "an analysis broke its promise: %s\n", what);
    std::abort();
}

// Writes a sample of value (full scale ±1) at p in the encoding.
void PutSample(char* p, SampleEncoding encoding, double value) {
    if (!IsFloat(encoding)) {
        const int bits = 8 * SampleBytes(encoding);
        // The 0.99 keeps a value of 1 within the positive limit, which is one less than the
        // negative one: in 16 bits it gives 32440 of 32767, in 8 bits 127 of 127.
        EncodeSample(p, encoding, std::llround(value * std::ldexp(1.0, bits - 1) * 0.99));
        return;
    }
    const auto bits = std::bit_cast<uint32_t>(static_cast<float>(value));
    for (int i = 0; i < 4; ++i) {
        // 1.0 has the bits 3F800000: F32LE stores them as 00 00 80 3F, F32BE, whose first byte
        // takes shift 24, as 3F 80 00 00.
        const int shift = encoding == SampleEncoding::F32LE ? 8 * i : 8 * (3 - i);
        p[i] = static_cast<char>((bits >> shift) & 0xFF);
    }
}

// The bytes as given, or read as the steps of a slow walk written as frames of the layout,
// which sounds smooth enough to be taken for sound; then repeated, so that loops are found.
std::vector<char> MakeBytes(FuzzedDataProvider& fuzz, PcmLayout layout) {
    // The bool is consumed before the channel count is looked at, so the input is used up alike in
    // any layout. With 0 or -1 channels there are no frames to write a walk in.
    const bool walk = fuzz.ConsumeBool() && layout.Channels > 0;
    const int repeats = fuzz.ConsumeIntegralInRange(1, 6);
    // A walk turns each byte into a frame, so 8192 bytes in four channels of 4 bytes become
    // 131072, and six repeats 786432.
    const std::vector<char> raw = fuzz.ConsumeBytes<char>(fuzz.ConsumeIntegralInRange<size_t>(0, 8192));
    std::vector<char> once = raw;
    if (walk) {
        once.assign(raw.size() * static_cast<size_t>(layout.FrameBytes()), 0);
        double level = 0;
        for (size_t i = 0; i < raw.size(); ++i) {
            // A byte of 64 moves the level by 1/64 of full scale. The clamp keeps it within what
            // PutSample can store.
            level = std::clamp(level + raw[i] / 4096.0, -1.0, 1.0);
            for (int32_t c = 0; c < layout.Channels; ++c) {
                // Odd channels run inverted at half height, so the channels differ: a level of 0.5
                // becomes 0.5 and -0.25.
                PutSample(&once[i * static_cast<size_t>(layout.FrameBytes()) +
                                static_cast<size_t>(c * SampleBytes(layout.Encoding))],
                          layout.Encoding, c % 2 == 0 ? level : -level / 2);
            }
        }
    }
    std::vector<char> bytes;
    for (int i = 0; i < repeats; ++i) bytes.insert(bytes.end(), once.begin(), once.end());
    return bytes;
}

// The two results are compared exactly, floating-point confidences included, so reading from a
// file may not change even the rounding.
void CheckDetection(const FormatDetection& file, const FormatDetection& memory, int64_t size) {
    Check(file.End == memory.End, "detection ends alike");
    Check(file.Guesses.size() == memory.Guesses.size() && file.Guesses.size() <= 5, "the same guesses");
    for (size_t i = 0; i < file.Guesses.size(); ++i) {
        const FormatGuess& g = file.Guesses[i];
        const FormatGuess& m = memory.Guesses[i];
        Check(g.Layout == m.Layout && g.Alignment == m.Alignment && g.Confidence == m.Confidence &&
                  g.DataStart == m.DataStart && g.DataEnd == m.DataEnd,
              "a guess from the file is the one from memory");
        const int64_t frameBytes = g.Layout.FrameBytes();
        Check(g.Layout.Channels == 1 || g.Layout.Channels == 2, "one or two channels");
        Check(0 <= g.DataStart && g.DataStart <= g.DataEnd && g.DataEnd <= size, "the sound lies in the bytes");
        // For 4-byte frames a start at byte 4098 has to go with an alignment of 2. The channel
        // check above has already ruled out a frame of 0 bytes, which could not divide.
        Check((g.DataEnd - g.DataStart) % frameBytes == 0 && g.DataStart % frameBytes == g.Alignment,
              "whole frames from the alignment");
        Check(g.Confidence >= 0 && g.Confidence <= 1, "a confidence from 0 to 1");
        Check(i == 0 || g.Confidence <= file.Guesses[i - 1].Confidence, "best first");
    }
}

void CheckLoops(const LoopSuggestions& file, const LoopSuggestions& memory, int64_t frames, int32_t rate) {
    Check(file.End == memory.End && file.Candidates.size() == memory.Candidates.size(), "loop searches alike");
    Check(file.Candidates.size() <= 10, "ten loops at most");
    // In frames. A rate of 0 or less makes it 0 or less too, and as no loop fits in that, the
    // search has to return none.
    const int64_t window = std::min(frames, kLoopSearchSeconds * rate);
    for (size_t i = 0; i < file.Candidates.size(); ++i) {
        const LoopCandidate& c = file.Candidates[i];
        const LoopCandidate& m = memory.Candidates[i];
        Check(c.LoopStart == m.LoopStart && c.LoopEnd == m.LoopEnd && c.Confidence == m.Confidence &&
                  c.SeamMismatchDb == m.SeamMismatchDb,
              "a loop from the file is the one from memory");
        Check(0 <= c.LoopStart && c.LoopStart < c.LoopEnd && c.LoopEnd <= window, "the loop lies in the window");
        Check(c.LoopEnd - c.LoopStart >= rate, "no loop shorter than a second");
        // Unlike a format guess, a loop with a confidence of 0 may not be suggested.
        Check(c.Confidence > 0 && c.Confidence <= 1, "a confidence from 0 to 1");
        Check(c.SeamMismatchDb >= -120 && c.SeamMismatchDb <= 0, "a seam from -120 to 0 dB");
    }
}

void CheckFit(const LoopEndFit& file, const LoopEndFit& memory, int64_t loopStart, int64_t roughEnd, int64_t frames,
              int32_t rate) {
    Check(file.End == memory.End && file.LoopEnd == memory.LoopEnd && file.SeamMismatchDb == memory.SeamMismatchDb,
          "fits alike");
    // No end is a valid answer, and the mismatch that goes with it is then only compared, not held
    // to a range.
    if (!file.LoopEnd) return;
    const auto reach = static_cast<int64_t>(kFitReachSeconds * rate);
    const auto seam = static_cast<int64_t>(kSeamSeconds * rate);
    Check(*file.LoopEnd > loopStart && std::abs(*file.LoopEnd - roughEnd) <= reach, "the end within reach");
    Check(*file.LoopEnd + seam <= frames, "the seam after the end lies in the bytes");
    Check(file.SeamMismatchDb >= -120 && file.SeamMismatchDb <= 0, "a seam from -120 to 0 dB");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fuzz(data, size);
    // Includes counts no sound can have, -1 and 0, which the analyses have to survive as well.
    const PcmLayout layout{fuzz.PickValueInArray(kAllEncodings), fuzz.ConsumeIntegralInRange<int32_t>(-1, 4)};
    // Low rates let a few thousand frames last long enough for loops of a second and more: at 50,
    // 8192 frames are 163 seconds. The other half of the picks takes any rate, negative ones too.
    const int32_t rate =
        fuzz.ConsumeBool() ? fuzz.ConsumeIntegralInRange<int32_t>(50, 4000) : fuzz.ConsumeIntegral<int32_t>();
    const bool stopped = fuzz.ConsumeIntegralInRange(0, 15) == 0;
    const int64_t start = fuzz.ConsumeIntegralInRange<int64_t>(0, 600);
    const int64_t end = fuzz.ConsumeBool() ? -1 : fuzz.ConsumeIntegralInRange<int64_t>(0, 60000);
    // Kept as raw numbers, since the frame count they are reduced by is known only after the file
    // is cut.
    const auto fitStartPick = fuzz.ConsumeIntegral<uint32_t>();
    const auto fitLengthPick = fuzz.ConsumeIntegral<uint32_t>();
    const std::vector<char> bytes = MakeBytes(fuzz, layout);

    const ScratchDir dir;
    WriteBytes(dir / "in.raw", bytes);
    const std::optional<FileBytes> file = FileBytes::Open(dir / "in.raw", start, end);
    Check(file.has_value(), "the file opens");
    const int64_t from = std::min<int64_t>(start, static_cast<int64_t>(bytes.size()));
    // A range past the end or turned round comes out empty: of 100 bytes, start 600 and end 50
    // give from 100 and to 100.
    const int64_t to = end < 0 ? static_cast<int64_t>(bytes.size()) : std::clamp<int64_t>(end, from, bytes.size());
    Check(file->Size() == to - from, "the range is cut to the file");
    const std::span<const char> range =
        std::span<const char>(bytes).subspan(static_cast<size_t>(from), static_cast<size_t>(to - from));
    const MemoryBytes memory(range);

    std::stop_source stop;
    if (stopped) stop.request_stop();
    AnalysisProgress progress;
    const FormatDetection detected = DetectFormat(*file, stop.get_token(), progress);
    CheckDetection(detected, DetectFormat(memory, stop.get_token(), progress), file->Size());
    Check(detected.End != AnalysisEnd::ReadFailed, "the file reads");
    Check(detected.End == AnalysisEnd::Complete || detected.Guesses.empty(), "a stopped detection finds nothing");

    const int64_t frames = layout.Channels > 0 ? file->Size() / layout.FrameBytes() : 0;
    // A loop start from just before the frames to just after them, a rough end near it or on.
    const int64_t fitStart = static_cast<int64_t>(fitStartPick % static_cast<uint64_t>(frames + 20)) - 10;
    // With 1000 frames the start above falls in -10 to 1009, and this end from 100 before it to
    // 1099 after it. The added constants also keep the divisors above 0 when there are no frames.
    const int64_t fitEnd = fitStart + static_cast<int64_t>(fitLengthPick % static_cast<uint64_t>(frames + 200)) - 100;
    const LoopSuggestions loops = SuggestLoops(*file, layout, rate, stop.get_token(), progress);
    CheckLoops(loops, SuggestLoops(memory, layout, rate, stop.get_token(), progress), frames, rate);
    Check(loops.End == AnalysisEnd::Complete || loops.Candidates.empty(), "a stopped search finds nothing");
    if (rate > 0 && frames > kLoopSearchSeconds * rate) {  // what lies past the window changes nothing
        // The condition above also makes sure that range holds this many bytes.
        const MemoryBytes window(range.first(static_cast<size_t>(kLoopSearchSeconds * rate * layout.FrameBytes())));
        CheckLoops(loops, SuggestLoops(window, layout, rate, stop.get_token(), progress), frames, rate);
    }

    const LoopEndFit fit = FitLoopEnd(*file, layout, rate, fitStart, fitEnd, stop.get_token(), progress);
    CheckFit(fit, FitLoopEnd(memory, layout, rate, fitStart, fitEnd, stop.get_token(), progress), fitStart, fitEnd,
             frames, rate);
    Check(fit.End == AnalysisEnd::Complete || !fit.LoopEnd, "a stopped fit finds nothing");
    return 0;
}
