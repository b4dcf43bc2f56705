/*
 * Gives channel kinds their spelled names and back, sorts out which kinds make light, and ties
 * fine channels to coarse ones. The switch in ChannelKindName holds the only spellings: the lookup
 * by name walks the table of kinds and compares against that switch, so a kind can be read back
 * only if both have it. Linking expects a mode whose channels already carry their kind, fine flag
 * and head.
 */
#include "show/fixture_definition.h"

#include <cstddef>
#include <iterator>

// FixtureSwatch sizes its arrays by kind with the same 20, so a new kind has to grow both.
const ChannelKind kAllChannelKinds[20] = {
    ChannelKind::Dimmer,  ChannelKind::Red,         ChannelKind::Green,  ChannelKind::Blue,
    ChannelKind::White,   ChannelKind::Amber,       ChannelKind::Uv,     ChannelKind::Cyan,
    ChannelKind::Magenta, ChannelKind::Yellow,      ChannelKind::Lime,   ChannelKind::Pan,
    ChannelKind::Tilt,    ChannelKind::ColourWheel, ChannelKind::Gobo,   ChannelKind::Shutter,
    ChannelKind::Speed,   ChannelKind::Effect,      ChannelKind::Maintenance, ChannelKind::Other,
};

const char* ChannelKindName(ChannelKind kind)
{
    switch (kind) {
    case ChannelKind::Dimmer: return "dimmer";
    case ChannelKind::Red: return "red";
    case ChannelKind::Green: return "green";
    case ChannelKind::Blue: return "blue";
    case ChannelKind::White: return "white";
    case ChannelKind::Amber: return "amber";
    case ChannelKind::Uv: return "uv";
    case ChannelKind::Cyan: return "cyan";
    case ChannelKind::Magenta: return "magenta";
    case ChannelKind::Yellow: return "yellow";
    case ChannelKind::Lime: return "lime";
    case ChannelKind::Pan: return "pan";
    case ChannelKind::Tilt: return "tilt";
    case ChannelKind::ColourWheel: return "colour-wheel";
    case ChannelKind::Gobo: return "gobo";
    case ChannelKind::Shutter: return "shutter";
    case ChannelKind::Speed: return "speed";
    case ChannelKind::Effect: return "effect";
    case ChannelKind::Maintenance: return "maintenance";
    case ChannelKind::Other: return "other";
    }
    // Reached only by a value that is no enumerator.
    return "other";
}

// The match is exact, case included. When it fails, *kind keeps the value it had.
bool ChannelKindFromName(std::string_view name, ChannelKind* kind)
{
    for (const ChannelKind candidate : kAllChannelKinds) {
        if (name == ChannelKindName(candidate)) {
            *kind = candidate;
            return true;
        }
    }
    return false;
}

bool IsIntensityKind(ChannelKind kind)
{
    switch (kind) {
    case ChannelKind::Dimmer:
    case ChannelKind::Red:
    case ChannelKind::Green:
    case ChannelKind::Blue:
    case ChannelKind::White:
    case ChannelKind::Amber:
    case ChannelKind::Uv:
    case ChannelKind::Cyan:
    case ChannelKind::Magenta:
    case ChannelKind::Yellow:
    case ChannelKind::Lime:
        return true;
    default:
        return false;
    }
}

void LinkFineChannels(FixtureMode* mode)
{
    std::vector<FixtureChannel>& channels = mode->channels;
    const int count = static_cast<int>(channels.size());
    // Channels outside every head all have head -1, so the same comparison pairs them with each
    // other.
    auto isCoarseFor = [&](int candidate, const FixtureChannel& fine) {
        const FixtureChannel& c = channels[static_cast<std::size_t>(candidate)];
        return !c.fine && c.kind == fine.kind && c.head == fine.head;
    };
    for (int i = 0; i < count; ++i) {
        FixtureChannel& channel = channels[static_cast<std::size_t>(i)];
        // Clearing the old link first lets a mode be linked again after its channels change.
        channel.fineOf = -1;
        if (!channel.fine)
            continue;
        // Walking outwards and stopping at the first hit makes it the nearest. With dimmer, red,
        // fine dimmer at 0, 1, 2, the walk from 2 passes red and links to 0.
        for (int j = i - 1; j >= 0 && channel.fineOf < 0; --j)
            if (isCoarseFor(j, channel))
                channel.fineOf = j;
        for (int j = i + 1; j < count && channel.fineOf < 0; ++j)
            if (isCoarseFor(j, channel))
                channel.fineOf = j;
    }
}
