#include "show/fixture_chase.h"

#include <algorithm>

#include "show/colour_position.h"
#include "show/fixture_levels.h"

namespace {

// The channels (0-based DMX channels) of fixture of the kinds, coarse ones only.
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

// The first red, green and blue channels of fixture, or else its first cyan, magenta and
// yellow ones; empty when it has neither three.
std::vector<int> ColourItemChannels(const RigFixture& fixture)
{
    for (const auto& kinds :
         {std::initializer_list<ChannelKind>{ChannelKind::Red, ChannelKind::Green,
                                             ChannelKind::Blue},
          std::initializer_list<ChannelKind>{ChannelKind::Cyan, ChannelKind::Magenta,
                                             ChannelKind::Yellow}}) {
        std::vector<int> channels;
        for (const ChannelKind kind : kinds) {
            const std::vector<int> ofKind = ChannelsOf(fixture, {kind});
            if (!ofKind.empty())
                channels.push_back(ofKind.front());
        }
        if (channels.size() == 3)
            return channels;
    }
    return {};
}

}  // namespace

void FixtureChaseItems(const Rig& rig, const std::vector<int>& fixtures, bool colour,
                       std::vector<ChaseItem>* items, std::vector<int>* used,
                       std::vector<std::string>* leftOut)
{
    for (const int index : fixtures) {
        if (index < 0 || index >= static_cast<int>(rig.fixtures.size()))
            continue;
        const RigFixture& fixture = rig.fixtures[static_cast<size_t>(index)];
        ChaseItem item;
        if (colour) {
            item = {ColourItemChannels(fixture), true};
        } else {
            // What "fixture at a level" sets in the editor, as a chase item.
            for (const int channel : IntensityChannels(fixture))
                item.channels.push_back(channel - 1);
        }
        if (item.channels.empty()) {
            leftOut->push_back("fixture \"" + fixture.name + "\" is left out: it has " +
                               (colour ? "no red, green and blue or cyan, magenta and yellow "
                                         "channels for a rainbow"
                                       : "no dimmer or colour channels"));
            continue;
        }
        items->push_back(std::move(item));
        used->push_back(index);
    }
}

void ColourChaseFixtures(const Rig& rig, const std::vector<int>& used,
                         const std::vector<ChaseItem>& items, StepList* steps)
{
    for (CueStep& step : *steps) {
        for (size_t i = 0; i < used.size() && i < items.size(); ++i) {
            const std::vector<int>& item = items[i].channels;
            if (item.size() != 3)
                continue;
            // The chase wrote the item's colour as red, green and blue into its three channels.
            const FixtureColour colour{step.levels[item[0]], step.levels[item[1]],
                                       step.levels[item[2]]};
            SetFixtureColour(rig, {used[i]}, colour, step.levels);
        }
    }
}
