/*
 * Works in place on the caller's 512-byte tables and keeps the mask table and its present flag in
 * step, so that StoreMask leaves the flag set only with a channel above the threshold.
 */
#include "show/channel_tables.h"

#include <algorithm>
#include <cstring>

bool MaskLightsAnyChannel(const uint8_t* levels)
{
    return std::any_of(levels, levels + kChannels,
                       [](uint8_t level) { return level > kMaskThreshold; });
}

bool StorePreheat(const uint8_t* levels, uint8_t* preheat)
{
    if (std::all_of(levels, levels + kChannels, [](uint8_t level) { return level == 255; }))
        return false;
    std::memcpy(preheat, levels, kChannels);
    return true;
}

bool StoreMask(const uint8_t* levels, uint8_t* mask, DeviceSettings& settings)
{
    if (!MaskLightsAnyChannel(levels)) {
        ClearMask(mask, settings);
        return false;
    }
    settings.maskPresent = 1;
    std::memcpy(mask, levels, kChannels);
    return true;
}

void ClearMask(uint8_t* mask, DeviceSettings& settings)
{
    std::memset(mask, 0, kChannels);
    settings.maskPresent = 0;
}

void MarkFineChannels(uint8_t* table)
{
    for (int channel = 1; channel <= kChannels; ++channel) {
        const int offset = static_cast<int8_t>(table[channel - 1]);
        // Without the marker check, a marker on channel 200 would count as offset -128 and mark
        // channel 72.
        if (offset == 0 || offset == kFineChannelMarker)
            continue;
        // A byte of 254 reads as -2, so channel 10 has channel 8 as its partner.
        const int partner = channel + offset;
        if (partner >= 1 && partner <= kChannels)
            table[partner - 1] = static_cast<uint8_t>(kFineChannelMarker);
    }
}
