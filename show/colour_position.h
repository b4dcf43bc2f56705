#ifndef CORVANE_SHOW_COLOUR_POSITION_H
#define CORVANE_SHOW_COLOUR_POSITION_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "show/rig.h"

// Setting fixtures as fixtures: a colour or a pan/tilt position turned into the levels of their
// channels, over a plain array of 512 levels (channel 1 at index 0), as an editor change.

struct FixtureColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// What a fixture command did: how many fixtures took the levels, and a message naming the
// fixtures left out (empty when none was).
struct FixtureLevelsResult {
    int fixturesSet = 0;
    std::vector<std::string> leftOut;
    std::string message;
};

// Gives the fixtures of rig at the indexes (invalid ones ignored) the colour, on every head
// alike (the rig keeps each channel's kind, so every channel of a kind takes the same level):
// red, green and blue channels take the colour; in a fixture with a white channel white takes
// min(R, G, B) and red, green and blue the rest; amber goes to 0; cyan, magenta and yellow take
// 255 - R, 255 - G, 255 - B; UV and lime stay; a dimmer at 0 goes to full. A fine channel takes
// its coarse channel's level, making the 16-bit value the same colour. A fixture without red,
// green, blue, cyan, magenta or yellow channels (only a colour wheel, or no colour at all) is
// left out and named.
FixtureLevelsResult SetFixtureColour(const Rig& rig, const std::vector<int>& fixtures,
                                     FixtureColour colour, uint8_t* levels);

// The colour the first of the fixtures that mixes colour shows in levels (the inverse of
// SetFixtureColour: white added back, cyan, magenta and yellow turned round); false when none
// does.
bool FixtureColourOf(const Rig& rig, const std::vector<int>& fixtures, const uint8_t* levels,
                     FixtureColour* colour);

// The levels of a pan or tilt position of percent (0..100, two decimals; limited to that
// range): with a fine channel v = round(percent / 100 * 65535), coarse v >> 8 and fine v & 255;
// without one only the coarse level, round(percent / 100 * 255).
struct PositionLevels {
    uint8_t coarse = 0;
    uint8_t fine = 0;
};
PositionLevels PositionLevelsOf(double percent, bool withFine);

// A percent as the position fields show it, with two decimals ("33.33", "100.00").
std::string PercentText(double percent);
// A percent typed into a position field: digits with at most two decimals after a point,
// blanks around them allowed, 0..100; nothing for anything else.
std::optional<double> ParsePercent(std::string_view text);

// Gives the fixtures of rig at the indexes the pan and tilt position in percent on every pan and
// tilt channel (each head alike); a fixture without pan or tilt channels is left out and named.
FixtureLevelsResult SetFixturePosition(const Rig& rig, const std::vector<int>& fixtures,
                                       double pan, double tilt, uint8_t* levels);

// The pan and tilt position in percent that the first of the fixtures with a pan or tilt
// channel has in levels (a missing one reads 50); false when none has either.
bool FixturePositionOf(const Rig& rig, const std::vector<int>& fixtures, const uint8_t* levels,
                       double* pan, double* tilt);

#endif
