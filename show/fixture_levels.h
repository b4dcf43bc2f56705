#ifndef CORVANE_SHOW_FIXTURE_LEVELS_H
#define CORVANE_SHOW_FIXTURE_LEVELS_H

#include <cstdint>
#include <vector>

#include "show/rig.h"

// What the Fixtures pane makes of the rig and the editor's 512 levels: the channels a chosen
// fixture puts into the selection, the fixtures a channel selection touches, and the colour a
// fixture shows.

// The channels (1-based) that "fixture at a level" sets: its dimmer channels, or, without one,
// its colour channels; fine channels are left to their coarse ones. Empty for a fixture with
// neither (a smoke machine, a scanner with a colour wheel only).
std::vector<int> IntensityChannels(const RigFixture& fixture);

// Every channel (1-based) the fixture takes.
std::vector<int> FixtureChannels(const RigFixture& fixture);

// The indexes of the fixtures of rig with at least one channel marked ChannelSelected in flags
// (512 channel flags), in rig order.
std::vector<int> FixturesWithSelectedChannels(const Rig& rig, const uint8_t* flags);

// A colour of 8-bit red, green and blue.
struct Swatch {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Swatch& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const Swatch& other) const { return !(*this == other); }
};

// The light the fixture gives at levels (512 levels): the mix of its red, green, blue, white and
// amber channels, or the filter of its cyan, magenta and yellow ones, scaled by its dimmer; a
// fixture with no colour channel is white scaled by its dimmer (grey), and one with neither is
// black. Of several channels of one kind (heads) the highest level counts.
Swatch FixtureSwatch(const RigFixture& fixture, const uint8_t* levels);

#endif
