#include "show/time_value.h"

#include <cstdio>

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
    if (v < 60000)
        return Formatted("%u.%1us", v / 1000, (v % 1000) / 100);
    if (v < 3600000)
        return Formatted("%u:%02u", v / 60000, (v % 60000) / 1000);
    return Formatted("%uh%02u:%02u", v / 3600000, (v % 3600000) / 60000, (v % 60000) / 1000);
}

TimeValue WordToTime(uint16_t word)
{
    if (word <= 0xFFFC)
        return static_cast<TimeValue>(word) * 100;
    return static_cast<TimeValue>(word) - 0x10000;
}

uint16_t TimeToWord(TimeValue value)
{
    if (value == kTimeStop)
        return 0xFFFE;
    if (value == kTimeOff)
        return 0xFFFD;
    const uint32_t units = static_cast<uint32_t>(value) / 100;
    if (units == 0xFFFE)
        return 0xFFFE;
    if (units > 0xFFFC)
        return 0xFFFC;
    return static_cast<uint16_t>(units);
}
