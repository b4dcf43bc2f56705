#ifndef CORVANE_TOOLS_SHOW_RIG_H
#define CORVANE_TOOLS_SHOW_RIG_H

#include <string>
#include <vector>

#include "show/rig.h"

// The rig of a show as the tool found it: beside a show file as its rig file, or inside a JSON
// show as its "rig".
struct ShowRig {
    enum class State {
        None,     // no rig file beside the show file, no "rig" in the JSON show
        Read,     // rig holds it (empty for an empty rig)
        Refused,  // the rig file is there but is no rig: problem says why
    };
    State state = State::None;
    Rig rig;
    std::string path;     // the rig file, or the JSON show
    std::string problem;  // Refused: why
};

// The rig file beside the show file at showPath.
ShowRig ReadRigBeside(const std::string& showPath);

// The rig's listing, one line per fixture: "first-last<TAB>name<TAB>maker model<TAB>mode".
std::string RigListing(const Rig& rig);

// What channel (1..512) is in rig: "Spot 2 Pan" (the fixture's name and the channel's);
// empty for an unpatched channel.
std::string ChannelName(const Rig& rig, int channel);

// The differences between rig a and rig b, fixtures matched by name, one line each:
// "rig: fixture "Par 1" added: 10-14 Maker Model, Mode", "... removed: ...",
// "rig: fixture "Par 1": 10-14 Maker Model, Mode → 20-24 Maker Model, Mode" (channels that
// differ are told as "other channels"). Empty when the rigs are equal.
std::vector<std::string> RigDifferences(const Rig& a, const Rig& b);

#endif
