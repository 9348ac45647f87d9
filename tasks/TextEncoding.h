#pragma once

#include <string>
#include <string_view>

#include <iconv.h>

// Whether a byte stream is well-formed UTF-8, fed block by block: no overlong form, no
// surrogate, nothing beyond U+10FFFF, no sequence cut off at the end.
class Utf8Check {
public:
    void Feed(std::string_view bytes);
    bool Valid() const { return !broken_ && pending_ == 0; }

private:
    bool broken_ = false;
    int pending_ = 0;         // continuation bytes still expected
    unsigned char low_ = 0;   // the range the next continuation byte must lie in
    unsigned char high_ = 0;
};

// Turns CP932 (Shift_JIS) text into UTF-8. A byte that begins no valid character becomes
// U+FFFD, so that every text converts.
class Cp932Decoder {
public:
    // Throws std::runtime_error when the C library offers no CP932 conversion.
    Cp932Decoder();
    ~Cp932Decoder();
    Cp932Decoder(const Cp932Decoder&) = delete;
    Cp932Decoder& operator=(const Cp932Decoder&) = delete;

    std::string ToUtf8(std::string_view cp932);

private:
    iconv_t convert_;
};

// Whether a CP932 byte opens a two-byte character.
constexpr bool IsCp932Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
