#include "TaskLine.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

#include "PatternScan.h"

namespace {

using Fields = std::vector<ScannedField>;

// Why a recognised line cannot be performed: its first faulty field, in field order.
// names lists the fields that are file names.
std::optional<LineFault> Fault(const Fields& fields, std::initializer_list<size_t> names) {
    for (size_t i = 0; i < fields.size(); ++i) {
        const bool isName = std::find(names.begin(), names.end(), i) != names.end();
        if (isName && fields[i].Text.size() > kMaxTaskName) return LineFault::NameTooLong;
        if (fields[i].OutOfRange) return LineFault::NumberOutOfRange;
    }
    return std::nullopt;
}

}  // namespace

TaskLine ParseTaskLine(std::string_view piece) {
    // A C scanner sees the text only up to its first NUL byte.
    piece = piece.substr(0, piece.find('\0'));

    // Decimal first: a line whose numbers are all decimal digits is read as decimal.
    for (std::string_view pattern : {"%s\t%s\t%d\t%d\t%d\t%d", "%s\t%s\t%x\t%x\t%x\t%x"}) {
        if (Fields f = ScanPattern(piece, pattern); f.size() == 6) {
            if (const auto fault = Fault(f, {0, 1})) return RefusedLine{*fault};
            return DataLine{f[0].Text, f[1].Text, f[2].Number, f[3].Number, f[4].Number, f[5].Number};
        }
    }
    if (Fields f = ScanPattern(piece, "capt=%s"); f.size() == 1) return CaptionLine{f[0].Text};
    if (Fields f = ScanPattern(piece, "%dHz\t%dbit\t%s"); f.size() == 3) {
        if (const auto fault = Fault(f, {})) return RefusedLine{*fault};
        return FormatLine{f[0].Number, f[1].Number, f[2].Text};
    }
    if (Fields f = ScanPattern(piece, "type=%s"); f.size() == 1) return TypeLine{f[0].Text};
    if (Fields f = ScanPattern(piece, "/conv\t%s\t%d\t%s\t%d\t%s"); f.size() == 5) {
        if (const auto fault = Fault(f, {0, 2, 4})) return RefusedLine{*fault};
        return JoinLine{f[0].Text, f[1].Number, f[2].Text, f[3].Number, f[4].Text};
    }
    return std::monostate{};
}
