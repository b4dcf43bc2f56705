/*
 * Checks setting and reading the colour and the pan and tilt of fixtures in an array of channel
 * levels, and turning percents into levels and text. The test class lays out one rig with
 * different kinds of colour mixing and movement; the tests write to its levels through
 * SetFixtureColour and SetFixturePosition, then look at both the result and the levels. Fixtures
 * that lack the channels are expected to be left out and named in the message while the others are
 * still set. Reading back goes the other way, from levels to a colour or a percent.
 */
#include "show/colour_position.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/rig_builders.h"

namespace {

using K = ChannelKind;

// A fixture of maker "Maker", model "Model" and mode "Mode".
RigFixture Fixture(const std::string& name, int address, std::vector<RigChannel> channels)
{
    return testsupport::RigFixtureOf(name, address, std::move(channels));
}

// The levels of a fixture's channels, as "r g b" text.
std::string LevelsOf(const RigFixture& fixture, const std::vector<uint8_t>& levels)
{
    // Addresses count from 1 and levels from 0: the nine channels of a fixture at address 41 are
    // levels 40 to 48.
    std::string text;
    for (size_t c = 0; c < fixture.channels.size(); ++c)
        text += (c ? " " : "") + std::to_string(levels[fixture.address - 1 + c]);
    return text;
}

// One fixture of each sort, each in its own place; every level starts at 7 so that a channel
// left alone shows.
class ColourPositionTest : public ::testing::Test {
protected:
    ColourPositionTest()
    {
        // The last value of a channel is the position, within its fixture, of the coarse channel
        // it refines, or -1 when it is not a fine channel: in Bar, the 5 of "Red 2 fine" points to
        // "Red 2". The fixtures do not overlap, so a level that changes belongs to one fixture
        // only.
        rig.fixtures = {
            Fixture("RGB", 1, {{"Red", K::Red, -1}, {"Green", K::Green, -1}, {"Blue", K::Blue, -1}}),
            Fixture("RGBW", 11, {{"Dimmer", K::Dimmer, -1}, {"Red", K::Red, -1},
                                 {"Green", K::Green, -1}, {"Blue", K::Blue, -1},
                                 {"White", K::White, -1}, {"Amber", K::Amber, -1},
                                 {"UV", K::Uv, -1}, {"Lime", K::Lime, -1}, {"Strobe", K::Shutter, -1}}),
            Fixture("CMY", 31, {{"Cyan", K::Cyan, -1}, {"Magenta", K::Magenta, -1},
                                {"Yellow", K::Yellow, -1}, {"Dimmer", K::Dimmer, -1}}),
            // Two heads of red, green and blue, and a 16-bit master dimmer.
            Fixture("Bar", 41, {{"Dimmer", K::Dimmer, -1}, {"Dimmer fine", K::Dimmer, 0},
                                {"Red 1", K::Red, -1}, {"Green 1", K::Green, -1},
                                {"Blue 1", K::Blue, -1}, {"Red 2", K::Red, -1},
                                {"Red 2 fine", K::Red, 5}, {"Green 2", K::Green, -1},
                                {"Blue 2", K::Blue, -1}}),
            Fixture("Spot", 61, {{"Pan", K::Pan, -1}, {"Pan fine", K::Pan, 0}, {"Tilt", K::Tilt, -1},
                                 {"Tilt fine", K::Tilt, 2}, {"Dimmer", K::Dimmer, -1},
                                 {"Colour Wheel", K::ColourWheel, -1}, {"Gobo", K::Gobo, -1}}),
            Fixture("Scanner", 81, {{"Pan", K::Pan, -1}, {"Tilt", K::Tilt, -1}}),
            Fixture("Dimmer", 91, {{"Dimmer", K::Dimmer, -1}}),
            Fixture("Last", 510, {{"Pan", K::Pan, -1}, {"Pan fine", K::Pan, 0}, {"Red", K::Red, -1}}),
        };
        // Since 7 is not 0, the dimmers count as open until a test sets them to 0.
        levels.assign(kRigChannels, 7);
    }

