/*
 * Carries out one extraction from the form: it checks the request, writes a WAV header, then the
 * intro, the loop passes and the fade, and reports through the host. CopyPart and FadePart both
 * run on TransferPart, which reads straight into the output's free space and calls ShowProgress at
 * set points. JobContext carries the values, the host and the data size through them. Clearing
 * KeepRunning in the values stops the copying at the next check.
 */
#include "ExtractWave.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <system_error>

#include "DecimalReading.h"
#include "Texts.h"
#include "WaveFile.h"

namespace {

constexpr int64_t kProgressInterval = 65536;

// Rewrites freshly read units in place before they are committed; firstUnit counts the
// units of the part that came before them.
using UnitShaper = std::function<void(std::span<char> units, int64_t firstUnit)>;

// Moves count units of unitBytes from the input to the output. A progress point follows
// every unit after which the units still to go are a multiple of 65536; the bytes are
// moved in large blocks between them.
PartResult TransferPart(JobContext& job, OutputFile& out, InputFile& in, int64_t start, int64_t count,
                        int unitBytes, int64_t base, const UnitShaper& shape) {
    // An empty part succeeds before the seek, so its start position does not matter.
    if (count <= 0) return PartResult::Complete;
    if (!in.Seek(start)) return PartResult::CutShort;
    const auto unit = static_cast<size_t>(unitBytes);
    int64_t remaining = count;
    while (remaining > 0 && job.Values.KeepRunning) {
        std::span<char> room = out.FreeSpace(unit);
        if (out.Failed()) return PartResult::WriteFailed;
        const auto wanted = static_cast<size_t>(std::min<int64_t>(remaining, static_cast<int64_t>(room.size() / unit)));
        // The division drops a unit the input ends within: 7 bytes read as 2-byte units count as
        // 3.
        const size_t got = in.Read(room.data(), wanted * unit) / unit;
        // The whole read is shaped at once, before any of it is committed, with the number of
        // units already moved as its offset.
        if (shape) shape(room.first(got * unit), count - remaining);
        for (size_t walked = 0; walked < got;) {
            // The odd remainder goes first: of 150000 units, points follow after 18928, then after
            // each further 65536, the last one at the very end.
            const int64_t toPoint = remaining % kProgressInterval == 0 ? kProgressInterval : remaining % kProgressInterval;
            const auto step = static_cast<size_t>(std::min<int64_t>(toPoint, static_cast<int64_t>(got - walked)));
            out.Commit(step * unit);
            walked += step;
            remaining -= static_cast<int64_t>(step);
            if (static_cast<int64_t>(step) == toPoint) {
                // base is in bytes and the count in units, hence the factor.
                ShowProgress(job, base + (count - remaining) * unitBytes);
                // ShowProgress lets the host process messages, which may clear KeepRunning. A
                // stopped part counts as complete, and what was read but not committed is left
                // out.
                if (!job.Values.KeepRunning) return PartResult::Complete;
            }
        }
        // Tested only after the units that did arrive were committed, so a short input still gives
        // all its whole units.
        if (got < wanted) return PartResult::CutShort;
    }
    return PartResult::Complete;
}

int64_t ReadSample(const char* p, int bytes) {
    if (bytes == 1) return int64_t{static_cast<uint8_t>(p[0])} - 128;  // unsigned, centred on 128
    uint64_t raw = 0;
    for (int i = 0; i < bytes; ++i) raw |= uint64_t{static_cast<uint8_t>(p[i])} << (8 * i);
    // Moves the sample's top bit up to bit 63 so that the shift back copies the sign down. For 3
    // bytes the shift is 40, and FF FF FF reads as -1.
    const int shift = 64 - 8 * bytes;
    return static_cast<int64_t>(raw << shift) >> shift;  // sign-extend
}

void WriteSample(char* p, int bytes, int64_t value) {
    // Undoes the centring of ReadSample, so silence is stored as 128 in 8-bit samples.
    if (bytes == 1) value += 128;
    const auto raw = static_cast<uint64_t>(value);
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<char>(static_cast<uint8_t>(raw >> (8 * i)));
}

// Keeps the capture and test buttons disabled while it lives, so that they come back on every
// way out of a copy, an unexpected error included.
class ConvertButtonsOff {
public:
    explicit ConvertButtonsOff(JobHost& host) : host_(host) { SetConvertButtons(host_, false); }
    ~ConvertButtonsOff() { SetConvertButtons(host_, true); }
    ConvertButtonsOff(const ConvertButtonsOff&) = delete;
    ConvertButtonsOff& operator=(const ConvertButtonsOff&) = delete;

private:
    JobHost& host_;
};

// A test leaves the player open on its output file, so the player is let go before a new copy
// starts. Only a playing one is stopped first, and one that is not ready is left alone.
void ReleasePreview(PreviewPlayer& player) {
    switch (player.Mode()) {
    case PlayerMode::NotReady:
        break;
    case PlayerMode::Playing:
        player.Stop();
        player.Close();
        break;
    default:
        player.Close();
        break;
    }
}

void StartPreview(PreviewPlayer& player, const std::string& path) {
    player.SetFileName(path);
    if (player.Open()) player.Play();
}

bool IsSameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Compares the files themselves, not the spelling of their paths. An output that does not
    // exist yet is no match, and an error counts as none.
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

// A negative end stands for the input's length; a negative start -k for k - 1 bytes before
// its resolved end.
void ResolveNegativePositions(int64_t length, int64_t& introStart, int64_t& introEnd, int64_t& loopStart,
                              int64_t& loopEnd) {
    // The ends are settled first because the negative starts are counted from them.
    if (introEnd < 0) introEnd = length;
    if (loopEnd < 0) loopEnd = length;
    if (introStart < 0) introStart = introEnd + introStart + 1;
    if (loopStart < 0) loopStart = loopEnd + loopStart + 1;
}

std::string JobTextFor(const ExtractRequest& request, const FormValues& values) {
    if (request.Test) return std::string(texts::TestJob);
    return "（" + values.Text(ControlId::LoadFromFile) + "→" + values.Text(ControlId::SaveToFile) + "）";
}

}  // namespace

