#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "engine/ExtractJob.h"
#include "engine/LoopPoints.h"

// Small text files beside a job's files that tell other programs where its loop is.

// The line loop.txt takes for a file with this loop: "START END FILE", in frames, END being
// the loop's last frame (inclusive).
std::string LoopTextLine(const LoopPoints& loop, const std::string& fileName);

// The loop.txt in the folder of outputPath.
std::string LoopTextPath(const std::string& outputPath);

// Appends line to the text file at path, creating it when missing. The file is written
// whole under a temporary name and then takes its name (OutputFile), so a failure leaves the
// earlier lines as they were; a last line without its line end gets one first. None when it
// worked, else the system's reason.
std::optional<std::string> AppendLine(const std::string& path, const std::string& line);

// Why a raw input's loop cannot be told in a TXTH file.
enum class TxthRefusal {
    EncodingNotStated,  // no TXTH codec names these samples
    NotOneStream,       // the intro does not run on into the loop
    NoLoop,             // the loop is shorter than a frame, or not whole frames from the intro start
};

// The TXTH file that reads the job's input in place: the samples from the intro start,
// looping from the loop start to the loop end. The intro must end where the loop starts or
// where it ends, so that the input plays as the output does.
std::variant<std::string, TxthRefusal> TxthText(const ExtractJob& job, int64_t inputLength);

// The name TXTH readers look for first: the input's whole name and ".txth".
std::string TxthPath(const std::string& inputPath);

// The codec TXTH calls the encoding by; none when it names no such samples.
std::optional<std::string> TxthCodec(SampleEncoding encoding);
