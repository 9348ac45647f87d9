#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <iconv.h>

// Whether bytes are well-formed UTF-8: no overlong form, no surrogate, nothing beyond
// U+10FFFF, no sequence cut off at the end.
bool IsUtf8(std::string_view bytes);

// The bytes as they stand, with U+FFFD for each byte that begins no well-formed sequence.
std::string ReplaceInvalidUtf8(std::string_view bytes);

// How the bytes of a task line are text: UTF-8 when the whole line reads as UTF-8 and CP932
// otherwise, or UTF-8 always (a UTF-16 file, turned into UTF-8 as it is read, where bytes
// that are no UTF-8 stand for a half of a surrogate pair).
enum class LineEncoding { PerLine, Utf8 };

// The UTF-8 bytes of one code point; a surrogate gets the bytes of its value, which are no UTF-8.
std::string EncodeUtf8(char32_t code);

// Turns CP932 (Shift_JIS) text into UTF-8.
class Cp932Decoder {
public:
    // Throws std::runtime_error when the C library offers no CP932 conversion.
    Cp932Decoder();
    ~Cp932Decoder();
    Cp932Decoder(const Cp932Decoder&) = delete;
    Cp932Decoder& operator=(const Cp932Decoder&) = delete;

    // Every byte that begins no valid character becomes U+FFFD.
    std::string ToUtf8(std::string_view cp932);
    // Empty when a byte begins no valid character.
    std::optional<std::string> ToUtf8Exactly(std::string_view cp932);

private:
    // Converts, handing each byte that begins no valid character to onInvalid; false when
    // onInvalid asks to stop.
    template <typename OnInvalid>
    bool Convert(std::string_view cp932, std::string& out, OnInvalid onInvalid);

    iconv_t convert_;
};

// Whether a CP932 byte opens a two-byte character.
constexpr bool IsCp932Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
