#ifndef CORVANE_SHOW_RIG_FINE_CHANNELS_H
#define CORVANE_SHOW_RIG_FINE_CHANNELS_H

#include <array>
#include <string>
#include <vector>

#include "show/rig.h"
#include "show/show_model.h"

// The 16-bit mask table as the rig describes it. Every channel the rig patches is decided: a
// coarse channel with a linked fine channel gets the offset to it (fine address - coarse
// address), every other patched channel 0, so that writing the table and marking its fine
// channels (MarkFineChannels) gives the rig's pairs. Channels the rig does not patch are left to
// the caller. An offset beyond +-127 cannot be written in the table: its coarse channel gets 0
// and the pair is named in unwritable.
struct RigFineChannels {
    std::array<bool, kChannels> decided{};  // by channel index 0..511
    std::array<int, kChannels> offset{};    // for a decided channel: its offset, or 0
    int pairs = 0;                          // the pairs written
    std::vector<std::string> unwritable;    // "Big 1: Dimmer fine (ch 300) is 200 channels ..."
};

RigFineChannels FineChannelsFromRig(const Rig& rig);

// The largest offset the table holds either way.
constexpr int kMaxFineOffset = 127;

// Puts the rig's decision into a table of signed offsets (the 16-bit mask table's values before
// the fine channels are marked); the channels it does not decide keep their values.
void ApplyFineChannels(const RigFineChannels& fine, int* offsets);

// The message that names the pairs that could not be written; empty when there are none.
std::string UnwritableFineChannelsText(const RigFineChannels& fine);

#endif
