#ifndef CORVANE_SHOW_RIG_CELLS_H
#define CORVANE_SHOW_RIG_CELLS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "show/fixture_definition.h"
#include "show/rig.h"

// What the channel cells show of a rig: under a patched channel's number a short label of what
// the channel does, a tint that the channels of one fixture share, and a tooltip naming fixture,
// channel, level and the capability the level falls in.

// The short label of a channel: "R", "G", "B", "W", "A", "UV", "C", "M", "Y", "L" for the
// colours, "Dim", "Pan", "Tilt", "Gobo", "Strb"; for any other kind the first four characters
// of the name (leading blanks skipped, whole UTF-8 characters). A fine channel ends in "·" after
// the first three characters of its coarse label ("Pan·", "Dim·", "R·"), tilt's being "Tlt·".
// The widget cuts it further where its font makes it wider than a cell.
std::string ChannelLabel(ChannelKind kind, bool fine, std::string_view name);

// One DMX channel as the cells show it.
struct RigCell {
    int fixture = -1;  // the index in the rig of the fixture that takes it; -1 unpatched
    int index = -1;    // the channel's index in its fixture
    int tint = 0;      // 0 unpatched, else 1 or 2, alternating from fixture to fixture
    std::string label;

    bool operator==(const RigCell& other) const
    {
        return fixture == other.fixture && index == other.index && tint == other.tint &&
               label == other.label;
    }
    bool operator!=(const RigCell& other) const { return !(*this == other); }
};

// The 512 cells of a valid rig, channel 1 first. Tints alternate in the order of addresses, so
// that neighbouring fixtures differ whatever order they were patched in.
std::vector<RigCell> RigCells(const Rig& rig);

// The capabilities the definition gives the channel at index of fixture: those of the mode of
// the fixture's mode name, when that mode has a channel of the same name at index (another
// version of the library may differ). Null when it has not or definition is null.
const std::vector<FixtureCapability>* ChannelCapabilities(const FixtureDefinition* definition,
                                                          const RigFixture& fixture, int index);

// The text of the capability whose range holds level; empty for none.
std::string CapabilityText(const std::vector<FixtureCapability>* capabilities, uint8_t level);

// "Spot 2 · Gobo wheel · ch 41 · 128 (50 %) · Gobo 3": the fixture, the channel's name, the DMX
// channel (1-based), the level with its percent, and the capability when there is one.
std::string CellToolTip(const RigFixture& fixture, int index, int channel, uint8_t level,
                        const std::string& capability);

#endif
