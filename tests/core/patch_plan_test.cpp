/*
 * Pins down the steps that bring new fixtures into a rig: searching a catalogue of models,
 * proposing a start address, naming the fixtures, refusing a bad request and building the result.
 * The rig tests work against one small rig whose free channels are 6-9, 24-39 and 45-512, so
 * expected addresses and messages can be worked out by hand. Addresses are 1-based and a universe
 * ends at 512. The last test puts the built fixtures into a copy of the rig, which shows that
 * names, addresses and rig check agree with each other.
 */
#include "show/patch_plan.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/fixture_library.h"

namespace {

// The number of channels sets how far the fixture reaches: address 10 with 14 channels takes
// 10-23.
RigFixture Block(const std::string& name, int address, int count)
{
    RigFixture fixture;
    fixture.name = name;
    fixture.maker = "Generic";
    fixture.model = "Generic";
    fixture.mode = std::to_string(count) + " Channels";
    fixture.address = address;
    fixture.channels.assign(static_cast<size_t>(count), RigChannel{"Dimmer", ChannelKind::Dimmer, -1});
    return fixture;
}

// A rig of "Par 1" (1-5), "Spot" (10-23) and "Par 2" (40-44).
Rig SmallRig()
{
    Rig rig;
    rig.fixtures = {Block("Par 1", 1, 5), Block("Spot", 10, 14), Block("Par 2", 40, 5)};
    return rig;
}

FixtureDefinition Definition(const std::string& maker, const std::string& model)
{
    FixtureDefinition definition;
    definition.maker = maker;
    definition.model = model;
    return definition;
}

TEST(PatchCatalogue, KeepsTheEntriesHoldingEveryWordOfTheSearchIgnoringCase)
{
    // Order matters: the expected matches are catalogue positions, one higher than in this vector
    // because entry 0 is the generic dimmer. Definition(2) is therefore definitions[1], and the
    // pointer comparison shows that entries point into the vector, which has to outlive the
    // catalogue.
    const std::vector<FixtureDefinition> definitions = {
        Definition("American DJ", "Mega Par Profile"), Definition("AFX", "Spot 60 LED"),
        Definition("Stairville", "LED PAR56"), Definition("Generic", "Generic RGB")};
    const PatchCatalogue catalogue(definitions);
    ASSERT_EQ(catalogue.size(), 5u);
    EXPECT_TRUE(catalogue.IsGenericDimmer(0));
    EXPECT_EQ(catalogue.Definition(0), nullptr);
    EXPECT_EQ(catalogue.Definition(2), &definitions[1]);

    // Search words are looked for across maker and model together, in any order and also inside
    // longer words: "stairville 56" finds its first word in the maker and its second within PAR56.
    // "led par" leaves out entry 2, which has LED but no par. Spaces alone hold no word, so they
    // narrow nothing.
    const struct {
        const char* text;
        std::vector<size_t> matches;
    } cases[] = {
        {"", {0, 1, 2, 3, 4}},
        {"   ", {0, 1, 2, 3, 4}},
        {"par", {1, 3}},
        {"PAR led", {3}},
        {"led par", {3}},
        {"afx spot", {2}},
        {"generic", {0, 4}},
        {"dimmer", {0}},
        {"stairville 56", {3}},
        {"smoke", {}},
        {"american dj", {1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(catalogue.Matches(c.text), c.matches) << '"' << c.text << '"';
}

TEST(PatchCatalogue, SearchesTheInstalledLibraryWithGenericDimmerFirst)
{
    // The library belongs to the machine the test runs on, so without one there is nothing to
    // check and the test skips.
    const FixtureLibrary& library = InstalledFixtureLibrary();
    if (library.FilesFound() == 0)
        GTEST_SKIP() << "no fixture library installed";
    const PatchCatalogue catalogue(library.Definitions());
    EXPECT_EQ(catalogue.size(), library.Definitions().size() + 1);
    const std::vector<size_t> spot = catalogue.Matches("afx spot 60");
    // An ASSERT, because the lines below index spot[0].
    ASSERT_EQ(spot.size(), 1u);
    EXPECT_EQ(catalogue.Model(spot[0]), "Spot 60 LED");
    EXPECT_EQ(catalogue.Definition(spot[0])->modes.front().channels.size(), 14u);
}

TEST(GenericDimmer, IsADimmerPackOfTheChosenWidth)
{
    const FixtureDefinition one = GenericDimmerDefinition(1);
    EXPECT_EQ(one.maker, "Generic");
    EXPECT_EQ(one.model, "Generic");
    ASSERT_EQ(one.modes.size(), 1u);
    EXPECT_EQ(one.modes[0].name, "1 Channel");
    const FixtureDefinition six = GenericDimmerDefinition(6);
    EXPECT_EQ(six.modes[0].name, "6 Channels");
    ASSERT_EQ(six.modes[0].channels.size(), 6u);
    EXPECT_EQ(six.modes[0].channels[5].name, "Dimmer 6");
    EXPECT_EQ(six.modes[0].channels[5].kind, ChannelKind::Dimmer);
    // Widths outside 1 to 512 are pulled to the nearer end: 0 gives one channel and 900 gives 512.
    EXPECT_EQ(GenericDimmerDefinition(0).modes[0].channels.size(), 1u);
    EXPECT_EQ(GenericDimmerDefinition(900).modes[0].channels.size(), 512u);
}

TEST(PatchProposal, TheAddressIsTheFirstFreeOneHoldingTheWholeBlock)
{
    const Rig rig = SmallRig();
    // A block takes width x count + gap x (count - 1) channels, with no gap after the last
    // fixture: 5 x 3 + 1 x 2 = 17 in the fourth case. Address 0 means that no free stretch is long
    // enough: 476 channels from 45 would end at 520.
    const struct {
        int width, count, gap;
        int address;
    } cases[] = {
        {4, 1, 0, 6},     // 6-9 between Par 1 and Spot
        {5, 1, 0, 24},    // 6-9 is one too short
        {5, 3, 0, 24},    // 24-38 of the free 24-39
        {5, 3, 1, 45},    // with gaps the block is 17 long, one more than 24-39
        {2, 2, 0, 6},     // 6-9 exactly
        {2, 2, 1, 24},    // 6-10 would reach Spot
        {14, 33, 0, 45},  // 45-506
        {14, 34, 0, 0},   // 476 channels: no room left after Par 2
        {1, 512, 0, 0},
    };
    for (const auto& c : cases) {
        PatchRequest request;
        request.width = c.width;
        request.count = c.count;
        request.gap = c.gap;
        EXPECT_EQ(ProposePatchAddress(rig, request), c.address)
            << c.count << " x " << c.width << " gap " << c.gap;
    }
    // The largest possible fixture fits an empty rig exactly, filling 1-512.
    PatchRequest whole;
    whole.width = 512;
    EXPECT_EQ(ProposePatchAddress(Rig{}, whole), 1);
}

TEST(PatchProposal, TheCountIsHeldToWhatOneUniverseHolds)
{
    // The limit is the largest n for which width x n + gap x (n - 1) stays within 512: 36 x 14 =
    // 504 fits, 37 x 14 = 518 does not.
    EXPECT_EQ(MaxPatchCount(1, 0), 512);
    EXPECT_EQ(MaxPatchCount(14, 0), 36);
    // A 65th fixture would add 5 + 3 channels and reach 517.
    EXPECT_EQ(MaxPatchCount(5, 3), 64);  // 64 x 5 + 63 x 3 = 509
    EXPECT_EQ(MaxPatchCount(512, 0), 1);
    EXPECT_EQ(MaxPatchCount(300, 0), 1);
}

TEST(PatchProposal, NamesAreTheModelsNumberedWhenSeveralOrTaken)
{
    const Rig rig = SmallRig();
    using Names = std::vector<std::string>;
    EXPECT_EQ(PatchNames(rig, "Wash", 1), Names{"Wash"});
    EXPECT_EQ(PatchNames(rig, "Wash", 3), (Names{"Wash 1", "Wash 2", "Wash 3"}));
    // "Spot" is in the rig already, so even a single fixture gets a number. "Par" is free because
    // the rig holds just "Par 1" and "Par 2"; two of them have to be numbered and go on at 3.
    EXPECT_EQ(PatchNames(rig, "Spot", 1), Names{"Spot 1"});
    EXPECT_EQ(PatchNames(rig, "Par", 1), Names{"Par"});
    EXPECT_EQ(PatchNames(rig, "Par", 2), (Names{"Par 3", "Par 4"}));
}

TEST(PatchProblem, RefusesOverlapsBlocksPast512AndBadFieldsNamingThem)
{
    const Rig rig = SmallRig();
    // The message gives the range of the one colliding fixture, not of the whole block: three of
    // width 5 from 26 take 26-30, 31-35 and 36-40, and the third meets Par 2. With a gap of 2 from
    // 24, the third starts at 24 + 2 x 7 = 38. The count limit follows the width: 512 / 4 = 128.
    const struct {
        int width, count, address, gap;
        const char* name;
        std::string problem;  // empty: accepted
    } cases[] = {
        {4, 1, 6, 0, "Wash", ""},
        {5, 3, 26, 0, "Wash", "Channels 36-40 overlap the fixture \"Par 2\" at 40-44."},
        {5, 3, 24, 2, "Wash", "Channels 38-42 overlap the fixture \"Par 2\" at 40-44."},
        {5, 1, 6, 0, "Wash", "Channels 6-10 overlap the fixture \"Spot\" at 10-23."},
        {1, 1, 3, 0, "Wash", "Channel 3 overlaps the fixture \"Par 1\" at 1-5."},
        {14, 2, 490, 0, "Spot", "The fixtures would take channels 490-517, past channel 512."},
        {5, 2, 500, 4, "Par", "The fixtures would take channels 500-513, past channel 512."},
        {5, 1, 508, 0, "Par", ""},
        {4, 1, 6, 0, "  ", "Give the fixtures a name."},
        {14, 37, 1, 0, "Spot", "The count must be between 1 and 36."},
        {4, 0, 6, 0, "Wash", "The count must be between 1 and 128."},
        {4, 1, 0, 0, "Wash", "The address must be between 1 and 512."},
        {4, 1, 513, 0, "Wash", "The address must be between 1 and 512."},
    };
    for (const auto& c : cases) {
        PatchRequest request;
        request.width = c.width;
        request.count = c.count;
        request.address = c.address;
        request.gap = c.gap;
        request.name = c.name;
        EXPECT_EQ(PatchProblem(rig, request), c.problem)
            << c.count << " x " << c.width << " at " << c.address << " gap " << c.gap;
    }
}

TEST(PatchedFixtures, AreSpacedByTheGapNamedInOrderAndCarryTheModesChannels)
{
    FixtureDefinition definition = Definition("Stairville", "LED PAR56");
    FixtureMode mode;
    mode.name = "5 Channel";
    for (const char* name : {"Red", "Green", "Blue", "Mode", "Speed"})
        mode.channels.push_back({name, ChannelKind::Other, false, -1, -1, nullptr});
    // One channel differs in kind from the others, so the check on fixtures[1] below can tell a
    // copied kind from a default.
    mode.channels[0].kind = ChannelKind::Red;
    definition.modes.push_back(mode);

    // Starts lie width + gap = 7 apart: 100, 107 and 114. The last fixture ends at 114 + 5 - 1 =
    // 118, which also closes the range text.
    PatchRequest request;
    request.width = 5;
    request.count = 3;
    request.address = 100;
    request.gap = 2;
    request.name = "Par";
    const Rig rig = SmallRig();
    const std::vector<RigFixture> fixtures = PatchedFixtures(rig, definition, mode, request);
    ASSERT_EQ(fixtures.size(), 3u);
    EXPECT_EQ(fixtures[0].name, "Par 3");
    EXPECT_EQ(fixtures[2].name, "Par 5");
    EXPECT_EQ(fixtures[0].address, 100);
    EXPECT_EQ(fixtures[1].address, 107);
    EXPECT_EQ(fixtures[2].address, 114);
    EXPECT_EQ(fixtures[2].LastAddress(), 118);
    EXPECT_EQ(PatchRangeText(request), "Channels 100-118");
    EXPECT_EQ(fixtures[1].maker, "Stairville");
    EXPECT_EQ(fixtures[1].mode, "5 Channel");
    EXPECT_EQ(fixtures[1].channels[0].kind, ChannelKind::Red);

    // The new fixtures must be acceptable next to the old ones, not just among themselves.
    Rig after = rig;
    after.fixtures.insert(after.fixtures.end(), fixtures.begin(), fixtures.end());
    EXPECT_EQ(RigProblem(after), "");
}

}  // namespace
