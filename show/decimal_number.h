#ifndef CORVANE_SHOW_DECIMAL_NUMBER_H
#define CORVANE_SHOW_DECIMAL_NUMBER_H

#include <cstdint>
#include <optional>
#include <string_view>

// The one reading of a number typed on a command line or kept in a text file: decimal digits
// only, no sign, no spaces, no other character. Leading zeros are allowed ("007" is 7).
// Nothing when text is empty, holds anything but digits, or stands for a number outside
// least..most (however many digits it has: nothing overflows).
std::optional<uint64_t> ParseDecimal(std::string_view text, uint64_t least, uint64_t most);

#endif
