// Reads any bytes as a typed time and aborts when the result is not one a typed time can have,
// when a text without a digit reads as a time, when the display text of an ordinary result does
// not read back as that time as shown (tenths are shown below one minute only), or when the text
// of the time in a field does not read back as the time itself.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "show/time_value.h"

namespace {

// Below 60 hours: no field goes above 59 and hours are typed only once before minutes.
constexpr TimeValue kLongestTypedTime = 60 * kMsPerHour;

void Expect(bool holds, const char* what, const std::string& text, TimeValue value)
{
    if (holds)
        return;
    std::fprintf(stderr, "parse_time_fuzzer: %s: \"%s\" reads as %d\n", what, text.c_str(),
                 value);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const TimeValue value = ParseTimeText(text);

    if (value == kTimeStop || value == kTimeOff) {
        Expect(text == TimeText(value), "special value from other text", text, value);
        return 0;
    }
    if (value == kNoTime)
        return 0;
    Expect(value >= 0 && value < kLongestTypedTime && value % 100 == 0, "time out of reach", text,
           value);
    Expect(text.empty() || text.find_first_of("0123456789") != std::string::npos,
           "time without a digit", text, value);
    const std::string field = TimeFieldText(value);
    Expect(ParseTimeText(field) == value, "field text read back differently", field,
           ParseTimeText(field));

    const TimeValue shown = value < kMsPerMinute ? value : value / kMsPerSecond * kMsPerSecond;
    const std::string written = TimeText(value);
    Expect(ParseTimeText(written) == shown, "display text read back differently", written,
           ParseTimeText(written));
    return 0;
}
