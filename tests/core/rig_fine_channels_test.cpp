/*
 * Checks how a rig's fine channels end up in the table of offsets. A rig is built,
 * FineChannelsFromRig collects its pairs, and ApplyFineChannels and then MarkFineChannels turn
 * them and a starting table into the result compared. That order matters, as the marking is given
 * only the finished bytes and nothing of the rig. One test uses hand-made fixtures with awkward
 * layouts, the other a fixture file installed on the machine.
 */
#include "show/rig_fine_channels.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/fixture_library.h"
#include "show/channel_tables.h"

namespace {

RigFixture Fixture(const std::string& name, int address, std::vector<RigChannel> channels)
{
    return {name, "Maker", "Model", "Mode", address, std::move(channels)};
}

// The table the rig gives over offsets, with its fine channels marked, as signed values.
std::vector<int> MarkedTable(const RigFineChannels& fine, std::vector<int> offsets)
{
    // The offsets are this function's own copy, so the caller's starting table stays as it was.
    ApplyFineChannels(fine, offsets.data());
    // Negative offsets wrap in these bytes: -1 is stored as 255 and reads as -1 again through
    // int8_t below.
    uint8_t table[kChannels];
    for (int i = 0; i < kChannels; ++i)
        table[i] = static_cast<uint8_t>(offsets[static_cast<size_t>(i)]);
    MarkFineChannels(table);
    std::vector<int> marked(kChannels);
    for (int i = 0; i < kChannels; ++i)
        marked[static_cast<size_t>(i)] = static_cast<int8_t>(table[i]);
    return marked;
}

TEST(RigFineChannels, PairsGetTheirOffsetTheRigsOtherChannelsZeroAndTheRestStay)
{
    // A channel's last value is the index, from 0 within its fixture, of the channel it refines,
    // or -1 for none.
    Rig rig;
    // 37: pan, pan fine, tilt, tilt fine, dimmer.
    rig.fixtures.push_back(Fixture("Spot 1", 37, {{"Pan", ChannelKind::Pan, -1},
                                                  {"Pan fine", ChannelKind::Pan, 0},
                                                  {"Tilt", ChannelKind::Tilt, -1},
                                                  {"Tilt fine", ChannelKind::Tilt, 2},
                                                  {"Dimmer", ChannelKind::Dimmer, -1}}));
    // 100: a fine channel before its coarse one.
    rig.fixtures.push_back(Fixture("Odd 1", 100, {{"Dimmer fine", ChannelKind::Dimmer, 1},
                                                  {"Dimmer", ChannelKind::Dimmer, -1}}));
    // 300: a fine channel 140 channels from its coarse one.
    std::vector<RigChannel> wide(141, {"Other", ChannelKind::Other, -1});
    // Indexes 0 and 140 are channels 300 and 440. A signed byte ends at 127, so this pair is
    // reported instead of written.
    wide[0] = {"Zoom", ChannelKind::Effect, -1};
    wide[140] = {"Zoom fine", ChannelKind::Effect, 0};
    rig.fixtures.push_back(Fixture("Wide 1", 300, wide));

    const RigFineChannels fine = FineChannelsFromRig(rig);
    // The pairs are 37 with 38, 39 with 40 and 101 with 100; the one in Wide 1 is not counted.
    EXPECT_EQ(fine.pairs, 3);
    ASSERT_EQ(fine.unwritable.size(), 1u);
    EXPECT_EQ(fine.unwritable[0], "Wide 1: Zoom fine (ch 440) is 140 channels from Zoom (ch 300)");
    EXPECT_NE(UnwritableFineChannelsText(fine).find(fine.unwritable[0]), std::string::npos);

    std::vector<int> before(kChannels, 0);
    before[4] = 3;      // channel 5, unpatched: stays, and so does its fine channel 8
    before[37] = 9;     // channel 38, Spot 1's pan fine: the rig decides
    before[40] = 2;     // channel 41, Spot 1's dimmer: 0
    before[299 + 5] = 7;  // channel 305, inside Wide 1: 0
    const std::vector<int> table = MarkedTable(fine, before);
    // Channel 47 shows that the old 9 on channel 38 is gone, which would have marked 38 + 9 = 47.
    // Channel 101 holds -1 as its fine channel comes just before it.
    const struct {
        int channel;
        int value;
    } expected[] = {
        {5, 3},   {8, kFineChannelMarker},   {37, 1},   {38, kFineChannelMarker},
        {39, 1},  {40, kFineChannelMarker},  {41, 0},   {47, 0},
        {100, kFineChannelMarker}, {101, -1}, {300, 0}, {305, 0}, {440, 0},
    };
    for (const auto& e : expected)
        EXPECT_EQ(table[static_cast<size_t>(e.channel - 1)], e.value) << "channel " << e.channel;

    EXPECT_EQ(FineChannelsFromRig(Rig{}).pairs, 0);
    EXPECT_TRUE(UnwritableFineChannelsText(FineChannelsFromRig(Rig{})).empty());
}

// Four moving heads with pan and tilt fine channels, from the installed library: eight pairs.
TEST(RigFineChannels, FourSpotsOfTheLibraryGiveEightPairs)
{
    const std::string path = "/usr/share/qlcplus/fixtures/AFX/AFX-Spot-60-LED.qxf";
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FixtureDefinition definition;
    std::string problem;
    ASSERT_TRUE(ReadFixtureDefinition(text.data(), text.size(), &definition, &problem))
        << path << ": " << problem;
    // Points into definition.modes, so definition must stay unchanged while mode is used.
    const FixtureMode* mode = nullptr;
    for (const FixtureMode& m : definition.modes)
        if (m.channels.size() == 14)
            mode = &m;
    ASSERT_NE(mode, nullptr);
    Rig rig;
    // The addresses are 1, 15, 29 and 43, so the 14-channel blocks touch without overlapping.
    for (int i = 0; i < 4; ++i)
        rig.fixtures.push_back(PatchedFixture("Spot 60 LED " + std::to_string(i + 1), definition,
                                              *mode, 1 + 14 * i));
    const RigFineChannels fine = FineChannelsFromRig(rig);
    EXPECT_EQ(fine.pairs, 8);
    EXPECT_TRUE(fine.unwritable.empty());
    const std::vector<int> table = MarkedTable(fine, std::vector<int>(kChannels, 0));
    int marked = 0;
    for (const int value : table)
        marked += value == kFineChannelMarker;
    EXPECT_EQ(marked, 8);
}

}  // namespace
