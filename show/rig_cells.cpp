/*
 * Works out what the channel cells show for a rig. RigCells lays the fixtures' channels over a
 * table of 512 cells and takes each text from ChannelLabel. The tooltip comes from three functions
 * whose results fit together: ChannelCapabilities finds a channel's ranges in the definition,
 * CapabilityText picks the text for a level, and CellToolTip joins it to the rest. A null list or
 * an empty text can be handed on as it is, and nothing is kept between calls.
 */
#include "show/rig_cells.h"

#include <algorithm>

#include "show/show_model.h"

namespace {

const char kFineMark[] = "\xC2\xB7";  // "·"
const char kSeparator[] = " \xC2\xB7 ";

// The first count whole UTF-8 characters of text.
std::string FirstCharacters(std::string_view text, int count)
{
    size_t end = 0;
    // Each pass takes one lead byte and then its continuation bytes (10xxxxxx), so a cut never
    // splits a valid character: with count 1, "é" (C3 A9) keeps both bytes. Text shorter than
    // count comes back whole.
    for (int taken = 0; end < text.size() && taken < count; ++taken) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return std::string(text.substr(0, end));
}

// The label of a coarse channel of a kind that has one of its own; empty for the others.
const char* KindLabel(ChannelKind kind)
{
    switch (kind) {
    case ChannelKind::Dimmer: return "Dim";
    case ChannelKind::Red: return "R";
    case ChannelKind::Green: return "G";
    case ChannelKind::Blue: return "B";
    case ChannelKind::White: return "W";
    case ChannelKind::Amber: return "A";
    case ChannelKind::Uv: return "UV";
    case ChannelKind::Cyan: return "C";
    case ChannelKind::Magenta: return "M";
    case ChannelKind::Yellow: return "Y";
    case ChannelKind::Lime: return "L";
    case ChannelKind::Pan: return "Pan";
    case ChannelKind::Tilt: return "Tilt";
    case ChannelKind::Gobo: return "Gobo";
    case ChannelKind::Shutter: return "Strb";
    case ChannelKind::ColourWheel:
    case ChannelKind::Speed:
    case ChannelKind::Effect:
    case ChannelKind::Maintenance:
    case ChannelKind::Other: break;
    }
    return "";
}

}  // namespace

std::string ChannelLabel(ChannelKind kind, bool fine, std::string_view name)
{
    std::string label = KindLabel(kind);
    // Kinds without a label of their own fall back to the name; one that is empty or all blanks
    // leaves the label empty.
    if (label.empty()) {
        const size_t first = name.find_first_not_of(" \t");
        label = FirstCharacters(first == std::string_view::npos ? "" : name.substr(first), 4);
    }
    if (!fine)
        return label;
    // The general cut below would give "Til·".
    if (kind == ChannelKind::Tilt)
        return std::string("Tlt") + kFineMark;
    return FirstCharacters(label, 3) + kFineMark;
}

std::vector<RigCell> RigCells(const Rig& rig)
{
    std::vector<RigCell> cells(kChannels);
    std::vector<int> order(rig.fixtures.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // Sorts indexes instead of the fixtures, because a cell must name its fixture by its place in
    // the rig. Addresses 41, 1 and 21 give the order 1, 2, 0.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return rig.fixtures[static_cast<size_t>(a)].address <
               rig.fixtures[static_cast<size_t>(b)].address;
    });
    for (size_t place = 0; place < order.size(); ++place) {
        const RigFixture& fixture = rig.fixtures[static_cast<size_t>(order[place])];
        for (size_t c = 0; c < fixture.channels.size(); ++c) {
            const int channel = fixture.address + static_cast<int>(c);
            // Keeps the write below inside the table when a fixture reaches outside 1..512.
            if (channel < 1 || channel > kChannels)
                continue;
            const RigChannel& rigChannel = fixture.channels[c];
            RigCell& cell = cells[static_cast<size_t>(channel - 1)];
            cell.fixture = order[place];
            cell.index = static_cast<int>(c);
            // The place in address order decides, not the rig index: fixtures at 1, 21 and 41 get
            // tints 1, 2 and 1.
            cell.tint = place % 2 == 0 ? 1 : 2;
            cell.label = ChannelLabel(rigChannel.kind, rigChannel.fineOf >= 0, rigChannel.name);
        }
    }
    return cells;
}

const std::vector<FixtureCapability>* ChannelCapabilities(const FixtureDefinition* definition,
                                                          const RigFixture& fixture, int index)
{
    if (!definition || index < 0 || index >= static_cast<int>(fixture.channels.size()))
        return nullptr;
    for (const FixtureMode& mode : definition->modes) {
        if (mode.name != fixture.mode)
            continue;
        // The first mode of the right name settles the answer; later modes are not tried.
        if (index >= static_cast<int>(mode.channels.size()))
            return nullptr;
        const FixtureChannel& channel = mode.channels[static_cast<size_t>(index)];
        // Another name at this index means the definition no longer matches the patched copy, so
        // its ranges could describe a different channel.
        if (channel.name != fixture.channels[static_cast<size_t>(index)].name)
            return nullptr;
        return channel.capabilities.get();
    }
    return nullptr;
}

std::string CapabilityText(const std::vector<FixtureCapability>* capabilities, uint8_t level)
{
    if (!capabilities)
        return {};
    // Both ends of a range count, and where ranges overlap the first in the list wins.
    for (const FixtureCapability& capability : *capabilities)
        if (level >= capability.min && level <= capability.max)
            return capability.text;
    return {};
}

std::string CellToolTip(const RigFixture& fixture, int index, int channel, uint8_t level,
                        const std::string& capability)
{
    std::string text = fixture.name;
    if (index >= 0 && index < static_cast<int>(fixture.channels.size()))
        text += kSeparator + fixture.channels[static_cast<size_t>(index)].name;
    // The std::string is needed here, since two character arrays cannot be joined with +.
    text += kSeparator + std::string("ch ") + std::to_string(channel);
    text += kSeparator + std::to_string(level) + " (" + std::to_string(LevelPercent(level)) + " %)";
    if (!capability.empty())
        text += kSeparator + capability;
    return text;
}
