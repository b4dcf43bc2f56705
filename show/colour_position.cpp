/*
 * Turns a colour or a pan and tilt percentage into channel levels for chosen fixtures of a rig,
 * and reads them back out of such levels. The two setters go through the whole list and write into
 * the caller's level array, while the two readers answer from the first fixture in the list that
 * has suitable channels. All four pass over indices outside the rig and channels outside the
 * universe. Coarse channels decide what a fixture can do, and a fine channel is reached only
 * through the coarse one it refines. The setters report unsuitable fixtures by name and in a
 * sentence for the user.
 */
#include "show/colour_position.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "show/show_model.h"

namespace {

// Callers skip an index that fails this without a word: it is neither counted nor listed as left
// out.
bool ValidFixture(const Rig& rig, int index)
{
    return index >= 0 && static_cast<size_t>(index) < rig.fixtures.size();
}

// Fine channels do not count, so a fixture needs a coarse channel of one of the kinds.
bool HasKind(const RigFixture& fixture, std::initializer_list<ChannelKind> kinds)
{
    for (const RigChannel& channel : fixture.channels)
        if (channel.fineOf < 0 && std::find(kinds.begin(), kinds.end(), channel.kind) != kinds.end())
            return true;
    return false;
}

// One of the six kinds is enough. White, amber or a colour wheel alone is not, so a fixture with
// only white is left out as having no colour channels.
bool MixesColour(const RigFixture& fixture)
{
    return HasKind(fixture, {ChannelKind::Red, ChannelKind::Green, ChannelKind::Blue,
                             ChannelKind::Cyan, ChannelKind::Magenta, ChannelKind::Yellow});
}

// Either axis is enough, so callers must cope with a fixture that has pan but no tilt.
bool HasPosition(const RigFixture& fixture)
{
    return HasKind(fixture, {ChannelKind::Pan, ChannelKind::Tilt});
}

// The index in fixture of the fine channel that refines channel c; -1 for none.
int FineChannelOf(const RigFixture& fixture, int c)
{
    for (size_t f = 0; f < fixture.channels.size(); ++f)
        if (fixture.channels[f].fineOf == c)
            return static_cast<int>(f);
    return -1;
}

// The level at the fixture's channel index in levels, for an index within 512.
uint8_t& LevelAt(const RigFixture& fixture, int index, uint8_t* levels)
{
    // Addresses count from 1 and levels from 0: address 10 with index 2 is levels[11], channel 12.
    // Nothing is checked here, so WithinUniverse has to be asked first.
    return levels[fixture.address - 1 + index];
}

bool WithinUniverse(const RigFixture& fixture, int index)
{
    // This is the channel counted from 1. A fixture at address 510 has indices 0 to 2 inside and
    // index 3 outside, and the part inside is still used.
    const int channel = fixture.address + index;
    return channel >= 1 && channel <= kChannels;
}

// "A", "A and B", "A, B and C".
std::string NameList(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// "Spot 1 and Spot 2 have only a colour wheel and were left out."
std::string LeftOutText(const std::vector<std::string>& names, const char* oneHas,
                        const char* severalHave)
{
    // No names give an empty text, which AddLine passes over, so the message gets no blank line.
    if (names.empty())
        return {};
    const bool one = names.size() == 1;
    return NameList(names) + (one ? " has " : " have ") + (one ? oneHas : severalHave) +
           (one ? " and was left out." : " and were left out.");
}

void AddLine(std::string* text, const std::string& line)
{
    if (line.empty())
        return;
    if (!text->empty())
        *text += "\n";
    *text += line;
}

}  // namespace

// Fixtures are handled in list order, and one listed twice is written and counted twice.
FixtureLevelsResult SetFixtureColour(const Rig& rig, const std::vector<int>& fixtures,
                                     FixtureColour colour, uint8_t* levels)
{
    FixtureLevelsResult result;
    // The two reasons are kept apart for separate sentences, while leftOut collects both in list
    // order.
    std::vector<std::string> wheelOnly;
    std::vector<std::string> colourless;
    for (const int index : fixtures) {
        if (!ValidFixture(rig, index))
            continue;
        const RigFixture& fixture = rig.fixtures[static_cast<size_t>(index)];
        if (!MixesColour(fixture)) {
            (HasKind(fixture, {ChannelKind::ColourWheel}) ? wheelOnly : colourless)
                .push_back(fixture.name);
            result.leftOut.push_back(fixture.name);
            continue;
        }
        const bool white = HasKind(fixture, {ChannelKind::White});
        // White takes over the part that red, green and blue share: 255, 200, 100 becomes white
        // 100 with red 155, green 100 and blue 0. Without a white channel nothing is taken out.
        const uint8_t w = white ? std::min({colour.red, colour.green, colour.blue}) : 0;
        const int count = static_cast<int>(fixture.channels.size());
        for (int c = 0; c < count; ++c) {
            const RigChannel& channel = fixture.channels[static_cast<size_t>(c)];
            if (channel.fineOf >= 0 || !WithinUniverse(fixture, c))
                continue;
            // Stays -1 for a channel the colour does not concern, which then keeps its level.
            int level = -1;
            switch (channel.kind) {
            case ChannelKind::Red: level = colour.red - w; break;
            case ChannelKind::Green: level = colour.green - w; break;
            case ChannelKind::Blue: level = colour.blue - w; break;
            case ChannelKind::White: level = w; break;
            // Amber left on from an earlier look would tint the mix.
            case ChannelKind::Amber: level = 0; break;
            // Cyan, magenta and yellow take the inverse of the whole colour, with no white
            // subtracted: red 200 gives cyan 55. FixtureColourOf accordingly adds no white to
            // them.
            case ChannelKind::Cyan: level = 255 - colour.red; break;
            case ChannelKind::Magenta: level = 255 - colour.green; break;
            case ChannelKind::Yellow: level = 255 - colour.blue; break;
            // A closed dimmer is opened so that the colour can be seen; one already at 80 stays
            // there.
            case ChannelKind::Dimmer:
                if (LevelAt(fixture, c, levels) == 0)
                    level = 255;
                break;
            default: break;
            }
            if (level < 0)
                continue;
            LevelAt(fixture, c, levels) = static_cast<uint8_t>(level);
            // Repeating the coarse level in the fine channel scales it exactly to 16 bits: 155
            // becomes 155 * 257 = 39835, the same share of 65535 as 155 is of 255.
            const int fine = FineChannelOf(fixture, c);
            if (fine >= 0 && WithinUniverse(fixture, fine))
                LevelAt(fixture, fine, levels) = static_cast<uint8_t>(level);
        }
        ++result.fixturesSet;
    }
    AddLine(&result.message, LeftOutText(wheelOnly, "only a colour wheel", "only a colour wheel"));
    AddLine(&result.message, LeftOutText(colourless, "no colour channels", "no colour channels"));
    return result;
}

// When no listed fixture mixes colour, the result is false and colour is left as it was.
bool FixtureColourOf(const Rig& rig, const std::vector<int>& fixtures, const uint8_t* levels,
                     FixtureColour* colour)
{
    for (const int index : fixtures) {
        if (!ValidFixture(rig, index))
            continue;
        const RigFixture& fixture = rig.fixtures[static_cast<size_t>(index)];
        if (!MixesColour(fixture))
            continue;
        // The first channel of each kind tells; white goes back into red, green and blue.
        int found[3] = {-1, -1, -1};
        int inverse[3] = {-1, -1, -1};
        int white = 0;
        // White needs a flag of its own because it starts at 0 and not -1: it is added below even
        // when the fixture has none.
        bool whiteSeen = false;
        for (size_t c = 0; c < fixture.channels.size(); ++c) {
            const RigChannel& channel = fixture.channels[c];
            if (channel.fineOf >= 0 || !WithinUniverse(fixture, static_cast<int>(c)))
                continue;
            // Dimmer and fine channels play no part, so a fixture that is dimmed to black still
            // tells its colour.
            const int level = levels[fixture.address - 1 + static_cast<int>(c)];
            // A slot below 0 is still unset, so a first channel at level 0 counts and a second one
            // of the same kind cannot replace it.
            const auto first = [&](int* slot) {
                if (*slot < 0)
                    *slot = level;
            };
            switch (channel.kind) {
            case ChannelKind::Red: first(&found[0]); break;
            case ChannelKind::Green: first(&found[1]); break;
            case ChannelKind::Blue: first(&found[2]); break;
            case ChannelKind::Cyan: first(&inverse[0]); break;
            case ChannelKind::Magenta: first(&inverse[1]); break;
            case ChannelKind::Yellow: first(&inverse[2]); break;
            case ChannelKind::White:
                if (!whiteSeen)
                    white = level;
                whiteSeen = true;
                break;
            default: break;
            }
        }
        uint8_t rgb[3];
        for (int i = 0; i < 3; ++i) {
            // Undoes the split made by SetFixtureColour: red 155 and white 100 give 255. A direct
            // channel goes before an inverse one, and a colour with neither is 0. Levels set in
            // other ways can add up to more, such as 200 + 100, hence the cap below.
            const int value = found[i] >= 0 ? found[i] + white : inverse[i] >= 0 ? 255 - inverse[i] : 0;
            rgb[i] = static_cast<uint8_t>(std::min(value, 255));
        }
        *colour = {rgb[0], rgb[1], rgb[2]};
        return true;
    }
    return false;
}

PositionLevels PositionLevelsOf(double percent, bool withFine)
{
    const double p = std::clamp(percent, 0.0, 100.0);
    // Halves round up, so 50 % is 127.5 and becomes 128.
    if (!withFine)
        return {static_cast<uint8_t>(std::lround(p / 100.0 * 255.0)), 0};
    // With a fine channel the percentage is scaled to 65535 and split into two bytes: 33.33 %
    // gives 21843, which is coarse 85 and fine 83.
    const long v = std::lround(p / 100.0 * 65535.0);
    return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v & 255)};
}

