/*
 * Converts times between milliseconds, display text and 16-bit image words. TimeText and
 * TimeToWord sort out special values before they divide, though TimeToWord lets kNoTime run into
 * its cap. Fractions are dropped, not rounded.
 */
#include "show/time_value.h"

#include <cstdio>
#include <limits>

namespace {

// printf-style formatting into a std::string; every format used here fits the buffer.
template <typename... Args>
std::string Formatted(const char* format, Args... args)
{
    char text[32];
    const int length = std::snprintf(text, sizeof text, format, args...);
    return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

}  // namespace

std::string TimeText(TimeValue value)
{
    switch (value) {
    case 0: return "0s";
    case kNoTime: return "-";
    case kTimeStop: return "STOP";
    case kTimeOff: return "OFF";
    default: break;
    }
    // Any other negative value is shown as the large unsigned number it also is in the image.
    const uint32_t v = static_cast<uint32_t>(value);
    constexpr uint32_t second = kMsPerSecond, minute = kMsPerMinute, hour = kMsPerHour;
    // 2590 shows as "2.5s", while 3723000 falls through to "1h02:03".
    if (v < minute)
        return Formatted("%u.%1us", v / second, (v % second) / 100);
    if (v < hour)
        return Formatted("%u:%02u", v / minute, (v % minute) / second);
    return Formatted("%uh%02u:%02u", v / hour, (v % hour) / minute, (v % minute) / second);
}

std::string TimeFieldText(TimeValue value)
{
    const std::string text = TimeText(value);
    // 61500 gives 5 here and "1:01.5" in the end; below a minute TimeText has already written the
    // tenths.
    const TimeValue tenths = value % kMsPerSecond / 100;
    if (value < kMsPerMinute || tenths == 0)
        return text;
    return text + Formatted(".%d", tenths);
}

std::string ElapsedTimeText(uint64_t ms)
{
    constexpr uint64_t kLongest = static_cast<uint64_t>(std::numeric_limits<TimeValue>::max());
    return TimeText(static_cast<TimeValue>(ms > kLongest ? kLongest : ms));
}

TimeValue WordToTime(uint16_t word)
{
    if (word <= kLongestTimeWord)
        return static_cast<TimeValue>(word) * kMsPerTimeWord;
    // 0xFFFF, 0xFFFE and 0xFFFD become -1, -2 and -3.
    return static_cast<TimeValue>(word) - 0x10000;
}

uint16_t TimeToWord(TimeValue value)
{
    if (value == kTimeStop)
        return 0xFFFE;
    if (value == kTimeOff)
        return 0xFFFD;
    // Negative values wrap to large counts: kNoTime gives 42949672 and ends at the cap.
    const uint32_t units = static_cast<uint32_t>(value) / kMsPerTimeWord;
    // This has to come before the cap, which would turn it into kLongestTimeWord.
    if (units == 0xFFFE)
        return 0xFFFE;
    if (units > kLongestTimeWord)
        return kLongestTimeWord;
    return static_cast<uint16_t>(units);
}
