/*
 * Maps between a rig's fixtures and the flat array of 512 channels, and works out the colour a
 * fixture shows. A fixture's channel at index c sits at its address plus c, counted from 1, so its
 * level or flag is found one place lower in the arrays. Channels linked to a coarse one are passed
 * over where levels are chosen or mixed, but still count as channels the fixture occupies.
 */
#include "show/fixture_levels.h"

#include <algorithm>

#include "show/show_model.h"

namespace {

// Uv and lime count as colours here, although FixtureSwatch does not mix them.
bool IsColourKind(ChannelKind kind)
{
    return IsIntensityKind(kind) && kind != ChannelKind::Dimmer;
}

}  // namespace

std::vector<int> IntensityChannels(const RigFixture& fixture)
{
    std::vector<int> dimmers;
    std::vector<int> colours;
    for (size_t c = 0; c < fixture.channels.size(); ++c) {
        const RigChannel& channel = fixture.channels[c];
        if (channel.fineOf >= 0)
            continue;
        const int number = fixture.address + static_cast<int>(c);
        if (channel.kind == ChannelKind::Dimmer)
            dimmers.push_back(number);
        else if (IsColourKind(channel.kind))
            colours.push_back(number);
    }
    // One dimmer is enough to drop the colours: dimmer, red, green, blue at address 10 give 10
    // alone, while red, green, blue there give 10, 11 and 12.
    return dimmers.empty() ? colours : dimmers;
}

std::vector<int> FixtureChannels(const RigFixture& fixture)
{
    std::vector<int> channels;
    for (int c = fixture.address; c <= fixture.LastAddress(); ++c)
        channels.push_back(c);
    return channels;
}

std::vector<int> FixturesWithSelectedChannels(const Rig& rig, const uint8_t* flags)
{
    std::vector<int> fixtures;
    for (size_t i = 0; i < rig.fixtures.size(); ++i) {
        const RigFixture& fixture = rig.fixtures[i];
        // The limit of kChannels keeps a fixture that runs past the last channel from reading
        // beyond the flags.
        for (int c = fixture.address; c <= fixture.LastAddress() && c <= kChannels; ++c)
            if (flags[c - 1] & ChannelSelected) {
                fixtures.push_back(static_cast<int>(i));
                // One selected channel settles it, so a fixture is listed once.
                break;
            }
    }
    return fixtures;
}

Swatch FixtureSwatch(const RigFixture& fixture, const uint8_t* levels)
{
    // The highest coarse level of each kind, and whether the fixture has the kind at all.
    int level[20] = {};
    bool has[20] = {};
    for (size_t c = 0; c < fixture.channels.size(); ++c) {
        const RigChannel& channel = fixture.channels[c];
        const int number = fixture.address + static_cast<int>(c);
        if (channel.fineOf >= 0 || number < 1 || number > kChannels)
            continue;
        const int kind = static_cast<int>(channel.kind);
        has[kind] = true;
        level[kind] = std::max(level[kind], int{levels[number - 1]});
    }
    auto at = [&](ChannelKind kind) { return level[static_cast<int>(kind)]; };
    auto with = [&](ChannelKind kind) { return has[static_cast<int>(kind)]; };

    // When a fixture has both sorts of colour channel, the additive ones decide and the filters
    // are not read.
    const bool additive = with(ChannelKind::Red) || with(ChannelKind::Green) ||
                          with(ChannelKind::Blue) || with(ChannelKind::White) ||
                          with(ChannelKind::Amber);
    const bool subtractive =
        with(ChannelKind::Cyan) || with(ChannelKind::Magenta) || with(ChannelKind::Yellow);
    int red = 255, green = 255, blue = 255;
    if (additive) {
        // Amber light is about three parts green to four of red.
        const int white = at(ChannelKind::White);
        const int amber = at(ChannelKind::Amber);
        red = at(ChannelKind::Red) + white + amber;
        green = at(ChannelKind::Green) + white + amber * 3 / 4;
        blue = at(ChannelKind::Blue) + white;
    } else if (subtractive) {
        // A filter the fixture lacks reads as level 0 and so leaves its colour at 255.
        red = 255 - at(ChannelKind::Cyan);
        green = 255 - at(ChannelKind::Magenta);
        blue = 255 - at(ChannelKind::Yellow);
    } else if (!with(ChannelKind::Dimmer)) {
        return Swatch{};
    }
    // Without a dimmer the colour channels alone set the brightness, as if a dimmer stood at full.
    const int dimmer = with(ChannelKind::Dimmer) ? at(ChannelKind::Dimmer) : 255;
    auto scaled = [dimmer](int value) {
        // The sum is cut to 255 before dimming, so red and white both at 255 with the dimmer at
        // 128 give 128; dimming 510 directly would give 256, too much for 8 bits. Adding 127
        // rounds to the nearest value.
        return static_cast<uint8_t>((std::min(value, 255) * dimmer + 127) / 255);
    };
    return Swatch{scaled(red), scaled(green), scaled(blue)};
}