std::string PercentText(double percent)
{
    char text[16];
    // The clamp limits the text to "100.00", which fits the buffer with room to spare.
    std::snprintf(text, sizeof text, "%.2f", std::clamp(percent, 0.0, 100.0));
    return text;
}

// Takes one to three digits, then optionally a point and up to two decimals. "5." is accepted;
// ".5", a sign, a comma or a tab is not.
std::optional<double> ParsePercent(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // Hundredths counted as a whole number, so that "33.33" is exactly 3333 of them.
    long hundredths = 0;
    int digits = 0;
    int decimals = -1;  // digits after the point; -1 before it
    for (const char c : text) {
        if (c == '.' && decimals < 0 && digits > 0) {
            decimals = 0;
            continue;
        }
        // The limits on digits also keep hundredths at 99999 or less, so it cannot overflow.
        if (c < '0' || c > '9' || decimals == 2 || (decimals < 0 && digits == 3))
            return std::nullopt;
        hundredths = hundredths * 10 + (c - '0');
        ++(decimals < 0 ? digits : decimals);
    }
    if (digits == 0)
        return std::nullopt;
    // Fills up the missing decimals: "7" goes from 7 to 700 and "7.5" from 75 to 750.
    for (int d = decimals < 0 ? 0 : decimals; d < 2; ++d)
        hundredths *= 10;
    if (hundredths > 10000)
        return std::nullopt;
    return hundredths / 100.0;
}

