#ifndef CORVANE_SHOW_RIG_H
#define CORVANE_SHOW_RIG_H

#include <string>
#include <vector>

#include "show/fixture_definition.h"

// The DMX channels a rig can patch: one universe.
constexpr int kRigChannels = 512;

// One channel of a patched fixture, copied from its definition's mode so that a rig reads the
// same without the fixture library or with another version of it.
struct RigChannel {
    std::string name;
    ChannelKind kind = ChannelKind::Other;
    int fineOf = -1;  // the index in the same fixture of the channel this one refines; -1 none

    bool operator==(const RigChannel& other) const
    {
        return name == other.name && kind == other.kind && fineOf == other.fineOf;
    }
    bool operator!=(const RigChannel& other) const { return !(*this == other); }
};

// A fixture patched at a start address: it takes the channels address .. address + size - 1.
struct RigFixture {
    std::string name;  // unique in its rig
    std::string maker;
    std::string model;
    std::string mode;
    int address = 1;  // 1..512
    std::vector<RigChannel> channels;

    // The last channel it takes.
    int LastAddress() const { return address + static_cast<int>(channels.size()) - 1; }
    bool operator==(const RigFixture& other) const
    {
        return name == other.name && maker == other.maker && model == other.model &&
               mode == other.mode && address == other.address && channels == other.channels;
    }
    bool operator!=(const RigFixture& other) const { return !(*this == other); }
};

// The patched fixtures in their order. A valid rig (RigProblem empty) has fixtures of 1..512
// channels with unique, non-empty names, each within 1..512, none sharing a channel, and every
// fine link pointing at another channel of its own fixture.
struct Rig {
    std::vector<RigFixture> fixtures;

    bool empty() const { return fixtures.empty(); }
    bool operator==(const Rig& other) const { return fixtures == other.fixtures; }
    bool operator!=(const Rig& other) const { return !(*this == other); }
};

// The channels of mode as a rig keeps them: name, kind and fine link.
std::vector<RigChannel> RigChannelsOf(const FixtureMode& mode);

// A fixture of mode patched as name at address, its channels and fine links copied in.
RigFixture PatchedFixture(const std::string& name, const FixtureDefinition& definition,
                          const FixtureMode& mode, int address);

// Why fixture cannot stand in rig (ignoring the fixture at index skip, the one it would
// replace; -1 for none): an empty name, no channels, more than 512, an address outside 1..512,
// a channel past 512, a fine link that points nowhere, a name already taken, or a channel of
// another fixture, named. Empty when it can.
std::string RigFixtureProblem(const Rig& rig, const RigFixture& fixture, int skip = -1);

// The first fault of rig in its order, led by the fixture's place ("fixtures[2]: ..."); empty
// for a valid rig.
std::string RigProblem(const Rig& rig);

// The index of the fixture named name; -1 for none.
int FindFixture(const Rig& rig, const std::string& name);

// The index of the fixture that takes channel (1..512); -1 for an unpatched channel.
int FixtureAtChannel(const Rig& rig, int channel);

// The lowest address from which count channels are all unpatched and within 512; 0 for none.
int FirstFreeAddress(const Rig& rig, int count);

#endif
