/*
 * Checks and repairs UTF-8, encodes single code points and converts CP932 to UTF-8 through iconv.
 * The check and the repair both walk the bytes with SequenceLength, so they agree on what is well
 * formed. The two CP932 conversions likewise share Convert and differ only in their callback,
 * which either adds a replacement and goes on or stops the work. A decoder keeps one iconv handle
 * for its lifetime and resets it before each text.
 */
#include "tasks/TextEncoding.h"

#include <cerrno>
#include <stdexcept>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the front of bytes; 0 when there is none.
size_t SequenceLength(std::string_view bytes) {
    const auto b = static_cast<unsigned char>(bytes.front());
    size_t follow = 0;
    // The bounds for the next byte. The first byte may narrow them for the second only: E0 80 80
    // fails because 80 is below A0.
    unsigned char low = 0x80, high = 0xBF;
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) {
        follow = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        follow = 2;
        if (b == 0xE0) low = 0xA0;   // overlong
        if (b == 0xED) high = 0x9F;  // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        follow = 3;
        if (b == 0xF0) low = 0x90;   // overlong
        if (b == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    // Checked before the loop, which would otherwise read past the end of a sequence that is cut
    // off.
    if (1 + follow > bytes.size()) return 0;
    for (size_t k = 1; k <= follow; ++k) {
        const auto c = static_cast<unsigned char>(bytes[k]);
        if (c < low || c > high) return 0;
        low = 0x80;
        high = 0xBF;
    }
    return 1 + follow;
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = SequenceLength(bytes.substr(i));
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string ReplaceInvalidUtf8(std::string_view bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = SequenceLength(bytes.substr(i));
        if (length == 0) {
            out += kReplacement;
            // Only one byte is passed over, so the next may still begin a sequence: E3 81 41
            // becomes two U+FFFD and then "A".
            ++i;
        } else {
            out += bytes.substr(i, length);
            i += length;
        }
    }
    return out;
}

std::string EncodeUtf8(char32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // For example U+3042 becomes E3 81 82: the top 4 bits, the middle 6 and the low 6.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

Cp932Decoder::Cp932Decoder() : convert_(iconv_open("UTF-8", "CP932")) {
    // iconv_open reports failure as -1, not null. Throwing here also means the destructor never
    // runs on that value.
    if (convert_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 conversion available");
}

Cp932Decoder::~Cp932Decoder() { iconv_close(convert_); }

template <typename OnInvalid>
bool Cp932Decoder::Convert(std::string_view cp932, std::string& out, OnInvalid onInvalid) {
    iconv(convert_, nullptr, nullptr, nullptr, nullptr);  // a fresh start for every text
    char* in = const_cast<char*>(cp932.data());
    size_t inLeft = cp932.size();
    while (inLeft > 0) {
        char block[1024];
        char* to = block;
        size_t toLeft = sizeof block;
        const bool stopped = iconv(convert_, &in, &inLeft, &to, &toLeft) == static_cast<size_t>(-1);
        // What was converted before the stop is kept first, so that a replacement lands in its
        // right place.
        out.append(block, static_cast<size_t>(to - block));
        // E2BIG only means that block is full; in and inLeft have moved on, and the next round
        // continues from there.
        if (stopped && errno != E2BIG) {  // EILSEQ or EINVAL: the byte begins no valid character
            if (!onInvalid(out)) return false;
            ++in;
            --inLeft;
        }
    }
    return true;
}

std::string Cp932Decoder::ToUtf8(std::string_view cp932) {
    std::string out;
    Convert(cp932, out, [](std::string& text) {
        text += kReplacement;
        return true;
    });
    return out;
}

std::optional<std::string> Cp932Decoder::ToUtf8Exactly(std::string_view cp932) {
    std::string out;
    // The part converted before the bad byte is dropped with out.
    if (!Convert(cp932, out, [](std::string&) { return false; })) return std::nullopt;
    return out;
}
