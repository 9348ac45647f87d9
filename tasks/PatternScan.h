#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One field taken by a conversion: %s keeps its text, %d and %x their number.
struct ScannedField {
    std::string Text;
    int32_t Number = 0;
    bool OutOfRange = false;  // %d beyond the 32-bit signed range, %x beyond 32 bits
};

// Reads text the way the C library's scanf family does, for the conversions task lines
// use: a white-space byte in the pattern matches any run of white space, none included;
// %s skips white space and takes the bytes up to the next; %d and %x skip white space and
// take an optionally signed decimal or hexadecimal number (%x with or without 0x); any
// other pattern byte must match itself. Returns the fields converted before the first
// mismatch or the end of the text; whatever follows the last field is ignored.
std::vector<ScannedField> ScanPattern(std::string_view text, std::string_view pattern);
