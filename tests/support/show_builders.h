#ifndef CORVANE_TESTS_SUPPORT_SHOW_BUILDERS_H
#define CORVANE_TESTS_SUPPORT_SHOW_BUILDERS_H

#include <cstdint>
#include <vector>

#include "show/show_model.h"

namespace testsupport {

// 512 levels at value, except channels first..last (1-based, both included) at level.
inline std::vector<uint8_t> FilledLevels(uint8_t value, int first = 0, int last = -1,
                                         uint8_t level = 0)
{
    std::vector<uint8_t> levels(kChannels, value);
    for (int c = first; c >= 1 && c <= last; ++c)
        levels[c - 1] = level;
    return levels;
}

// True when the count bytes from bytes all equal value.
inline bool AllBytes(const uint8_t* bytes, int count, uint8_t value)
{
    for (int i = 0; i < count; ++i)
        if (bytes[i] != value)
            return false;
    return true;
}

}  // namespace testsupport

// Field by field, so the padding between the option bytes and the tables never counts.
inline bool operator==(const DeviceSettings& a, const DeviceSettings& b)
{
    for (int i = 0; i < kOptionBytes; ++i)
        if (OptionByte(a, i) != OptionByte(b, i))
            return false;
    for (int i = 0; i < kTableEntries; ++i)
        if (a.groups[i] != b.groups[i] || a.switchDelays[i] != b.switchDelays[i])
            return false;
    return a.switchModes == b.switchModes;
}

inline bool operator!=(const DeviceSettings& a, const DeviceSettings& b)
{
    return !(a == b);
}

#endif
