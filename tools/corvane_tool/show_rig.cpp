/*
 * Loads the rig that belongs to a show file and puts rigs into words: a listing, the name of one
 * channel, and the differences between two rigs. Range and Description build the parts these lines
 * have in common. Apart from ReadRigBeside, the functions work on the rigs handed to them.
 */
#include "show_rig.h"

#include "files/rig_json.h"

ShowRig ReadRigBeside(const std::string& showPath)
{
    ShowRig found;
    found.path = RigFilePath(showPath);
    switch (ReadRigFile(found.path, &found.rig, &found.problem)) {
    case RigFileRead::Missing: found.state = ShowRig::State::None; break;
    case RigFileRead::Read: found.state = ShowRig::State::Read; break;
    case RigFileRead::Refused: found.state = ShowRig::State::Refused; break;
    }
    return found;
}

namespace {

std::string Range(const RigFixture& fixture)
{
    return std::to_string(fixture.address) + "-" + std::to_string(fixture.LastAddress());
}

// "10-14 Maker Model, Mode"
std::string Description(const RigFixture& fixture)
{
    return Range(fixture) + " " + fixture.maker + " " + fixture.model + ", " + fixture.mode;
}

}  // namespace

std::string RigListing(const Rig& rig)
{
    std::string out;
    for (const RigFixture& fixture : rig.fixtures)
        out += Range(fixture) + "\t" + fixture.name + "\t" + fixture.maker + " " + fixture.model +
               "\t" + fixture.mode + "\n";
    return out;
}

std::string ChannelName(const Rig& rig, int channel)
{
    // A negative index means that no fixture covers the channel. Otherwise the distance from the
    // fixture's address is the place in its channel list: channel 37 with address 33 is
    // channels[4].
    const int index = FixtureAtChannel(rig, channel);
    if (index < 0)
        return {};
    const RigFixture& fixture = rig.fixtures[static_cast<size_t>(index)];
    return fixture.name + " " +
           fixture.channels[static_cast<size_t>(channel - fixture.address)].name;
}

std::vector<std::string> RigDifferences(const Rig& a, const Rig& b)
{
    std::vector<std::string> lines;
    for (const RigFixture& before : a.fixtures) {
        const int found = FindFixture(b, before.name);
        const std::string head = "rig: fixture \"" + before.name + "\"";
        if (found < 0) {
            lines.push_back(head + " removed: " + Description(before));
            continue;
        }
        const RigFixture& after = b.fixtures[static_cast<size_t>(found)];
        if (after == before)
            continue;
        std::string line = head + ": " + Description(before) + " → " + Description(after);
        // Description leaves out the channel list, so two unequal fixtures can read the same;
        // without the note the line would show no change.
        if (Description(before) == Description(after))
            line += " (other channels)";
        lines.push_back(line);
    }
    // Fixtures match by name, so a renamed one appears as removed above and as added here.
    for (const RigFixture& after : b.fixtures)
        if (FindFixture(a, after.name) < 0)
            lines.push_back("rig: fixture \"" + after.name + "\" added: " + Description(after));
    return lines;
}
