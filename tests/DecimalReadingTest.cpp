#include <gtest/gtest.h>

#include "engine/DecimalReading.h"

TEST(ReadDecimal, ReadsAsTheEditsAreRead) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"16", 16},
        {"16bit", 16},
        {" \t\n+42", 42},
        {"-1", -1},
        {"-", 0},
        {"+-5", 0},
        {"1 2", 1},
        {"4294967296", 0},            // wraps around in 32 bits
        {"2147483648", INT32_MIN},    // one past the top wraps to the bottom
        {"-2147483648", INT32_MIN},
        {"4294967297", 1},
        {"\xA0" "5", 0},              // bytes of 0x80 and above are never white space
        {"0012", 12},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(Wrap32, KeepsTheLowBitsAsSigned) {
    EXPECT_EQ(Wrap32(int64_t{1} << 32), 0);
    EXPECT_EQ(Wrap32(int64_t{INT32_MAX} + 1), INT32_MIN);
    EXPECT_EQ(Wrap32(-1), -1);
}
