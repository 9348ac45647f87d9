/*
 * Walks a pattern and a text side by side and collects a field for each conversion that succeeds.
 * ScanPattern goes through the pattern, while one Scanner keeps the position in the text, which
 * only moves forward. The first mismatch ends the walk but keeps the fields already taken, so a
 * caller recognises a full match by the number of fields.
 */
#include "tasks/PatternScan.h"

#include <algorithm>

#include "engine/DecimalReading.h"

namespace {

constexpr uint64_t kBeyond32Bits = uint64_t{1} << 32;

int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    // A digit too large for the base is no digit, so an 'a' ends a decimal number.
    return v < base ? v : -1;
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    void SkipSpace() {
        while (at_ < text_.size() && IsTextSpace(text_[at_])) ++at_;
    }
    bool Literal(char c) {
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool Word(ScannedField& field) {
        SkipSpace();
        const size_t from = at_;
        while (at_ < text_.size() && !IsTextSpace(text_[at_])) ++at_;
        field.Text = text_.substr(from, at_ - from);
        return at_ > from;
    }
    bool Number(ScannedField& field, int base) {
        SkipSpace();
        bool negative = false;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) negative = text_[at_++] == '-';
        // The 0x of a hexadecimal number counts only when a digit follows it.
        if (base == 16 && at_ + 2 < text_.size() && text_[at_] == '0' && (text_[at_ + 1] | 0x20) == 'x' &&
            DigitValue(text_[at_ + 2], 16) >= 0) {
            at_ += 2;
        }
        const size_t from = at_;
        uint64_t magnitude = 0;  // held below 2^33, so that it never wraps
        for (int d; at_ < text_.size() && (d = DigitValue(text_[at_], base)) >= 0; ++at_) {
            // Digits beyond the cap are still consumed, so an overlong number stays one field,
            // marked out of range, and leaves no tail for the next conversion.
            magnitude = std::min(magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d), 2 * kBeyond32Bits);
        }
        if (at_ == from) return false;
        // %d keeps the signed range; %x reads 32 bits as the C library does, so FFFFFFFF is -1,
        // but a minus sign still asks for a signed value, so -FFFFFFFF does not fit.
        const uint64_t limit = negative ? kBeyond32Bits / 2 : base == 10 ? kBeyond32Bits / 2 - 1 : kBeyond32Bits - 1;
        // In decimal, 2147483648 is out of range while -2147483648 still fits.
        field.OutOfRange = magnitude > limit;
        const auto low = static_cast<uint32_t>(magnitude);
        // Negating as unsigned stays defined for a magnitude of 2^31, which a signed negation
        // could not hold.
        field.Number = static_cast<int32_t>(negative ? 0u - low : low);
        return true;
    }

private:
    std::string_view text_;
    size_t at_ = 0;
};

}  // namespace

std::vector<ScannedField> ScanPattern(std::string_view text, std::string_view pattern) {
    Scanner scan(text);
    std::vector<ScannedField> fields;
    for (size_t p = 0; p < pattern.size(); ++p) {
        if (IsTextSpace(pattern[p])) {
            scan.SkipSpace();
            continue;
        }
        if (pattern[p] != '%') {
            if (!scan.Literal(pattern[p])) break;
            continue;
        }
        ScannedField field;
        // Any letter but s and x reads a decimal number, and so does a % that ends the pattern.
        const char conversion = ++p < pattern.size() ? pattern[p] : '\0';
        const bool taken = conversion == 's' ? scan.Word(field) : scan.Number(field, conversion == 'x' ? 16 : 10);
        if (!taken) break;
        fields.push_back(std::move(field));
    }
    return fields;
}