int FadeSampleBytes(int bytePerSample) {
    // Widths other than 1, 3 and 4, including 0 and negative ones, are faded as 2-byte samples, so
    // the result can always be divided by.
    return bytePerSample == 1 || bytePerSample == 3 || bytePerSample == 4 ? bytePerSample : 2;
}

void SetConvertButtons(JobHost& host, bool enabled) {
    for (ControlId id : {ControlId::Button1, ControlId::StartTest, ControlId::EndTest, ControlId::L_StartTest,
                         ControlId::L_EndTest, ControlId::L_Test}) {
        host.SetEnabled(id, enabled);
    }
}

void ShowProgress(JobContext& job, int64_t bytesDone) {
    // An empty job shows 100 and avoids dividing by 0. With 262144 data bytes, 65536 done show 25.
    const int64_t percent = job.DataSize > 0 ? 100 * bytesDone / job.DataSize : 100;
    job.Host.SetCaption(job.Values.CaptText + "... " + std::to_string(percent) + "％ " + job.Values.JobText);
    job.Host.ProcessMessages();
}

PartResult CopyPart(JobContext& job, OutputFile& out, InputFile& in, int64_t start, int64_t count, int64_t base) {
    // Units of one byte and no shaper: the bytes pass unchanged, whatever the sample width.
    return TransferPart(job, out, in, start, count, 1, base, nullptr);
}

// Scales sample k of n by (n - k) / n, so four samples keep 3/4, 2/4, 1/4 and 0 of their level and
// the last is silent. Here count is in samples, not bytes, and samplesBefore carries k on from one
// block to the next.
PartResult FadePart(JobContext& job, OutputFile& out, InputFile& in, int64_t start, int64_t count,
                    int sampleBytes, int64_t base) {
    const int64_t n = count;
    auto fade = [n, sampleBytes](std::span<char> samples, int64_t samplesBefore) {
        int64_t k = samplesBefore;
        for (size_t at = 0; at < samples.size(); at += static_cast<size_t>(sampleBytes)) {
            ++k;
            char* p = samples.data() + at;
            WriteSample(p, sampleBytes, ReadSample(p, sampleBytes) * (n - k) / n);
        }
    };
    return TransferPart(job, out, in, start, count, sampleBytes, base, fade);
}

