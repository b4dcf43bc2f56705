/*
 * Runs ParseDecimal over a table of texts with inclusive bounds and compares the optional it
 * returns, so that signs, spaces, trailing characters and values outside the bounds have to give
 * no number.
 */
#include "show/decimal_number.h"

#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

namespace {

TEST(DecimalNumber, DigitsAloneWithinTheRangeAreANumber)
{
    // The largest 64-bit value has to parse, while 18446744073709551616, one more, has to give
    // nothing: wrapped to 0 it would lie within the bounds.
    constexpr uint64_t kMost64 = UINT64_MAX;
    const struct {
        const char* text;
        uint64_t least, most;
        std::optional<uint64_t> number;
    } cases[] = {
        {"0", 0, 65535, 0},
        {"65535", 0, 65535, 65535},
        {"65536", 0, 65535, std::nullopt},
        {"007", 1, 30, 7},
        {"0", 1, 30, std::nullopt},
        {"31", 1, 30, std::nullopt},
        {"9", 0, 5, std::nullopt},
        {"", 0, 10, std::nullopt},
        {"+5", 0, 10, std::nullopt},
        {"-5", 0, 10, std::nullopt},
        {" 5", 0, 10, std::nullopt},
        {"5 ", 0, 10, std::nullopt},
        {"5x", 0, 10, std::nullopt},
        {"0x10", 0, 100, std::nullopt},
        {"1e3", 0, 10000, std::nullopt},
        {"18446744073709551615", 0, kMost64, kMost64},
        {"18446744073709551616", 0, kMost64, std::nullopt},
        {"99999999999999999999999999", 0, kMost64, std::nullopt},
        {"4294967296", 0, 65535, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDecimal(c.text, c.least, c.most), c.number) << '"' << c.text << '"';
}

}  // namespace
