#ifndef CORVANE_TESTS_SUPPORT_SHOW_BUILDERS_H
#define CORVANE_TESTS_SUPPORT_SHOW_BUILDERS_H

#include <cstdint>
#include <memory>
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

// A show in its empty state, as New leaves it.
inline std::unique_ptr<ShowData> EmptyShow()
{
    return NewEmptyShow();
}

// Memory 1 of two steps to change: step 1 (2 s fade, 5 s) with channels 1..30 at 50, step 2
// dark (no fade, STOP).
inline std::unique_ptr<ShowData> TwoStepShow()
{
    auto show = EmptyShow();
    const std::vector<uint8_t> lit = FilledLevels(0, 1, 30, 50);
    show->memories[0].SetStep(0, 2000, 5000, lit.data());
    const std::vector<uint8_t> dark = FilledLevels(0);
    show->memories[0].SetStep(1, 0, kTimeStop, dark.data());
    return show;
}

}  // namespace testsupport

inline bool operator==(const DeviceSettings& a, const DeviceSettings& b)
{
    return SameSettings(a, b);
}

inline bool operator!=(const DeviceSettings& a, const DeviceSettings& b)
{
    return !(a == b);
}

#endif
