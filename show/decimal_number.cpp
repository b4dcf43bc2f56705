#include "show/decimal_number.h"

std::optional<uint64_t> ParseDecimal(std::string_view text, uint64_t least, uint64_t most)
{
    if (text.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Past most the number can only grow: stop before it could overflow.
        if (digit > most || value > (most - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (value < least)
        return std::nullopt;
    return value;
}
