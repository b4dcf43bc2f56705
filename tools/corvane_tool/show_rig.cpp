#include "show_rig.h"

#include <algorithm>

#include "files/rig_json.h"
#include "show/fixture_levels.h"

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
        if (Description(before) == Description(after))
            line += " (other channels)";
        lines.push_back(line);
    }
    for (const RigFixture& after : b.fixtures)
        if (FindFixture(a, after.name) < 0)
            lines.push_back("rig: fixture \"" + after.name + "\" added: " + Description(after));
    return lines;
}

namespace {

// The channels (0-based DMX channels) of fixture of kind, coarse ones only.
std::vector<int> ChannelsOf(const RigFixture& fixture, std::initializer_list<ChannelKind> kinds)
{
    std::vector<int> channels;
    for (size_t c = 0; c < fixture.channels.size(); ++c) {
        const RigChannel& channel = fixture.channels[c];
        if (channel.fineOf < 0 &&
            std::find(kinds.begin(), kinds.end(), channel.kind) != kinds.end())
            channels.push_back(fixture.address - 1 + static_cast<int>(c));
    }
    return channels;
}

}  // namespace

bool FixtureChaseItems(const Rig& rig, const std::vector<std::string>& names, bool colour,
                       std::vector<ChaseItem>* items, std::vector<int>* fixtures,
                       std::vector<std::string>* leftOut, std::string* error)
{
    for (const std::string& name : names) {
        const int index = FindFixture(rig, name);
        if (index < 0) {
            *error = "the rig has no fixture \"" + name + "\"";
            return false;
        }
        const RigFixture& fixture = rig.fixtures[static_cast<size_t>(index)];
        ChaseItem item;
        if (colour) {
            std::vector<int> rgb;
            for (const auto& kinds : {std::vector<ChannelKind>{ChannelKind::Red, ChannelKind::Green,
                                                               ChannelKind::Blue},
                                      std::vector<ChannelKind>{ChannelKind::Cyan,
                                                               ChannelKind::Magenta,
                                                               ChannelKind::Yellow}}) {
                rgb.clear();
                for (const ChannelKind kind : kinds) {
                    const std::vector<int> channels = ChannelsOf(fixture, {kind});
                    if (!channels.empty())
                        rgb.push_back(channels.front());
                }
                if (rgb.size() == 3)
                    break;
            }
            if (rgb.size() == 3)
                item = {rgb, true};
        } else {
            // What "fixture at a level" sets in the editor, as a chase item.
            for (const int channel : IntensityChannels(fixture))
                item.channels.push_back(channel - 1);
        }
        if (item.channels.empty()) {
            leftOut->push_back("fixture \"" + name + "\" is left out: it has " +
                               (colour ? "no red, green and blue or cyan, magenta and yellow "
                                         "channels for a rainbow"
                                       : "no dimmer or colour channels"));
            continue;
        }
        items->push_back(std::move(item));
        fixtures->push_back(index);
    }
    return true;
}

void ColourFixtures(const Rig& rig, const std::vector<int>& fixtures,
                    const std::vector<ChaseItem>& items, StepList* steps)
{
    for (CueStep& step : *steps) {
        for (size_t i = 0; i < fixtures.size() && i < items.size(); ++i) {
            const RigFixture& fixture = rig.fixtures[static_cast<size_t>(fixtures[i])];
            const std::vector<int>& item = items[i].channels;
            const int red = step.levels[item[0]];
            const int green = step.levels[item[1]];
            const int blue = step.levels[item[2]];
            const bool white = !ChannelsOf(fixture, {ChannelKind::White}).empty();
            const int w = white ? std::min({red, green, blue}) : 0;
            for (size_t c = 0; c < fixture.channels.size(); ++c) {
                const RigChannel& channel = fixture.channels[c];
                if (channel.fineOf >= 0)
                    continue;
                uint8_t& level = step.levels[fixture.address - 1 + static_cast<int>(c)];
                switch (channel.kind) {
                case ChannelKind::Red: level = static_cast<uint8_t>(red - w); break;
                case ChannelKind::Green: level = static_cast<uint8_t>(green - w); break;
                case ChannelKind::Blue: level = static_cast<uint8_t>(blue - w); break;
                case ChannelKind::White: level = static_cast<uint8_t>(w); break;
                case ChannelKind::Amber: level = 0; break;
                case ChannelKind::Cyan: level = static_cast<uint8_t>(255 - red); break;
                case ChannelKind::Magenta: level = static_cast<uint8_t>(255 - green); break;
                case ChannelKind::Yellow: level = static_cast<uint8_t>(255 - blue); break;
                case ChannelKind::Dimmer:
                    if (level == 0)
                        level = 255;
                    break;
                default: break;
                }
            }
            // A fine channel of a colour or the dimmer follows its coarse channel.
            for (size_t c = 0; c < fixture.channels.size(); ++c) {
                const RigChannel& channel = fixture.channels[c];
                if (channel.fineOf < 0 || !IsIntensityKind(channel.kind))
                    continue;
                step.levels[fixture.address - 1 + static_cast<int>(c)] =
                    step.levels[fixture.address - 1 + channel.fineOf];
            }
        }
    }
}
