#ifndef CORVANE_SHOW_CHANNEL_TABLES_H
#define CORVANE_SHOW_CHANNEL_TABLES_H

#include <cstdint>

#include "show/show_model.h"

// A mask needs at least one channel above this level (75 %); 191 itself is 74.9 %.
constexpr uint8_t kMaskThreshold = 191;

// A 16-bit mask table byte holds the signed offset from a channel to its fine channel; this
// value marks a channel that is the fine channel of another one.
constexpr int8_t kFineChannelMarker = -128;

// True when at least one of the 512 levels is above kMaskThreshold: only such levels make a mask.
bool MaskLightsAnyChannel(const uint8_t* levels);

// Copies 512 levels into the preheat table. Refuses (returns false, table unchanged) when every
// level is 255, since such a preheat would light everything.
bool StorePreheat(const uint8_t* levels, uint8_t* preheat);

// Copies 512 levels into the mask table and sets mask present when at least one level is above
// kMaskThreshold. Otherwise clears the mask table and mask present and returns false, so a
// refused store also removes a mask stored earlier.
bool StoreMask(const uint8_t* levels, uint8_t* mask, DeviceSettings& settings);

// Zeroes the mask table and clears mask present.
void ClearMask(uint8_t* mask, DeviceSettings& settings);

// Marks the fine channels of a 16-bit mask table in place: for channel 1 to 512 in this order,
// a byte other than 0 and the marker whose partner (channel + byte) lies within 1..512 sets the
// partner's byte to the marker. A partner marked earlier no longer marks its own partner.
void MarkFineChannels(uint8_t* table);

#endif