ExtractOutcome ExtractWave(const ExtractRequest& request, FormValues& values, JobHost& host) {
    SamplePerSecChange(values);
    ReleasePreview(host.Player());

    InputFile in = InputFile::Open(request.InputPath);
    if (!in.IsOpen()) {
        host.MessageBox(std::string(texts::OpenFailed), request.InputPath, MessageKind::Error);
        return ExtractOutcome::Refused;
    }

    int64_t introStart = request.IntroStart, introEnd = request.IntroEnd;
    int64_t loopStart = request.LoopStart, loopEnd = request.LoopEnd;
    if (std::min({introStart, introEnd, loopStart, loopEnd}) < 0) {
        ResolveNegativePositions(in.Length(), introStart, introEnd, loopStart, loopEnd);
    }
    const int64_t introLength = introEnd - introStart;
    const int64_t loopLength = loopEnd - loopStart;
    // Multiplied in 64 bits: 10 seconds at 176400 bytes a second are 1764000 bytes.
    int64_t fadeLength =
        request.Fade ? int64_t{ReadDecimal(values.Text(ControlId::FadeTime))} * values.Format.BytePerSec : 0;

    if (request.OutputPath.empty()) {
        host.MessageBox(std::string(texts::NoOutputName), std::string(texts::Error), MessageKind::Error);
        return ExtractOutcome::Refused;
    }
    // A backward loop matters only when passes are asked for.
    if (introLength < 0 || (loopLength < 0 && request.LoopCount > 0)) {
        host.MessageBox(std::string(texts::BadPositions), "", MessageKind::Error);
        return ExtractOutcome::Refused;
    }
    // Has to come before the output is created, as the input is still to be read.
    if (IsSameFile(request.InputPath, request.OutputPath)) {
        host.MessageBox(std::string(texts::SameFile), std::string(texts::Error), MessageKind::Error);
        return ExtractOutcome::Refused;
    }

    const int sampleBytes = FadeSampleBytes(values.Format.BytePerSample);
    // The fade reads the loop again, so it is cut to the loop's length; a negative length becomes
    // none.
    fadeLength = std::max<int64_t>(std::min(fadeLength, loopLength), 0);
    fadeLength -= fadeLength % sampleBytes;  // whole samples only, so the header never overstates
    const int64_t loopBytes = request.LoopCount > 0 ? request.LoopCount * loopLength : 0;
    const int64_t dataSize = loopBytes + introLength + fadeLength;
    if (dataSize > kMaxWaveDataSize) {
        host.MessageBox(std::string(texts::OutputTooLarge), std::string(texts::Error), MessageKind::Error);
        return ExtractOutcome::Refused;
    }

    OutputFile out = OutputFile::Create(request.OutputPath);
    if (!out.IsOpen()) {
        host.MessageBox(std::string(texts::CannotCreateOutput), request.OutputPath, MessageKind::Error);
        return ExtractOutcome::Refused;
    }
    // Set before the first part, since ShowProgress puts this text in the caption.
    values.JobText = JobTextFor(request, values);
    WriteWaveHeader(out, values.Format, static_cast<int32_t>(dataSize));
    // Held in an optional so that the buttons can be given back early by reset; on an exception
    // the destructor does it.
    std::optional<ConvertButtonsOff> buttonsOff(std::in_place, host);

    JobContext job{values, host, dataSize};
    PartResult result = CopyPart(job, out, in, introStart, introLength, 0);
    if (result == PartResult::Complete) {
        // A pass cut short does not end the series: each pass starts again at the loop start.
        for (int32_t pass = 0; pass < request.LoopCount; ++pass) {
            // The base counts full passes, so the percentage stays in step even after a pass cut
            // short.
            const PartResult passResult = CopyPart(job, out, in, loopStart, loopLength, introLength + pass * loopLength);
            if (passResult == PartResult::WriteFailed) {
                result = passResult;
                break;
            }
            // Kept through later complete passes, so one short pass marks the whole job as cut
            // short and leaves out the fade.
            if (passResult == PartResult::CutShort) result = passResult;
        }
    }
    if (result == PartResult::Complete && fadeLength > 0) {
        // The length is passed in samples, while the base stays in bytes.
        result = FadePart(job, out, in, loopStart, fadeLength / sampleBytes, sampleBytes, dataSize - fadeLength);
    }
    if (result != PartResult::WriteFailed) WriteWaveTrailer(out);
    // Close stands first so that it runs in every case, and its failure counts as a failed write.
    const bool written = out.Close() && result != PartResult::WriteFailed;
    in.Close();

    if (!written) {
        host.SetCaption(std::string(texts::WriteFailed));
        // The buttons come back before the message box, not after it is dismissed.
        buttonsOff.reset();
        host.MessageBox(std::string(texts::WriteFailed), request.OutputPath, MessageKind::Error);
        return ExtractOutcome::WriteFailed;
    }
    const bool cut = result == PartResult::CutShort;
    host.SetCaption(std::string(cut ? texts::CutShort : texts::AppTitle));
    // The preview opens the output by its path, so it waits until the file is closed. A test cut
    // short is played too.
    if (request.Test) StartPreview(host.Player(), request.OutputPath);
    buttonsOff.reset();
    return cut ? ExtractOutcome::CutShort : ExtractOutcome::Complete;
}
