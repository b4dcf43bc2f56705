#ifndef CORVANE_SHOW_FIXTURE_DEFINITION_H
#define CORVANE_SHOW_FIXTURE_DEFINITION_H

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What a fixture's channel does, as far as the editor acts on it. The names (ChannelKindName)
// are the spelling of every file and listing.
enum class ChannelKind {
    Dimmer,
    Red,
    Green,
    Blue,
    White,
    Amber,
    Uv,
    Cyan,
    Magenta,
    Yellow,
    Lime,
    Pan,
    Tilt,
    ColourWheel,
    Gobo,
    Shutter,
    Speed,
    Effect,
    Maintenance,
    Other,
};

// Every kind in the order above, for tables and listings.
extern const ChannelKind kAllChannelKinds[20];

// "dimmer", "red", ..., "colour-wheel", ..., "other".
const char* ChannelKindName(ChannelKind kind);

// The kind a name spells; false for a name that is none.
bool ChannelKindFromName(std::string_view name, ChannelKind* kind);

// Dimmer and the colour kinds: the channels that make light, which "fixture at a level" sets.
bool IsIntensityKind(ChannelKind kind);

// One value range of a channel and what the fixture does in it.
struct FixtureCapability {
    int min = 0;
    int max = 255;
    std::string text;
};

// One channel of a mode, in the mode's order.
struct FixtureChannel {
    std::string name;
    ChannelKind kind = ChannelKind::Other;
    bool fine = false;  // the low byte of a 16-bit value
    int fineOf = -1;    // a fine channel: the index in its mode of the channel it refines; -1 none
    int head = -1;      // the index of the head it belongs to; -1 for none (or a mode without heads)
    // Shared by every mode that uses the channel: definitions are copied and kept whole.
    std::shared_ptr<const std::vector<FixtureCapability>> capabilities;
};

struct FixtureMode {
    std::string name;
    std::vector<FixtureChannel> channels;
    // Each head's channels as indexes into channels, in the definition's order; empty when the
    // mode names no heads.
    std::vector<std::vector<int>> heads;
};

struct FixtureDefinition {
    std::string maker;
    std::string model;
    std::string type;  // "Moving Head", "Color Changer", "Dimmer", ...
    int panMax = 0;    // the pan and tilt range in degrees; 0 when the definition does not say
    int tiltMax = 0;
    std::vector<FixtureMode> modes;
};

// Links every fine channel of a mode to the coarse channel it refines: the nearest channel of the
// same kind that is not fine, before it in the mode, else the nearest after it; in a mode with
// heads only within the fine channel's own head (a channel outside every head looks among the
// channels outside every head). A fine channel without such a coarse channel keeps fineOf -1, as
// does every channel that is not fine.
void LinkFineChannels(FixtureMode* mode);

#endif
