/*
 * Turns a sound file that carries its own loop into an ordinary job of the window. UseTaggedInput
 * reads what the file says, works out the sample format and the four byte positions, and decodes
 * FLAC or Ogg Vorbis into the scratch folder. Taking does the steps that touch the form: messages,
 * decoding and filling in the texts. Whatever can refuse the file comes before the texts are
 * written, so a refusal leaves the format and positions as they were.
 */
#include "ui/TaggedInput.h"

#include <filesystem>
#include <limits>

#include "engine/SoundDecoding.h"
#include "ui/FormReading.h"
#include "ui/LocalFiles.h"
#include "ui/TextCatalog.h"

namespace {

// A frame position in bytes from dataOffset; -k frames stands for k - 1 frames before the end,
// as -k bytes does for k - 1 bytes.
int64_t FrameToByte(int64_t frame, int64_t dataOffset, int64_t frameBytes) {
    if (frame >= 0) return dataOffset + frame * frameBytes;
    // Counted from the end, so dataOffset plays no part. With 4-byte frames, -1 gives -1, the end
    // itself, and -3 gives -(2 * 4 + 1) = -9, which is 8 bytes before the end.
    return -((-frame - 1) * frameBytes + 1);
}

// The format a job reads the file's samples in; none when the window cannot hold it.
std::optional<AudioFormat> JobFormat(const SoundFileLoop& file) {
    // Two channels of 32 bits make 8 bytes a frame; the limit on the rate keeps the bytes of one
    // second of such frames within 32 bits.
    if (file.Channels < 1 || file.Channels > 2 || file.SampleRate <= 0 ||
        file.SampleRate > std::numeric_limits<int32_t>::max() / 8) {
        return std::nullopt;
    }
    const int bits = file.BitsPerSample;
    const bool wave = file.Container == SoundContainer::Wave;
    // A WAV file is read in place, so its samples must have a width of 8, 16, 24 or 32 bits, and
    // floats just 32. The other kinds are written anew by the decoder and skip this test.
    if (wave && (bits % 8 != 0 || bits < 8 || bits > 32 || (file.FloatSamples && bits != 32))) return std::nullopt;
    return SamplesFormat(file);
}

class Taking {
public:
    // Holds where by reference, so the caller's string must outlive this object.
    Taking(TaskForm& form, std::string path, const std::string& where)
        : form_(form), values_(form.Values()), path_(std::move(path)), where_(where) {}

    TaggedUse Refuse(TextId message, const std::string& reason = {}) {
        // Captioned with the file's name, as a failed open of an input is.
        form_.Tell(Text(message), path_, {.Path = WholePath(path_), .Note = where_, .Reason = reason});
        return TaggedUse::Refused;
    }

    // Decodes into the scratch folder; the decoded copy's path, or none after a message.
    std::optional<std::string> Decode(const SoundFileLoop& file) {
        const std::string folder = form_.JoinFolder();
        if (folder.empty()) return Fail(TextId::CannotCreateTemp);
        const std::string decoded = folder + kDecodedFile;
        OutputFile out = OutputFile::Create(decoded);
        if (!out.IsOpen()) return Fail(TextId::CannotCreateTemp, out.FailureReason());
        const std::string name = std::filesystem::path(path_).filename().string();
        // Starts below any percentage, so that the first call puts up a caption even at 0.
        int shown = -1;
        const auto keepRunning = [&](int64_t frames) {
            // A length of 0 keeps the percentage at 0 and avoids dividing by it. Otherwise 30000
            // of 120000 frames show as 25.
            const int percent = file.LengthFrames > 0 ? static_cast<int>(frames * 100 / file.LengthFrames) : 0;
            if (percent != shown) {
                shown = percent;
                form_.ShowCaptionNow(Text(TextId::Decoding, {values_.CaptText, name, std::to_string(percent)}));
            }
            // Asked on every call, not just when the caption changes, so that a stop request need
            // not wait for the next percent.
            return form_.KeepRunning();
        };
        switch (DecodeSoundFile(path_, file, out, keepRunning)) {
        case DecodeEnd::Whole:
            // The copy counts as whole only once Finish succeeds; until then a write may still
            // fail.
            if (!out.Finish()) return Fail(TextId::WriteFailed, out.FailureReason());
            return decoded;
        case DecodeEnd::Broken:
            return Fail(TextId::SoundFileBroken);
        case DecodeEnd::WriteFailed:
            return Fail(TextId::WriteFailed, out.FailureReason());
        case DecodeEnd::Stopped:
            break;
        }
        // A stop gives no message. The flag lets the caller tell it from a failure, as both return
        // none.
        stopped_ = true;
        return std::nullopt;
    }

    bool Stopped() const { return stopped_; }

