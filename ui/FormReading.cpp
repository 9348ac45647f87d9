/*
 * Turns the texts and choices of the window into formats, positions, paths and whole extraction
 * jobs. ReadWindowJob is the main way in: the sender decides between a capture and a preview, and
 * both start from CommonJob, so they share input, positions and format. Byte counts that depend on
 * time come from the format's BytePerSec, which is derived afresh from the texts at each reading
 * and not taken from the values' stored Format.
 */
#include "ui/FormReading.h"

#include <charconv>

#include "engine/DecimalReading.h"
#include "ui/TextCatalog.h"

namespace {

// How long a test button's preview plays, in seconds of the window's format.
constexpr int64_t kPreviewSeconds = 5;

// Where a preview's seconds lie against the edit it tests.
enum class Side { Before, After };

// What a test button plays: the seconds before or after its anchor edit, then passes of
// the loop's first seconds.
struct PreviewWindow {
    ControlId Button;
    ControlId Anchor;
    Side Lies;
    // The loop count the preview's job gets; above 0 it also shortens the loop to the preview's
    // seconds.
    int32_t Passes;
};

// JobKindOf takes exactly the buttons listed here for previews, so a row is all that makes a
// button one.
constexpr PreviewWindow kPreviewWindows[] = {
    {ControlId::StartTest, ControlId::Start, Side::After, 0},
    {ControlId::EndTest, ControlId::End, Side::Before, 0},
    {ControlId::L_StartTest, ControlId::LoopStart, Side::After, 0},
    {ControlId::L_EndTest, ControlId::LoopEnd, Side::Before, 0},
    {ControlId::L_Test, ControlId::End, Side::Before, 1},  // the seam: the intro's end, then the loop's start
};

const PreviewWindow* PreviewWindowOf(ControlId button) {
    for (const PreviewWindow& window : kPreviewWindows) {
        if (window.Button == button) return &window;
    }
    return nullptr;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The standard decimal reading of a floating-point text, whatever the process's locale:
// white space, sign, digits, fraction, exponent; a text without a number reads 0.
double ReadFloating(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsTextSpace(text[i])) ++i;
    double sign = 1.0;
    // The sign is read by hand because from_chars accepts no leading plus.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1.0 : 1.0;
    // Keeps from_chars from seeing a second sign, "inf" or "nan", which it would accept: "--5"
    // reads 0.
    if (i >= text.size() || !(IsDigit(text[i]) || text[i] == '.')) return 0.0;
    double value = 0.0;
    // Text after the number is ignored, so "-1.5x" reads -1.5; a number out of double's range,
    // such as "1e999", reads 0.
    if (std::from_chars(text.data() + i, text.data() + text.size(), value).ec != std::errc{}) return 0.0;
    return sign * value;
}

// What every job of the window shares: the input, the typed positions, the format and how its
// samples are stored.
ExtractJob CommonJob(const FormValues& values) {
    const WindowPositions typed = ReadPositions(values);
    ExtractJob job;
    job.InputPath = InputPath(values);
    job.IntroStart = typed.IntroStart;
    job.IntroEnd = typed.IntroEnd;
    job.LoopStart = typed.LoopStart;
    job.LoopEnd = typed.LoopEnd;
    job.Format = ReadFormat(values);
    return job;
}

ExtractJob CaptureJob(const FormValues& values) {
    ExtractJob job = CommonJob(values);
    job.OutputPath = OutputPath(values);
    job.LoopCount = values.LoopCount();
    // An unchecked fade is passed on as a length of 0, whatever its text says.
    job.FadeBytes = values.Checked(ControlId::FadeCheck) ? ReadFadeBytes(values) : 0;
    job.Options.LoopChunk = values.Checked(ControlId::LoopInfo);
    job.Options.Split = values.Checked(ControlId::Split);
    job.Options.LoopText = values.LoopText;
    job.Options.Txth = values.Txth;
    job.Options.VorbisQuality = values.VorbisQuality;
    job.Options.TargetSeconds = values.TargetSeconds;
    return job;
}

// A preview is a plain WAV file of its own few seconds: no fade, no loop chunk, no target.
ExtractJob PreviewJob(const FormValues& values, const PreviewWindow& window, const std::string& previewPath) {
    ExtractJob job = CommonJob(values);
    job.OutputPath = previewPath;
    // Multiplied in 64 bits and then wrapped: 44100 Hz, stereo, 16 bits gives 5 * 176400 = 882000
    // bytes.
    const int32_t seconds = Wrap32(kPreviewSeconds * job.Format.BytePerSec);
    // Held in 64 bits so that the sums below cannot overflow before Wrap32.
    const int64_t anchor = ReadDecimal(values.Text(window.Anchor));
    // With 882000 bytes, an End of 1000000 plays 118000 to 1000000, and a Start of 4 plays 4 to
    // 882004. An anchor nearer to 0 than the preview's length gives a negative start, which is not
    // bounded here.
    job.IntroStart = window.Lies == Side::After ? anchor : Wrap32(anchor - seconds);
    job.IntroEnd = window.Lies == Side::After ? Wrap32(anchor + seconds) : anchor;
    // Only the seam test changes the loop: from a LoopStart of 0 it plays up to 882000. The other
    // previews keep the typed LoopEnd with a loop count of 0.
    if (window.Passes > 0) job.LoopEnd = Wrap32(job.LoopStart + seconds);
    job.LoopCount = window.Passes;
    return job;
}

}  // namespace