    // Looking fixtures up by name keeps the tests independent of their order in the rig.
    int Index(const std::string& name) const { return FindFixture(rig, name); }

    Rig rig;
    std::vector<uint8_t> levels;
};

TEST_F(ColourPositionTest, SetsAColourOnEveryKindOfColourMixing)
{
    struct Case {
        const char* fixture;
        FixtureColour colour;
        const char* levels;  // the fixture's channels afterwards
    };
    // Cyan, magenta and yellow are 255 less red, green and blue, so 255 128 0 becomes 0 127 255.
    // White takes the whole of an even colour, so 255 255 255 leaves red, green and blue at 0.
    const Case cases[] = {
        {"RGB", {255, 128, 0}, "255 128 0"},
        // W = min(R, G, B) = 40, red, green and blue less it; amber 0; UV, lime, strobe stay; the
        // dimmer at 7 is not 0 and stays.
        {"RGBW", {200, 100, 40}, "7 160 60 0 40 0 7 7 7"},
        {"RGBW", {255, 255, 255}, "7 0 0 0 255 0 7 7 7"},
        {"CMY", {255, 128, 0}, "0 127 255 7"},
        // Every head alike; a fine channel takes its coarse channel's level.
        {"Bar", {10, 20, 30}, "7 7 10 20 30 10 10 20 30"},
    };
    for (const Case& c : cases) {
        // RGBW comes twice in the table, and its second colour must not start from the levels of
        // the first.
        levels.assign(kRigChannels, 7);
        const FixtureLevelsResult result =
            SetFixtureColour(rig, {Index(c.fixture)}, c.colour, levels.data());
        EXPECT_EQ(result.fixturesSet, 1) << c.fixture;
        EXPECT_EQ(result.message, "") << c.fixture;
        EXPECT_EQ(LevelsOf(rig.fixtures[Index(c.fixture)], levels), c.levels) << c.fixture;
    }
}

TEST_F(ColourPositionTest, AColourPutsADimmerAtZeroToFullAndLeavesOutWhatCannotMix)
{
    // Bar starts at address 41, so its coarse and fine dimmer are levels 40 and 41. Both are
    // cleared to make the 16-bit value 0.
    std::fill(levels.begin() + 40, levels.begin() + 42, uint8_t{0});  // the bar's dimmer
    levels[10] = 0;                                                   // the RGBW's dimmer
    const std::vector<uint8_t> before = levels;
    // 99 is past the end of the rig and is passed over without a place in leftOut or the message.
    // Spot and Dimmer stand between the others to show that a fixture that cannot mix does not
    // stop the ones after it.
    const FixtureLevelsResult result =
        SetFixtureColour(rig, {Index("Spot"), Index("Bar"), Index("Dimmer"), Index("RGBW"), 99},
                         {1, 2, 3}, levels.data());
    EXPECT_EQ(result.fixturesSet, 2);
    // The names come in the order in which the fixtures were chosen.
    EXPECT_EQ(result.leftOut, (std::vector<std::string>{"Spot", "Dimmer"}));
    EXPECT_EQ(result.message,
              "Spot has only a colour wheel and was left out.\n"
              "Dimmer has no colour channels and was left out.");
    EXPECT_EQ(LevelsOf(rig.fixtures[Index("Bar")], levels), "255 255 1 2 3 1 1 2 3")
        << "a 16-bit dimmer at 0 goes to full on both bytes";
    EXPECT_EQ(levels[10], 255);
    for (const char* untouched : {"Spot", "Dimmer", "RGB", "CMY"}) {
        const RigFixture& fixture = rig.fixtures[Index(untouched)];
        EXPECT_EQ(LevelsOf(fixture, levels), LevelsOf(fixture, before)) << untouched;
    }

    const FixtureLevelsResult both =
        SetFixtureColour(rig, {Index("Spot"), Index("Dimmer"), Index("Last")}, {1, 2, 3},
                         levels.data());
    EXPECT_EQ(both.fixturesSet, 1);
    // Last has address 510, so its red is level 511, the end of the array. Its pan and fine pan
    // are not touched by a colour.
    EXPECT_EQ(LevelsOf(rig.fixtures[Index("Last")], levels), "7 7 1") << "up to channel 512";
    // A fixture chosen twice is named twice. Names with the same reason share a line, and more
    // than one name puts the sentence in the plural.
    const FixtureLevelsResult two = SetFixtureColour(
        rig, {Index("Spot"), Index("Spot"), Index("Dimmer")}, {0, 0, 0}, levels.data());
    EXPECT_EQ(two.message,
              "Spot and Spot have only a colour wheel and were left out.\n"
              "Dimmer has no colour channels and was left out.");
}

TEST_F(ColourPositionTest, ReadsTheColourBack)
{
    struct Case {
        const char* fixture;
        FixtureColour colour;
    };
    for (const Case& c : {Case{"RGB", {255, 128, 0}}, Case{"RGBW", {200, 100, 40}},
                          Case{"CMY", {3, 128, 250}}, Case{"Bar", {10, 20, 30}}}) {
        // RGBW shows why white has to be added when reading: the levels hold 160 60 0 with white
        // at 40, and only the sum gives 200 100 40 again.
        SetFixtureColour(rig, {Index(c.fixture)}, c.colour, levels.data());
        FixtureColour read;
        // Dimmer comes first in the list, so reading has to go on to the next fixture that has
        // colour channels.
        ASSERT_TRUE(FixtureColourOf(rig, {Index("Dimmer"), Index(c.fixture)}, levels.data(), &read))
            << c.fixture;
        EXPECT_EQ(read.red, c.colour.red) << c.fixture;
        EXPECT_EQ(read.green, c.colour.green) << c.fixture;
        EXPECT_EQ(read.blue, c.colour.blue) << c.fixture;
    }
    // A colour wheel does not count as a colour that can be read, so these two fixtures give none.
    FixtureColour none;
    EXPECT_FALSE(FixtureColourOf(rig, {Index("Spot"), Index("Dimmer")}, levels.data(), &none));
}

TEST(PositionLevels, SplitsAPercentIntoCoarseAndFine)
{
    struct Case {
        double percent;
        bool fine;
        int coarse;
        int fineLevel;
    };
    // With a fine channel the percent is taken of 65535 and split into a high and a low byte:
    // 99.99 gives 65528 = 255 * 256 + 248. Without one it is taken of 255 and the fine level is 0.
    const Case cases[] = {
        {0.0, true, 0, 0},
        {100.0, true, 255, 255},
        {50.0, true, 128, 0},       // round(32767.5) = 32768
        {25.0, true, 64, 0},        // round(16383.75) = 16384
        {33.33, true, 85, 83},      // round(21842.8155) = 21843 = 85 * 256 + 83
        {0.01, true, 0, 7},         // round(6.5535) = 7
        {99.99, true, 255, 248},    // round(65528.4465) = 65528
        {50.0, false, 128, 0},      // round(127.5) = 128
        {33.33, false, 85, 0},      // round(84.9915) = 85
        {0.19, false, 0, 0},        // round(0.4845) = 0
        {0.2, false, 1, 0},         // round(0.51) = 1
        {-5.0, true, 0, 0},         // limited to 0..100
        {120.0, false, 255, 0},
    };
    for (const Case& c : cases) {
        const PositionLevels levels = PositionLevelsOf(c.percent, c.fine);
        EXPECT_EQ(levels.coarse, c.coarse) << c.percent << (c.fine ? " fine" : "");
        EXPECT_EQ(levels.fine, c.fineLevel) << c.percent << (c.fine ? " fine" : "");
    }
}

TEST(PositionLevels, ReadsAndWritesThePercentOfAField)
{
    struct Case {
        const char* text;
        double percent;  // -1: refused
    };
    // Accepted are digits with at most one point, a digit before it and up to two after it, with
    // spaces around the number. PositionLevelsOf limits a number to 0..100, but a typed value
    // outside that range is refused, so 1000 does not quietly become 100.
    const Case cases[] = {
        {"0", 0},       {"100", 100},   {"100.00", 100}, {"33.33", 33.33}, {" 7.5 ", 7.5},
        {"5.", 5},      {"007", 7},     {"100.01", -1},  {"101", -1},      {"1000", -1},
        {"33.333", -1}, {"-1", -1},     {"", -1},        {"  ", -1},       {".5", -1},
        {"1.2.3", -1},  {"1,5", -1},    {"50 %", -1},    {"1e2", -1},
    };
    for (const Case& c : cases) {
        const std::optional<double> percent = ParsePercent(c.text);
        if (c.percent < 0) {
            EXPECT_FALSE(percent.has_value()) << '"' << c.text << '"';
        } else {
            // Reading the value of an empty optional is undefined, so the test stops here when
            // there is none.
            ASSERT_TRUE(percent.has_value()) << '"' << c.text << '"';
            EXPECT_DOUBLE_EQ(*percent, c.percent) << '"' << c.text << '"';
        }
    }
    // Two decimals are written even for whole numbers, and the rest is rounded: 0.005 becomes
    // 0.01.
    EXPECT_EQ(PercentText(33.333), "33.33");
    EXPECT_EQ(PercentText(100), "100.00");
    EXPECT_EQ(PercentText(0.005), "0.01");
}

TEST_F(ColourPositionTest, SetsAPositionOnPanAndTiltWithAndWithoutFineChannels)
{
    // Last has pan but no tilt and still counts as set, so one of the two is enough; only RGB,
    // with neither, is left out.
    const FixtureLevelsResult result =
        SetFixturePosition(rig, {Index("Spot"), Index("Scanner"), Index("RGB"), Index("Last")},
                           33.33, 75.0, levels.data());
    EXPECT_EQ(result.fixturesSet, 3);
    EXPECT_EQ(result.leftOut, (std::vector<std::string>{"RGB"}));
    EXPECT_EQ(result.message, "RGB has no pan or tilt channels and was left out.");
    // 75 %: round(49151.25) = 49151 = 191 * 256 + 255; without fine round(191.25) = 191.
    EXPECT_EQ(LevelsOf(rig.fixtures[Index("Spot")], levels), "85 83 191 255 7 7 7");
    EXPECT_EQ(LevelsOf(rig.fixtures[Index("Scanner")], levels), "85 191");
    // Pan and its fine channel change, and the red that follows them keeps its 7.
    EXPECT_EQ(LevelsOf(rig.fixtures[Index("Last")], levels), "85 83 7");
    EXPECT_EQ(LevelsOf(rig.fixtures[Index("RGB")], levels), "7 7 7");

    double pan = 0;
    double tilt = 0;
    // RGB is passed over and Spot is read. One step of 16 bits is 100 / 65535, about 0.0015
    // percent, so what was set comes back well within 0.005.
    ASSERT_TRUE(FixturePositionOf(rig, {Index("RGB"), Index("Spot")}, levels.data(), &pan, &tilt));
    EXPECT_NEAR(pan, 33.33, 0.005);
    EXPECT_NEAR(tilt, 75.0, 0.005);
    ASSERT_TRUE(FixturePositionOf(rig, {Index("Scanner")}, levels.data(), &pan, &tilt));
    // With a single byte the result is the percent of the stored level, 85 * 100 / 255 =
    // 33.333..., and not the 33.33 that was set.
    EXPECT_NEAR(pan, 85 * 100.0 / 255, 1e-9);
    EXPECT_FALSE(FixturePositionOf(rig, {Index("RGB")}, levels.data(), &pan, &tilt));

    // When no fixture can be set, the count is 0 and the message still names those left out.
    const FixtureLevelsResult none = SetFixturePosition(rig, {Index("RGB"), Index("Dimmer")}, 10,
                                                        10, levels.data());
    EXPECT_EQ(none.fixturesSet, 0);
    EXPECT_EQ(none.message, "RGB and Dimmer have no pan or tilt channels and were left out.");
}

}  // namespace
