#ifndef CORVANE_SHOW_CHASE_PATTERN_H
#define CORVANE_SHOW_CHASE_PATTERN_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "show/show_model.h"

// The patterns a chase is built from, for n items i = 0 .. n-1 and steps k = 0 .. s-1.
enum class ChasePattern {
    Chase,      // s = n: step k has item k on
    Bounce,     // s = 2n - 2 (n >= 2): items 0 .. n-1, then n-2 .. 1, on in turn
    Build,      // s = n + 1: step k < n has items 0 .. k on, the last step all off
    Alternate,  // s = 2: the even-indexed items on, then the odd ones
    Random,     // s given: ceil(n/2) items on, chosen by a shuffle from the seed
    Wave,       // s given: off + (on - off) * (1 + sin 2 pi (k/s - i/n)) / 2
    Rainbow,    // s given, colour items only: hue 360 * frac(i/n + k/s), value scaled by on
};

// The pattern's name as the tool takes it ("chase", "bounce", ...).
const char* ChasePatternName(ChasePattern pattern);
// The pattern of a name ChasePatternName gives; false for any other text.
bool ChasePatternFromName(const std::string& name, ChasePattern* pattern);

// One thing a chase drives: the channels (0-based, 0..511) that take its level together. A
// colour item holds the red, green and blue channels of one light, in that order, and takes a
// colour in Rainbow (in the other patterns all three take its level). A fixture of the rig
// becomes an item here: its dimmer channel, or its colour channels together.
struct ChaseItem {
    std::vector<int> channels;
    bool colour = false;
};

struct ChaseParameters {
    std::vector<ChaseItem> items;
    ChasePattern pattern = ChasePattern::Chase;
    // The number of steps of Random, Wave and Rainbow, 1..kSlots; 0 takes the number of items.
    // The other patterns have a count of their own and pass it over.
    int steps = 0;
    uint8_t on = 255;
    uint8_t off = 0;
    // The levels of every channel that is not an item's, in every step: the look a chase rides
    // over.
    std::array<uint8_t, kChannels> base{};
    TimeValue fade = 0;
    TimeValue duration = 1000;
    // Random's seed; 0 is taken as 1, as the shuffle's generator never leaves 0.
    uint32_t seed = 1;
};

struct ChaseSteps {
    bool built = false;
    StepList steps;
    std::string error;  // why nothing was built, for the user
};

// The steps of the chase, each with the fade and duration given. Refused (built false, no steps)
// with a message when there are no items, a channel lies outside 0..511, the pattern does not
// suit the items (Bounce needs two, Rainbow colour items), the count is outside 0..kSlots, the
// fade is none, or the chase would have more than kSlots steps.
ChaseSteps BuildChase(const ChaseParameters& parameters);

// The 32-bit xorshift Random draws from: x ^= x << 13, x ^= x >> 17, x ^= x << 5.
uint32_t NextXorshift(uint32_t x);

#endif
