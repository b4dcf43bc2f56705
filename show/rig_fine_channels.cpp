/*
 * Turns the fine links of a rig into signed offsets from coarse to fine channel and merges them
 * into an existing table. FineChannelsFromRig collects the decisions and the pairs too far apart,
 * ApplyFineChannels writes the decisions, and UnwritableFineChannelsText reports the rest.
 */
#include "show/rig_fine_channels.h"

#include <cstdlib>

RigFineChannels FineChannelsFromRig(const Rig& rig)
{
    RigFineChannels fine;
    for (const RigFixture& fixture : rig.fixtures) {
        const int count = static_cast<int>(fixture.channels.size());
        // Marks every patched channel first, linked or not, so that applying the result also
        // clears offsets left over from an earlier patch.
        for (int c = 0; c < count; ++c) {
            const int channel = fixture.address - 1 + c;
            if (channel >= 0 && channel < kChannels)
                fine.decided[static_cast<size_t>(channel)] = true;
        }
        for (int c = 0; c < count; ++c) {
            const RigChannel& refining = fixture.channels[static_cast<size_t>(c)];
            const int coarse = refining.fineOf;
            if (coarse < 0 || coarse >= count || coarse == c)
                continue;
            const int coarseChannel = fixture.address - 1 + coarse;
            // For a fixture at 101 whose channel 1 refines channel 0, coarseChannel is 100 and
            // offset is 1. A fine channel placed before its coarse one gives a negative offset.
            const int offset = c - coarse;
            if (coarseChannel < 0 || coarseChannel >= kChannels ||
                fixture.address - 1 + c >= kChannels)
                continue;
            // This comes before the check for a taken entry, so a pair that is too far apart does
            // not use up the coarse channel's place: a later, nearer fine channel can still get
            // it.
            if (std::abs(offset) > kMaxFineOffset) {
                const RigChannel& coarseChannelOf = fixture.channels[static_cast<size_t>(coarse)];
                fine.unwritable.push_back(
                    fixture.name + ": " + refining.name + " (ch " +
                    std::to_string(fixture.address + c) + ") is " + std::to_string(std::abs(offset)) +
                    " channels from " + coarseChannelOf.name + " (ch " +
                    std::to_string(fixture.address + coarse) + ")");
                continue;
            }
            // A coarse channel has one fine channel in the table: the first that refines it.
            if (fine.offset[static_cast<size_t>(coarseChannel)] != 0)
                continue;
            fine.offset[static_cast<size_t>(coarseChannel)] = offset;
            ++fine.pairs;
        }
    }
    return fine;
}

void ApplyFineChannels(const RigFineChannels& fine, int* offsets)
{
    for (size_t i = 0; i < kChannels; ++i)
        if (fine.decided[i])
            offsets[i] = fine.offset[i];
}

std::string UnwritableFineChannelsText(const RigFineChannels& fine)
{
    if (fine.unwritable.empty())
        return {};
    std::string text = "A fine channel more than " + std::to_string(kMaxFineOffset) +
                       " channels from its coarse channel cannot be written in the table; these "
                       "are left out:";
    for (const std::string& pair : fine.unwritable)
        text += "\n" + pair;
    return text;
}
