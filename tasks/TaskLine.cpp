#include "tasks/TaskLine.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

#include "tasks/Duration.h"
#include "tasks/PatternScan.h"
#include "tasks/TextEncoding.h"

namespace {

std::optional<TaskType> TypeOf(const std::string& mode) {
    switch (mode.front()) {
    case 'b':
    case 'B':
        return TaskType::BlockUnits;
    case 'l':
    case 'L':
        return TaskType::RelativeToStart;
    case 'p':
    case 'P':
        return TaskType::ChainFromPrevious;
    case 'n':
    case 'N':
        return TaskType::NoLoops;
    case 'r':
    case 'R':
        return TaskType::RestoreLoops;
    default:
        return std::nullopt;
    }
}

using Fields = std::vector<ScannedField>;

// A line's text: UTF-8 when the whole line reads as UTF-8 or comes from a UTF-16 file,
// CP932 otherwise.
class LineText {
public:
    LineText(std::string_view line, LineEncoding encoding)
        : utf8_(encoding == LineEncoding::Utf8 || IsUtf8(line)) {}

    // A name as UTF-8; empty when its bytes are no text of the line's encoding.
    std::optional<std::string> Name(const std::string& bytes) const {
        if (!utf8_) return Decoder().ToUtf8Exactly(bytes);
        if (!IsUtf8(bytes)) return std::nullopt;
        return bytes;
    }
    // A text that is only shown: undecodable bytes become U+FFFD.
    std::string Shown(const std::string& bytes) const {
        return utf8_ ? ReplaceInvalidUtf8(bytes) : Decoder().ToUtf8(bytes);
    }

private:
    static Cp932Decoder& Decoder() {
        static Cp932Decoder decoder;  // task lines are read on one thread only
        return decoder;
    }
    bool utf8_;
};

// The encoding a format line's fourth word names, in any letter case.
std::optional<SampleEncoding> NamedEncoding(std::string word) {
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return EncodingFromName(word);
}

// Why a recognised line cannot be performed: its first faulty field, in field order.
// names lists the fields that are file names, which it turns into UTF-8 in place. A name's
// length counts the file's own bytes.
std::optional<LineFault> Fault(Fields& fields, std::initializer_list<size_t> names, const LineText& text) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (std::find(names.begin(), names.end(), i) != names.end()) {
            if (fields[i].Text.size() > kMaxTaskName) return LineFault::NameTooLong;
            std::optional<std::string> name = text.Name(fields[i].Text);
            if (!name) return LineFault::UnreadableName;
            fields[i].Text = std::move(*name);
        }
        if (fields[i].OutOfRange) return LineFault::NumberOutOfRange;
    }
    return std::nullopt;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The words of a line, split at runs of white space.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsBlank(line[at])) ++at;
        const size_t begin = at;
        while (at < line.size() && !IsBlank(line[at])) ++at;
        if (at > begin) words.push_back(line.substr(begin, at - begin));
    }
    return words;
}

}  // namespace

TaskLine ParseTaskLine(std::string_view piece, LineEncoding encoding) {
    // A C scanner sees the text only up to its first NUL byte.
    piece = piece.substr(0, piece.find('\0'));
    const LineText text(piece, encoding);

    // Decimal first: a line whose numbers are all decimal digits is read as decimal.
    for (std::string_view pattern : {"%s\t%s\t%d\t%d\t%d\t%d", "%s\t%s\t%x\t%x\t%x\t%x"}) {
        if (Fields f = ScanPattern(piece, pattern); f.size() == 6) {
            if (const auto fault = Fault(f, {0, 1}, text)) return RefusedLine{*fault};
            return DataLine{f[0].Text, f[1].Text, f[2].Number, f[3].Number, f[4].Number, f[5].Number};
        }
    }
    if (Fields f = ScanPattern(piece, "capt=%s"); f.size() == 1) return CaptionLine{text.Shown(f[0].Text)};
    if (Fields f = ScanPattern(piece, "%dHz\t%dbit\t%s\t%s"); f.size() >= 3) {
        if (const auto fault = Fault(f, {}, text)) return RefusedLine{*fault};
        if (f.size() == 3) return FormatLine{f[0].Number, f[1].Number, f[2].Text};
        // A word that names no encoding would leave the samples read wrongly: refused.
        const std::optional<SampleEncoding> named = NamedEncoding(f[3].Text);
        if (!named) return RefusedLine{LineFault::UnknownEncoding};
        return FormatLine{f[0].Number, f[1].Number, f[2].Text, named};
    }
    if (Fields f = ScanPattern(piece, "type=%s"); f.size() == 1) return TypeLine{f[0].Text, TypeOf(f[0].Text)};
    if (Fields f = ScanPattern(piece, "/conv\t%s\t%d\t%s\t%d\t%s"); f.size() == 5) {
        if (const auto fault = Fault(f, {0, 2, 4}, text)) return RefusedLine{*fault};
        return JoinLine{f[0].Text, f[1].Number, f[2].Text, f[3].Number, f[4].Text};
    }
    // Kinds newer than the others, tried after them so that older files read as before.
    if (Fields f = ScanPattern(piece, "smpl=%s"); f.size() == 1 && (f[0].Text == "on" || f[0].Text == "off")) {
        return LoopInfoLine{f[0].Text == "on"};
    }
    if (Fields f = ScanPattern(piece, "length=%s"); f.size() == 1) {
        const std::optional<double> seconds = ReadDuration(f[0].Text);
        if (!seconds) return RefusedLine{LineFault::UnreadableLength};
        return LengthLine{*seconds > 0 ? seconds : std::nullopt};
    }
    // A keyword of its own, as the join line has, so that no line an older file holds changes
    // its meaning; names hold no white space, as in a data line.
    if (const std::vector<std::string_view> words = Words(piece); words.size() == 3 && words[0] == "/tag") {
        Fields f{{std::string(words[1])}, {std::string(words[2])}};
        if (const auto fault = Fault(f, {0, 1}, text)) return RefusedLine{*fault};
        return TaggedLine{f[0].Text, f[1].Text};
    }
    return std::monostate{};
}
