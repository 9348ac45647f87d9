#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/PcmSamples.h"
#include "tasks/TextEncoding.h"

// The kinds of task-file line, with the fields each one carries.

struct DataLine {
    std::string Input;
    std::string Output;
    int32_t Start = 0;
    int32_t End = 0;
    int32_t LoopStart = 0;
    int32_t LoopEnd = 0;
};

// /tag<TAB>IN<TAB>OUT: a capture in the input's own format and with its own loop (a WAV
// file's sampler chunk, a FLAC or Ogg Vorbis file's loop comments).
struct TaggedLine {
    std::string Input;
    std::string Output;
};

struct CaptionLine {
    std::string Prefix;
};

struct FormatLine {
    int32_t Rate = 0;
    int32_t Bits = 0;
    std::string Channel;
    std::optional<SampleEncoding> Encoding{};  // an optional fourth word: s16be, f32le, …
};

// What a type line sets, named by the first letter of its word in either case.
enum class TaskType {
    BlockUnits,         // b: the numbers count sample frames, not bytes
    RelativeToStart,    // l: the end and the loop count from the line's start
    ChainFromPrevious,  // p: as l, and each start counts from the previous line's end
    NoLoops,            // n: no loop passes and no fade
    RestoreLoops,       // r: the loop count and the fade as the run found them
};

struct TypeLine {
    std::string Mode;
    std::optional<TaskType> Type{};  // none: a letter that sets nothing
};

struct JoinLine {
    std::string First;
    int32_t IntroOffset = 0;
    std::string Second;
    int32_t LoopOffset = 0;
    std::string Output;
};

// smpl=on or smpl=off: whether WAV files carry their loop in a sampler chunk.
struct LoopInfoLine {
    bool On = false;
};

// length=M:SS: the length that chooses the loop count from now on; length=0 ends it.
struct LengthLine {
    std::optional<double> Seconds;
};

// Why a line of a known kind cannot be performed.
enum class LineFault { NameTooLong, UnreadableName, NumberOutOfRange, UnreadableLength, UnknownEncoding };

struct RefusedLine {
    LineFault Fault;
};

// std::monostate: a line of no kind, skipped without a word.
using TaskLine = std::variant<std::monostate, DataLine, CaptionLine, FormatLine, TypeLine, JoinLine, LoopInfoLine,
                              LengthLine, TaggedLine, RefusedLine>;

// The longest file name a task line may give, in the task file's own bytes.
inline constexpr size_t kMaxTaskName = 255;

// Decides what one piece of a task file is: the first of the patterns, in their fixed
// order, that takes all its fields. The piece is in the file's own bytes, read as encoding
// says; names and captions come out as UTF-8.
TaskLine ParseTaskLine(std::string_view piece, LineEncoding encoding = LineEncoding::PerLine);