FixtureLevelsResult SetFixturePosition(const Rig& rig, const std::vector<int>& fixtures,
                                       double pan, double tilt, uint8_t* levels)
{
    FixtureLevelsResult result;
    for (const int index : fixtures) {
        if (!ValidFixture(rig, index))
            continue;
        const RigFixture& fixture = rig.fixtures[static_cast<size_t>(index)];
        if (!HasPosition(fixture)) {
            result.leftOut.push_back(fixture.name);
            continue;
        }
        const int count = static_cast<int>(fixture.channels.size());
        for (int c = 0; c < count; ++c) {
            const RigChannel& channel = fixture.channels[static_cast<size_t>(c)];
            if (channel.fineOf >= 0 || !WithinUniverse(fixture, c) ||
                (channel.kind != ChannelKind::Pan && channel.kind != ChannelKind::Tilt))
                continue;
            int fine = FineChannelOf(fixture, c);
            // A fine channel beyond the universe counts as none, so the coarse level is rounded on
            // the 255 scale instead of being the upper byte of a 16-bit value.
            if (fine >= 0 && !WithinUniverse(fixture, fine))
                fine = -1;
            const PositionLevels position =
                PositionLevelsOf(channel.kind == ChannelKind::Pan ? pan : tilt, fine >= 0);
            LevelAt(fixture, c, levels) = position.coarse;
            if (fine >= 0)
                LevelAt(fixture, fine, levels) = position.fine;
        }
        ++result.fixturesSet;
    }
    result.message = LeftOutText(result.leftOut, "no pan or tilt channels", "no pan or tilt channels");
    return result;
}

// False leaves pan and tilt untouched.
bool FixturePositionOf(const Rig& rig, const std::vector<int>& fixtures, const uint8_t* levels,
                       double* pan, double* tilt)
{
    for (const int index : fixtures) {
        if (!ValidFixture(rig, index))
            continue;
        const RigFixture& fixture = rig.fixtures[static_cast<size_t>(index)];
        if (!HasPosition(fixture))
            continue;
        // An axis that the fixture lacks, or that lies outside the universe, reads as the middle.
        double found[2] = {50.0, 50.0};
        bool seen[2] = {false, false};
        const int count = static_cast<int>(fixture.channels.size());
        for (int c = 0; c < count; ++c) {
            const RigChannel& channel = fixture.channels[static_cast<size_t>(c)];
            const int axis = channel.kind == ChannelKind::Pan ? 0 : channel.kind == ChannelKind::Tilt ? 1 : -1;
            // The first coarse channel of each axis tells; later ones are passed over.
            if (axis < 0 || seen[axis] || channel.fineOf >= 0 || !WithinUniverse(fixture, c))
                continue;
            seen[axis] = true;
            const int fine = FineChannelOf(fixture, c);
            const int coarse = levels[fixture.address - 1 + c];
            // Coarse 85 and fine 83 give 21843 and so 33.33 % again. With a coarse channel alone
            // the steps are wider: 50 % was stored as 128 and reads back as about 50.20 %.
            if (fine >= 0 && WithinUniverse(fixture, fine))
                found[axis] = (coarse * 256 + levels[fixture.address - 1 + fine]) * 100.0 / 65535.0;
            else
                found[axis] = coarse * 100.0 / 255.0;
        }
        *pan = found[0];
        *tilt = found[1];
        return true;
    }
    return false;
}