    // Writes the format and the positions as the user would type them.
    void Fill(const AudioFormat& format, const TaggedBytes& at) {
        values_.SetText(ControlId::SamplePerSec, std::to_string(format.SampleRate));
        values_.SetText(ControlId::Bit, std::to_string(8 * format.BytePerSample));
        values_.SetEncoding(format.Encoding);
        values_.SelectChannel(format.Channels == 1 ? 1 : 0);
        form_.SamplePerSecChange();  // selecting the channel runs no handler
        values_.SetText(ControlId::Start, std::to_string(at.Start));
        values_.SetText(ControlId::End, std::to_string(at.End));
        values_.SetText(ControlId::LoopStart, std::to_string(at.LoopStart));
        values_.SetText(ControlId::LoopEnd, std::to_string(at.LoopEnd));
    }

private:
    // Returns nullopt itself, so that Decode can give the message and leave in one statement.
    std::nullopt_t Fail(TextId message, const std::string& reason = {}) {
        Refuse(message, reason);
        return std::nullopt;
    }

    TaskForm& form_;
    FormValues& values_;
    std::string path_;
    const std::string& where_;
    bool stopped_ = false;
};

}  // namespace

std::optional<TaggedBytes> TaggedPositions(const SoundFileLoop& file, const GivenFrames& given, int64_t dataOffset,
                                           int64_t frameBytes) {
    // A single given position is enough to go on without a loop in the file; the rest then take
    // the defaults below.
    if (!given.Any() && !file.Loop) return std::nullopt;
    const auto bytes = [&](int64_t frame) { return FrameToByte(frame, dataOffset, frameBytes); };
    TaggedBytes at;
    at.Start = bytes(given.Start.value_or(0));
    at.LoopStart = bytes(given.LoopStart.value_or(file.Loop ? file.Loop->StartFrame : 0));
    // Without a given end or a tag, -1 stands for the end of the file.
    at.LoopEnd = given.LoopEnd ? bytes(*given.LoopEnd) : file.Loop ? bytes(file.Loop->EndFrame) : -1;
    // The intro runs up to the loop start unless told otherwise. With 4-byte frames, offset 0 and
    // a tag from frame 1000 to 5000, the result is Start 0, End 4000, LoopStart 4000 and LoopEnd
    // 20000.
    at.End = given.End ? bytes(*given.End) : at.LoopStart;
    return at;
}

std::optional<SoundFileLoop> ReadTaggedFile(const std::string& path) {
    std::error_code ec;
    // The overload with an error code does not throw for a path that cannot be examined; such a
    // path counts as no sound file.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    return ReadSoundFileLoop(path).File;
}

bool IsDecodedInput(const std::string& path) {
    const std::optional<SoundFileLoop> file = ReadTaggedFile(path);
    return file && file->Container != SoundContainer::Wave;
}

TaggedUse UseTaggedInput(TaskForm& form, const GivenFrames& given, const std::string& where) {
    FormValues& values = form.Values();
    const std::string path = TypedInputPath(values);
    const std::optional<SoundFileLoop> tagged = ReadTaggedFile(path);
    if (!tagged) return TaggedUse::Raw;
    const SoundFileLoop& file = *tagged;
    const bool wave = file.Container == SoundContainer::Wave;
    // A WAV file with positions, or without a loop, is raw bytes as it always was.
    if (wave && (given.Any() || !file.Loop)) return TaggedUse::Raw;

    Taking taking(form, path, where);
    const std::optional<AudioFormat> format = JobFormat(file);
    if (!format) return taking.Refuse(TextId::TaggedFormatUnusable);
    // The decoded copy has no header, so its first frame is byte 0.
    const int64_t dataOffset = wave ? file.DataOffset : 0;
    const std::optional<TaggedBytes> at = TaggedPositions(file, given, dataOffset, format->FrameBytes());
    if (!at) return taking.Refuse(TextId::TaggedNoLoop);
    // The window's positions are 32-bit: the whole file must lie within them.
    if (dataOffset + file.LengthFrames * format->FrameBytes() > std::numeric_limits<int32_t>::max()) {
        return taking.Refuse(TextId::TaggedTooLarge);
    }
    // Cleared before decoding, so that a failed or stopped decoding leaves no decoded copy named
    // in the values.
    values.Decoded.reset();
    if (!wave) {
        // Tested before the decoding, which may take long and would be wasted.
        if (IsSameLocalFile(path, OutputPath(values))) return taking.Refuse(TextId::SameFile);
        const std::optional<std::string> decoded = taking.Decode(file);
        if (!decoded) return taking.Stopped() ? TaggedUse::Stopped : TaggedUse::Refused;
        values.Decoded = FormValues::DecodedInput{path, *decoded};
    }
    // Comes last, when nothing can refuse the file any more.
    taking.Fill(*format, *at);
    form.ShowCaptionNow(Text(TextId::TaggedTaken, {std::filesystem::path(path).filename().string()}));
    return TaggedUse::Taken;
}