std::string TypedInputPath(const FormValues& values) {
    return values.Text(ControlId::LoadFrom) + values.Text(ControlId::LoadFromFile);
}

std::string InputPath(const FormValues& values) {
    std::string typed = TypedInputPath(values);
    // The copy counts only while the typed path equals its source exactly, so editing either text
    // returns to the typed file without Decoded being cleared.
    if (values.Decoded && values.Decoded->Source == typed) return values.Decoded->Decoded;
    return typed;
}

std::string OutputPath(const FormValues& values) {
    return values.Text(ControlId::SaveTo) + values.Text(ControlId::SaveToFile);
}

WindowPositions ReadPositions(const FormValues& values) {
    return {
        .IntroStart = ReadDecimal(values.Text(ControlId::Start)),
        .IntroEnd = ReadDecimal(values.Text(ControlId::End)),
        .LoopStart = ReadDecimal(values.Text(ControlId::LoopStart)),
        .LoopEnd = ReadDecimal(values.Text(ControlId::LoopEnd)),
    };
}

ResolvedPositions TypedPositions(const FormValues& values, int64_t length) {
    return ResolvePositions(CommonJob(values), length);
}

AudioFormat DeriveAudioFormat(std::string_view samplePerSec, std::string_view bit, int channelIndex) {
    AudioFormat format;
    format.SampleRate = ReadDecimal(samplePerSec);
    // The item's index runs against the channel count: 0 gives 2 channels, 1 gives 1.
    format.Channels = static_cast<int16_t>(2 - channelIndex);
    // The division drops a remainder: 12 bits give 1 byte, and anything from 0 to 7 gives 0.
    format.BytePerSample = static_cast<int16_t>(ReadDecimal(bit) / 8);
    // The first factor is widened so that the product is formed in 64 bits and wrapped once: 2 *
    // 44100 * 2 = 176400.
    format.BytePerSec = Wrap32(int64_t{format.Channels} * format.SampleRate * format.BytePerSample);
    return format;
}

AudioFormat ReadFormat(const FormValues& values) {
    AudioFormat format =
        DeriveAudioFormat(values.Text(ControlId::SamplePerSec), values.Text(ControlId::Bit), values.ChannelIndex());
    // The encoding has no text to be derived from, so it is added to the derived format here.
    format.Encoding = values.Encoding();
    return format;
}

void SamplePerSecChange(FormValues& values) { values.Format = ReadFormat(values); }

int64_t ReadFadeBytes(const FormValues& values) {
    // Stays in 64 bits without wrapping: 20 seconds at 176400 give 3528000 bytes, and 20000
    // seconds give 3528000000, more than 32 bits signed can hold.
    return int64_t{ReadDecimal(values.Text(ControlId::FadeTime))} * ReadFormat(values).BytePerSec;
}

JobKind JobKindOf(ControlId sender) {
    if (sender == ControlId::None || sender == ControlId::Button1) return JobKind::Capture;
    return PreviewWindowOf(sender) ? JobKind::Preview : JobKind::None;
}

std::optional<WindowJob> ReadWindowJob(const FormValues& values, ControlId sender, const std::string& previewPath) {
    // The caption's names come from the edits for a preview too, though its job writes to
    // previewPath.
    const std::string inputName = values.Text(ControlId::LoadFromFile);
    const std::string outputName = values.Text(ControlId::SaveToFile);
    if (JobKindOf(sender) == JobKind::Capture) return WindowJob{CaptureJob(values), false, inputName, outputName};
    if (const PreviewWindow* window = PreviewWindowOf(sender)) {
        return WindowJob{PreviewJob(values, *window, previewPath), true, inputName, outputName};
    }
    return std::nullopt;
}

std::string SecondsLabel(const std::string& positionText, int32_t bytePerSec) {
    // Must come before the division; a format with no bits or no sample rate has 0 bytes per
    // second.
    if (bytePerSec == 0) return Text(TextId::SecondsUnknown);
    const double seconds = ReadFloating(positionText) / static_cast<double>(bytePerSec);
    // Written as a negated comparison so that a quotient that is not a number would be refused
    // along with a negative one.
    if (!(seconds >= 0)) return Text(TextId::SecondsUnknown);
    // Wide enough for any double: at most 309 digits before the point, the point and five
    // decimals, so the conversion's error code needs no test. A position of 1000000 at 176400
    // gives 5.66893.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 5);
    return Text(TextId::Seconds, {std::string_view(buffer, static_cast<size_t>(result.ptr - buffer))});
}
