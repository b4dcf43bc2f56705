/*
 * Builds rig fixtures from a definition's mode, words the first fault of a fixture or a whole rig,
 * and finds fixtures and free channels by scanning the rig. An empty problem text means that no
 * fault was found. OwnProblem looks at a fixture alone and has to pass before it is compared with
 * others, since those comparisons rely on its channel range being valid. The lookups return an
 * index, or -1 for none, while FirstFreeAddress returns 0 for none because addresses start at 1.
 */
#include "show/rig.h"

#include <algorithm>
#include <set>

namespace {

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string RangeText(const RigFixture& fixture)
{
    return std::to_string(fixture.address) + "-" + std::to_string(fixture.LastAddress());
}

// The faults a fixture has on its own, without the rest of its rig.
std::string OwnProblem(const RigFixture& fixture)
{
    if (fixture.name.empty())
        return "the fixture has no name";
    const std::string who = "fixture " + Quoted(fixture.name);
    if (fixture.channels.empty())
        return who + " has no channels";
    // This bound comes before the arithmetic on channels, so the cast of the size to int further
    // down cannot overflow.
    if (fixture.channels.size() > static_cast<size_t>(kRigChannels))
        return who + " has " + std::to_string(fixture.channels.size()) +
               " channels, more than the " + std::to_string(kRigChannels) + " of a universe";
    if (fixture.address < 1 || fixture.address > kRigChannels)
        return who + ": address " + std::to_string(fixture.address) + " is outside 1.." +
               std::to_string(kRigChannels);
    if (fixture.LastAddress() > kRigChannels)
        return who + " at " + std::to_string(fixture.address) + " with " +
               std::to_string(fixture.channels.size()) + " channels passes channel " +
               std::to_string(kRigChannels);
    const int count = static_cast<int>(fixture.channels.size());
    for (int c = 0; c < count; ++c) {
        const RigChannel& channel = fixture.channels[static_cast<size_t>(c)];
        // -1 marks a channel that refines no other. Any other value is a zero-based index into the
        // same fixture, while the message counts from 1: fineOf 4 in a fixture of 4 channels is
        // reported as channel 5.
        if (channel.fineOf == -1)
            continue;
        if (channel.fineOf < 0 || channel.fineOf >= count || channel.fineOf == c)
            return who + ": channel " + std::to_string(c + 1) + " (" + channel.name +
                   ") refines channel " + std::to_string(channel.fineOf + 1) +
                   ", which is not another of its " + std::to_string(count) + " channels";
    }
    return {};
}

}  // namespace

std::vector<RigChannel> RigChannelsOf(const FixtureMode& mode)
{
    std::vector<RigChannel> channels;
    channels.reserve(mode.channels.size());
    // fineOf is a position in this list, so the channels must be copied in order with none left
    // out.
    for (const FixtureChannel& channel : mode.channels)
        channels.push_back({channel.name, channel.kind, channel.fineOf});
    return channels;
}

// The address is taken as given; RigFixtureProblem is what tells whether the fixture fits a rig.
RigFixture PatchedFixture(const std::string& name, const FixtureDefinition& definition,
                          const FixtureMode& mode, int address)
{
    RigFixture fixture;
    fixture.name = name;
    fixture.maker = definition.maker;
    fixture.model = definition.model;
    fixture.mode = mode.name;
    fixture.address = address;
    fixture.channels = RigChannelsOf(mode);
    return fixture;
}

// skip is the index of a fixture to leave out, so that a changed copy can be checked against the
// rest of its rig without clashing with its own entry. An index outside the rig, such as -1,
// leaves none out.
std::string RigFixtureProblem(const Rig& rig, const RigFixture& fixture, int skip)
{
    std::string problem = OwnProblem(fixture);
    if (!problem.empty())
        return problem;
    for (size_t i = 0; i < rig.fixtures.size(); ++i) {
        if (static_cast<int>(i) == skip)
            continue;
        const RigFixture& other = rig.fixtures[i];
        if (other.name == fixture.name)
            return "the name " + Quoted(fixture.name) + " is taken by the fixture at " +
                   RangeText(other);
        // Both ends are inclusive: 1-4 and 4-7 overlap at channel 4, 1-4 and 5-8 do not.
        if (fixture.address <= other.LastAddress() && other.address <= fixture.LastAddress())
            return "fixture " + Quoted(fixture.name) + " (" + RangeText(fixture) +
                   ") overlaps fixture " + Quoted(other.name) + " (" + RangeText(other) + ")";
    }
    return {};
}

std::string RigProblem(const Rig& rig)
{
    // Each fixture against those before it, so the fault named is the first in the rig's order.
    // The channels taken so far make the overlap check linear; its message comes from
    // RigFixtureProblem, which then finds the fixture taking the channel.
    std::set<std::string> names;
    // Indexed directly by channel 1..kRigChannels, so element 0 goes unused; -1 means the channel
    // is still free.
    int owner[kRigChannels + 1];
    for (int& c : owner)
        c = -1;
    for (size_t i = 0; i < rig.fixtures.size(); ++i) {
        const RigFixture& fixture = rig.fixtures[i];
        const std::string where = "fixtures[" + std::to_string(i) + "]: ";
        std::string problem = OwnProblem(fixture);
        // Only a fixture without a fault of its own may index owner, because OwnProblem has then
        // confirmed that its channels lie within the array.
        if (problem.empty()) {
            bool clash = !names.insert(fixture.name).second;
            for (int c = fixture.address; !clash && c <= fixture.LastAddress(); ++c)
                clash = owner[c] >= 0;
            if (clash) {
                // The copy holds only the fixtures before this one, so it is not compared with
                // itself. It is made at most once per call, as a clash always yields a problem and
                // returns.
                Rig before;
                before.fixtures.assign(rig.fixtures.begin(),
                                       rig.fixtures.begin() + static_cast<long>(i));
                problem = RigFixtureProblem(before, fixture);
            }
        }
        if (!problem.empty())
            return where + problem;
        for (int c = fixture.address; c <= fixture.LastAddress(); ++c)
            owner[c] = static_cast<int>(i);
    }
    return {};
}

int FindFixture(const Rig& rig, const std::string& name)
{
    for (size_t i = 0; i < rig.fixtures.size(); ++i)
        if (rig.fixtures[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int FixtureAtChannel(const Rig& rig, int channel)
{
    for (size_t i = 0; i < rig.fixtures.size(); ++i)
        if (rig.fixtures[i].address <= channel && channel <= rig.fixtures[i].LastAddress())
            return static_cast<int>(i);
    return -1;
}

int FirstFreeAddress(const Rig& rig, int count)
{
    if (count < 1 || count > kRigChannels)
        return 0;
    bool taken[kRigChannels + 2] = {};
    // The rig may not have been checked, so the range is clamped to keep the writes inside taken.
    for (const RigFixture& fixture : rig.fixtures)
        for (int c = std::max(fixture.address, 1); c <= std::min(fixture.LastAddress(), kRigChannels);
             ++c)
            taken[c] = true;
    int run = 0;
    for (int c = 1; c <= kRigChannels; ++c) {
        // run counts the free channels ending at c. With 1-4 taken and count 3 it reaches 3 at
        // channel 7, which gives address 7 - 3 + 1 = 5.
        run = taken[c] ? 0 : run + 1;
        if (run == count)
            return c - count + 1;
    }
    return 0;
}
