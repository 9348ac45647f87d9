/*
 * Writes a job's loop as text for other programs, in two forms: a line added to a shared loop.txt,
 * and a TXTH description of the raw input. The first counts its end frame inclusively, the second
 * exclusively. TxthText works from byte positions and refuses a job before writing any text if the
 * input cannot be described as one looping stream; AppendLine reads the old text, extends it in
 * memory and writes it all back.
 */
#include "engine/Sidecars.h"

#include <filesystem>

#include "engine/FileStreams.h"

std::string LoopTextLine(const LoopPoints& loop, const std::string& fileName) {
    // A loop from frame 100 with 50 frames reads "100 149" before the name.
    return std::to_string(loop.StartFrame) + " " + std::to_string(loop.StartFrame + loop.LengthFrames - 1) + " " +
           fileName;
}

std::string LoopTextPath(const std::string& outputPath) {
    // A bare file name has an empty parent, which gives plain "loop.txt" in the working directory.
    return (std::filesystem::path(outputPath).parent_path() / "loop.txt").string();
}

std::optional<std::string> AppendLine(const std::string& path, const std::string& line) {
    std::vector<char> text;
    if (std::filesystem::exists(path)) {
        InputFile earlier = InputFile::Open(path);
        if (!earlier.IsOpen()) return earlier.FailureReason();
        char block[65536];
        for (size_t got; (got = earlier.Read(block, sizeof block)) > 0;) text.insert(text.end(), block, block + got);
        // Going on after a failed read would replace the file with only part of its earlier lines.
        if (earlier.ReadFailed()) return earlier.FailureReason();
    }
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
    text.insert(text.end(), line.begin(), line.end());
    text.push_back('\n');
    OutputFile out = OutputFile::Create(path);
    if (!out.IsOpen()) return out.FailureReason();
    out.Write(text);
    if (!out.Finish()) return out.FailureReason();
    return std::nullopt;
}

std::optional<std::string> TxthCodec(SampleEncoding encoding) {
    switch (encoding) {
    case SampleEncoding::U8:
        return "PCM8_U";
    case SampleEncoding::S8:
        return "PCM8";
    case SampleEncoding::S16LE:
        return "PCM16LE";
    case SampleEncoding::S16BE:
        return "PCM16BE";
    case SampleEncoding::S24LE:
        return "PCM24LE";
    case SampleEncoding::F32LE:
        return "PCMFLOAT";
    default:
        return std::nullopt;
    }
}

std::variant<std::string, TxthRefusal> TxthText(const ExtractJob& job, int64_t inputLength) {
    const AudioFormat& format = job.Format;
    const std::optional<std::string> codec = TxthCodec(format.Samples());
    if (!codec) return TxthRefusal::EncodingNotStated;
    const auto [introStart, introEnd, loopStart, loopEnd] = ResolvePositions(job, inputLength);
    // The intro may be empty or reach to the loop start, or it may already contain the loop and
    // end with it; any other end would leave a gap or an overlap.
    if (introStart < 0 || loopStart < introStart || (introEnd != loopStart && introEnd != loopEnd)) {
        return TxthRefusal::NotOneStream;
    }
    const int64_t frameBytes = format.FrameBytes();
    // The frame size is tested first because the remainders below divide by it.
    if (frameBytes <= 0 || loopEnd - loopStart < frameBytes || (loopStart - introStart) % frameBytes != 0 ||
        (loopEnd - loopStart) % frameBytes != 0) {
        return TxthRefusal::NoLoop;
    }
    // Positions become frames counted from the intro start: with 4-byte frames, an intro at byte
    // 44 and a loop from 444 to 844 give loop frames 100 to 200.
    const int64_t loopStartFrame = (loopStart - introStart) / frameBytes;
    const int64_t loopEndFrame = (loopEnd - introStart) / frameBytes;
    std::string text = "codec = " + *codec + "\n";
    text += "channels = " + std::to_string(format.Channels) + "\n";
    text += "sample_rate = " + std::to_string(format.SampleRate) + "\n";
    // Channels alternate after each sample, so the interleave is the width of one sample.
    if (format.Channels > 1) text += "interleave = " + std::to_string(format.BytePerSample) + "\n";
    text += "start_offset = " + std::to_string(introStart) + "\n";
    // The stream ends with the loop, so input bytes after the loop end are not counted.
    text += "num_samples = " + std::to_string(loopEndFrame) + "\n";
    text += "loop_start_sample = " + std::to_string(loopStartFrame) + "\n";
    text += "loop_end_sample = " + std::to_string(loopEndFrame) + "\n";
    return text;
}

std::string TxthPath(const std::string& inputPath) { return inputPath + ".txth"; }
