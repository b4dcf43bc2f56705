/*
 * Checks what is worked out from a patched fixture: which DMX channels carry its light, whether
 * the channel selection touches it, and what colour it shows. The Fixture helper builds the
 * fixtures from an address and a list of kinds, so each case reads as a channel layout. Addresses
 * and channel numbers count from 1, while the flag and level arrays are indexed from 0.
 */
#include "show/fixture_levels.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "show/show_model.h"

namespace {

// A fixture at address of the kinds given, in order; a kind followed by true is a fine channel
// of the channel before it.
RigFixture Fixture(int address, std::vector<std::pair<ChannelKind, bool>> kinds)
{
    RigFixture fixture;
    fixture.name = "F";
    fixture.address = address;
    // A fine channel is linked to the index just before it, so a fine one must follow its coarse
    // channel in the list; the first channel given as fine would get -1, the mark of a coarse one.
    for (size_t c = 0; c < kinds.size(); ++c)
        fixture.channels.push_back(
            {ChannelKindName(kinds[c].first), kinds[c].first, kinds[c].second ? int(c) - 1 : -1});
    return fixture;
}

using K = ChannelKind;

TEST(IntensityChannels, AreTheDimmersElseTheColoursNeverModeStrobeOrFine)
{
    // The expected numbers are DMX channels, the address plus the channel's index: in the moving
    // head at 20 the dimmer has index 3 and so is channel 23.
    const struct {
        const char* what;
        RigFixture fixture;
        std::vector<int> channels;
    } cases[] = {
        {"a moving head: its dimmer alone",
         Fixture(20, {{K::Pan, false}, {K::Pan, true}, {K::Tilt, false}, {K::Dimmer, false},
                      {K::Shutter, false}, {K::Gobo, false}}),
         {23}},
        {"a par with dimmer and colour: the dimmer",
         Fixture(1, {{K::Dimmer, false}, {K::Red, false}, {K::Green, false}, {K::Blue, false}}),
         {1}},
        {"an RGB par with a mode channel: its colours",
         Fixture(10, {{K::Red, false}, {K::Green, false}, {K::Blue, false}, {K::Other, false},
                      {K::Speed, false}}),
         {10, 11, 12}},
        {"a 16-bit dimmer: its coarse channel",
         Fixture(5, {{K::Dimmer, false}, {K::Dimmer, true}}), {5}},
        {"a dimmer pack: every dimmer",
         Fixture(7, {{K::Dimmer, false}, {K::Dimmer, false}, {K::Dimmer, false}}), {7, 8, 9}},
        {"a scanner with a colour wheel only: nothing",
         Fixture(30, {{K::Pan, false}, {K::Tilt, false}, {K::ColourWheel, false}}), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntensityChannels(c.fixture), c.channels) << c.what;
    EXPECT_EQ(FixtureChannels(Fixture(4, {{K::Red, false}, {K::Green, false}})),
              (std::vector<int>{4, 5}));
}

TEST(FixturesWithSelectedChannels, AreThoseTouchingTheSelectionInRigOrder)
{
    Rig rig;
    rig.fixtures = {Fixture(1, {{K::Dimmer, false}, {K::Red, false}}),
                    Fixture(10, {{K::Dimmer, false}}), Fixture(511, {{K::Red, false}, {K::Blue, false}})};
    // Channel n has its flag at n - 1. The fixture at 511 has two channels, so its last is channel
    // 512, flag 511, the end of the array.
    uint8_t flags[kChannels] = {};
    EXPECT_TRUE(FixturesWithSelectedChannels(rig, flags).empty());
    flags[1] = ChannelSelected;    // fixture 0's second channel
    flags[4] = ChannelSelected;    // unpatched
    flags[511] = ChannelSelected;  // fixture 2's last channel
    EXPECT_EQ(FixturesWithSelectedChannels(rig, flags), (std::vector<int>{0, 2}));
    flags[9] = ChannelDirty;  // dirty alone is no selection
    EXPECT_EQ(FixturesWithSelectedChannels(rig, flags), (std::vector<int>{0, 2}));
}

TEST(FixtureSwatch, MixesTheColourChannelsAndScalesThemByTheDimmer)
{
    const RigFixture rgbDim =
        Fixture(1, {{K::Dimmer, false}, {K::Red, false}, {K::Green, false}, {K::Blue, false}});
    const RigFixture rgbwa = Fixture(1, {{K::Red, false}, {K::Green, false}, {K::Blue, false},
                                         {K::White, false}, {K::Amber, false}});
    const RigFixture cmy = Fixture(1, {{K::Dimmer, false}, {K::Cyan, false},
                                       {K::Magenta, false}, {K::Yellow, false}});
    const RigFixture dimmer = Fixture(1, {{K::Dimmer, false}, {K::Dimmer, true}});
    const RigFixture wheel = Fixture(1, {{K::Pan, false}, {K::ColourWheel, false}});
    // The fixture is held by reference, so it must be one of the named fixtures above, which
    // outlive the table; a temporary would be gone before the loop.
    const struct {
        const char* what;
        const RigFixture& fixture;
        std::vector<uint8_t> levels;  // from channel 1
        Swatch swatch;
    } cases[] = {
        {"red at full", rgbDim, {255, 255, 0, 0}, {255, 0, 0}},
        {"red at half", rgbDim, {128, 255, 0, 0}, {128, 0, 0}},
        {"a colour with the dimmer closed", rgbDim, {0, 255, 255, 255}, {0, 0, 0}},
        {"white adds to every colour", rgbwa, {100, 0, 0, 100, 0}, {200, 100, 100}},
        {"amber is red and some green", rgbwa, {0, 0, 0, 0, 200}, {200, 150, 0}},
        {"the mix is held to full", rgbwa, {255, 255, 255, 255, 255}, {255, 255, 255}},
        {"cyan filters red out", cmy, {255, 255, 0, 0}, {0, 255, 255}},
        {"cyan and yellow make green", cmy, {255, 255, 0, 255}, {0, 255, 0}},
        {"a dimmer alone is grey", dimmer, {51, 255}, {51, 51, 51}},
        {"without light channels it is black", wheel, {255, 255}, {0, 0, 0}},
    };
    // The dimmer scales the mix as a share of 255: red 255 at dimmer 128 gives 128. White 100 on
    // red 100 gives 200, 100, 100, and amber 200 gives red 200 and green 150, three quarters of
    // it. The cyan, magenta and yellow channels take light away, so cyan at 255 leaves no red.
    for (const auto& c : cases) {
        // Zeroed anew for each case, so channels past the listed levels are dark and nothing stays
        // from the case before.
        uint8_t levels[kChannels] = {};
        std::copy(c.levels.begin(), c.levels.end(), levels);
        const Swatch swatch = FixtureSwatch(c.fixture, levels);
        EXPECT_EQ(swatch, c.swatch) << c.what << ": " << int(swatch.red) << ","
                                    << int(swatch.green) << "," << int(swatch.blue);
    }
}

}  // namespace
