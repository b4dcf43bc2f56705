/*
 * Checks how a rig is laid out as 512 channel cells and how a channel and its level are put into
 * words. The kind and name of a channel give its short label, and a whole rig gives one cell per
 * DMX channel with its fixture, channel index, tint and label. The tooltip test reads a fixture
 * definition from an installed file, patches it and turns levels into capability names, so it
 * needs that file on the machine.
 */
#include "show/rig_cells.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/rig_builders.h"

#include "files/fixture_library.h"

namespace {

TEST(RigCells, LabelsAChannelByItsKindOrItsName)
{
    struct Case {
        ChannelKind kind;
        bool fine;
        const char* name;
        const char* label;
    };
    // The expected labels have at most four characters, and a fine channel spends the last on a
    // middle dot (UTF-8 C2 B7): "Tilt" becomes "Tlt" plus the dot, "Zoom fine" becomes "Zoo" plus
    // the dot. Leading spaces are skipped. Characters count, not bytes: the first four of the last
    // named case take five bytes. Its literal is split because the "b" after \x9C would be read as
    // another hex digit.
    const Case cases[] = {
        {ChannelKind::Red, false, "Red", "R"},
        {ChannelKind::Green, false, "Green", "G"},
        {ChannelKind::Blue, false, "Blue", "B"},
        {ChannelKind::White, false, "White", "W"},
        {ChannelKind::Uv, false, "Ultraviolet", "UV"},
        {ChannelKind::Dimmer, false, "Master dimmer", "Dim"},
        {ChannelKind::Pan, false, "Pan", "Pan"},
        {ChannelKind::Pan, true, "Pan fine", "Pan\xC2\xB7"},
        {ChannelKind::Tilt, false, "Tilt", "Tilt"},
        {ChannelKind::Tilt, true, "Tilt fine", "Tlt\xC2\xB7"},
        {ChannelKind::Dimmer, true, "Dimmer fine", "Dim\xC2\xB7"},
        {ChannelKind::Red, true, "Red fine", "R\xC2\xB7"},
        {ChannelKind::Gobo, false, "Static Gobos", "Gobo"},
        {ChannelKind::Shutter, false, "Strobe", "Strb"},
        // The kinds without a label of their own: the name's first characters.
        {ChannelKind::ColourWheel, false, "Colour Wheel", "Colo"},
        {ChannelKind::Speed, false, "Pan/Tilt speed", "Pan/"},
        {ChannelKind::Effect, false, "Zoom", "Zoom"},
        {ChannelKind::Other, false, "  FX", "FX"},
        {ChannelKind::Effect, true, "Zoom fine", "Zoo\xC2\xB7"},
        {ChannelKind::Other, false, "Farbe 2", "Farb"},
        {ChannelKind::Other, false, "\xC3\x9C" "bersicht", "\xC3\x9C" "ber"},  // whole characters
        {ChannelKind::Other, false, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelLabel(c.kind, c.fine, c.name), c.label)
            << ChannelKindName(c.kind) << " " << c.name;
}

// A fixture of maker "Maker", model "Model" and mode "Mode".
RigFixture Fixture(const std::string& name, int address, std::vector<RigChannel> channels)
{
    return testsupport::RigFixtureOf(name, address, std::move(channels));
}

// Tints alternate in the order of addresses, not of patching; a fine channel is one that refines
// another; unpatched channels stay plain.
TEST(RigCells, TintsNeighbouringFixturesApart)
{
    Rig rig;
    // The last value of a channel is the index of the channel it refines, or -1; "Pan fine"
    // refines channel 0 of its own fixture.
    rig.fixtures = {
        Fixture("Par 2", 4, {{"Red", ChannelKind::Red, -1}, {"Green", ChannelKind::Green, -1}}),
        Fixture("Par 1", 1, {{"Red", ChannelKind::Red, -1}, {"Dim", ChannelKind::Dimmer, -1}}),
        Fixture("Head", 511, {{"Pan", ChannelKind::Pan, -1}, {"Pan fine", ChannelKind::Pan, 0}}),
    };
    const std::vector<RigCell> cells = RigCells(rig);
    ASSERT_EQ(cells.size(), 512u);
    struct Expected {
        int channel;
        int fixture;
        int index;
        int tint;
        const char* label;
    };
    // By address the order is Par 1, Par 2, Head, so the tints run 1, 2, 1. The fixture column
    // still holds the position in rig.fixtures, which is why channel 1 belongs to fixture 1.
    const Expected expected[] = {
        {1, 1, 0, 1, "R"},   {2, 1, 1, 1, "Dim"}, {3, -1, -1, 0, ""}, {4, 0, 0, 2, "R"},
        {5, 0, 1, 2, "G"},   {6, -1, -1, 0, ""},  {510, -1, -1, 0, ""},
        {511, 2, 0, 1, "Pan"}, {512, 2, 1, 1, "Pan\xC2\xB7"},
    };
    for (const Expected& e : expected) {
        // Channels count from 1 and cells from 0, so channel 512 is cells[511].
        const RigCell& cell = cells[static_cast<size_t>(e.channel - 1)];
        EXPECT_EQ(cell.fixture, e.fixture) << e.channel;
        EXPECT_EQ(cell.index, e.index) << e.channel;
        EXPECT_EQ(cell.tint, e.tint) << e.channel;
        EXPECT_EQ(cell.label, e.label) << e.channel;
    }
    EXPECT_EQ(RigCells(Rig{}), std::vector<RigCell>(512)) << "no rig: every cell plain";
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The tooltip names the capability from the installed definition, and only while the rig's mode
// still matches it; without the definition it ends at the level.
TEST(RigCells, ToolTipNamesTheCapabilityTheLevelFallsIn)
{
    const std::string text = ReadText("/usr/share/qlcplus/fixtures/AFX/AFX-Spot-60-LED.qxf");
    FixtureDefinition definition;
    std::string problem;
    ASSERT_TRUE(ReadFixtureDefinition(text.data(), text.size(), &definition, &problem)) << problem;
    RigFixture spot = PatchedFixture("Spot 2", definition, definition.modes.at(0), 30);
    // Found by name, so the test does not depend on the channel order of the mode; -1 left over
    // stops the test before it serves as an index.
    int gobo = -1;
    for (size_t c = 0; c < spot.channels.size(); ++c)
        if (spot.channels[c].name == "Static Gobos")
            gobo = static_cast<int>(c);
    ASSERT_GE(gobo, 0);
    const int channel = spot.address + gobo;

    const std::vector<FixtureCapability>* capabilities =
        ChannelCapabilities(&definition, spot, gobo);
    ASSERT_NE(capabilities, nullptr);
    struct Case {
        uint8_t level;
        const char* capability;
    };
    // Levels 27 and 28 lie on either side of a range boundary, so a range includes its last level.
    for (const Case& c : {Case{0, "Open"}, Case{6, "Open"}, Case{21, "Gobo 3"}, Case{27, "Gobo 3"},
                          Case{28, "Gobo 4"}})
        EXPECT_EQ(CapabilityText(capabilities, c.level), c.capability) << int(c.level);
    // The percentage is of 255: 21 gives 8 and 128 gives 50. An empty capability drops its
    // separator too.
    EXPECT_EQ(CellToolTip(spot, gobo, channel, 21, CapabilityText(capabilities, 21)),
              "Spot 2 \xC2\xB7 Static Gobos \xC2\xB7 ch " + std::to_string(channel) +
                  " \xC2\xB7 21 (8 %) \xC2\xB7 Gobo 3");
    EXPECT_EQ(CellToolTip(spot, gobo, channel, 128, ""),
              "Spot 2 \xC2\xB7 Static Gobos \xC2\xB7 ch " + std::to_string(channel) +
                  " \xC2\xB7 128 (50 %)");

    // Each copy breaks one condition of the match, the mode name or the channel name, and the
    // lookup then gives null.
    RigFixture otherMode = spot;
    otherMode.mode = "No such mode";
    RigFixture renamed = spot;
    renamed.channels[static_cast<size_t>(gobo)].name = "Gobos";
    EXPECT_EQ(ChannelCapabilities(&definition, otherMode, gobo), nullptr);
    EXPECT_EQ(ChannelCapabilities(&definition, renamed, gobo), nullptr);
    EXPECT_EQ(ChannelCapabilities(nullptr, spot, gobo), nullptr);
    EXPECT_EQ(ChannelCapabilities(&definition, spot, 99), nullptr);
    EXPECT_EQ(CapabilityText(nullptr, 21), "");
}

}  // namespace
