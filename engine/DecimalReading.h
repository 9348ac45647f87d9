#pragma once

#include <cstdint>
#include <string_view>

// White space for every reading of a text: bytes 0x09 to 0x0D and 0x20, never a byte of
// 0x80 or above.
constexpr bool IsTextSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads a number the way every handler reads an edit's text: leading white space, one
// optional sign, then decimal digits in 32-bit arithmetic that wraps; anything after the
// digits is ignored and a text without digits reads 0.
int32_t ReadDecimal(std::string_view text);

// Keeps the low 32 bits of a wider result, read as signed.
constexpr int32_t Wrap32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}
