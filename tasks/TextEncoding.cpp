#include "TextEncoding.h"

#include <cerrno>
#include <stdexcept>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

void Utf8Check::Feed(std::string_view bytes) {
    for (const char c : bytes) {
        if (broken_) return;
        const auto b = static_cast<unsigned char>(c);
        if (pending_ > 0) {
            broken_ = b < low_ || b > high_;
            --pending_;
            low_ = 0x80;
            high_ = 0xBF;
            continue;
        }
        low_ = 0x80;
        high_ = 0xBF;
        if (b < 0x80) continue;
        if (b >= 0xC2 && b <= 0xDF) {
            pending_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            pending_ = 2;
            if (b == 0xE0) low_ = 0xA0;   // overlong
            if (b == 0xED) high_ = 0x9F;  // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            pending_ = 3;
            if (b == 0xF0) low_ = 0x90;   // overlong
            if (b == 0xF4) high_ = 0x8F;  // beyond U+10FFFF
        } else {
            broken_ = true;
        }
    }
}

Cp932Decoder::Cp932Decoder() : convert_(iconv_open("UTF-8", "CP932")) {
    if (convert_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 conversion available");
}

Cp932Decoder::~Cp932Decoder() { iconv_close(convert_); }

std::string Cp932Decoder::ToUtf8(std::string_view cp932) {
    std::string out;
    char* in = const_cast<char*>(cp932.data());
    size_t inLeft = cp932.size();
    while (inLeft > 0) {
        char block[1024];
        char* to = block;
        size_t toLeft = sizeof block;
        const bool stopped = iconv(convert_, &in, &inLeft, &to, &toLeft) == static_cast<size_t>(-1);
        out.append(block, static_cast<size_t>(to - block));
        if (stopped && errno != E2BIG) {  // EILSEQ or EINVAL: the byte begins no valid character
            out += kReplacement;
            ++in;
            --inLeft;
        }
    }
    return out;
}
