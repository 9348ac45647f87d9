/*
 * Reads a decimal number from the start of a text, without ever failing.
 */
#include "engine/DecimalReading.h"

int32_t ReadDecimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsTextSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t value = 0;  // unsigned, so that the wrap-around is defined
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    }
    // Negating in unsigned arithmetic also gives -2147483648 correctly, where a signed value would
    // overflow.
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}
