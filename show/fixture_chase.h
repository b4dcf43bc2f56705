#ifndef CORVANE_SHOW_FIXTURE_CHASE_H
#define CORVANE_SHOW_FIXTURE_CHASE_H

#include <string>
#include <vector>

#include "show/chase_pattern.h"
#include "show/rig.h"

// A chase over fixtures of a rig rather than over bare channels.

// The chase items of the fixtures of rig at the indexes given (invalid ones ignored), in that
// order, one item each: its intensity channels as the Fixtures pane chooses them
// (IntensityChannels: its dimmer channels, or without a dimmer its colour channels together);
// for a colour pattern (Rainbow) its first red, green and blue channels, or cyan, magenta and
// yellow, as one colour item, which ColourChaseFixtures then spreads over the fixture. *used gets
// each item's fixture index. A fixture without what the chase needs is named in *leftOut
// ("fixture "Spot 1" is left out: ...") and left out.
void FixtureChaseItems(const Rig& rig, const std::vector<int>& fixtures, bool colour,
                       std::vector<ChaseItem>* items, std::vector<int>* used,
                       std::vector<std::string>* leftOut);

// Gives each fixture of a colour chase built on FixtureChaseItems' items (used, items) the
// colour its item took in each step, by Set Colour's rule (SetFixtureColour): white, amber,
// cyan, magenta, yellow, the dimmer and the fine channels as a colour set by hand has them.
void ColourChaseFixtures(const Rig& rig, const std::vector<int>& used,
                         const std::vector<ChaseItem>& items, StepList* steps);

#endif
