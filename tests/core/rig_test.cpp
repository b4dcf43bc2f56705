/*
 * Checks the rules a rig must keep, the searches in it, patching from a fixture definition, and
 * the rig file's text form. The helpers build rigs without checking them, so a test can hand a
 * faulty one to RigProblem or RigFixtureProblem and compare the exact message. The file tests send
 * a rig through RigFileText and ParseRigFile and expect it back unchanged, or damage such a text
 * in one place and expect a refusal that leaves the rig empty. In memory a fine link counts
 * channels from 0, while the file and the messages count from 1.
 */
#include "show/rig.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/rig_json.h"

namespace {

// A fixture of count channels named "Ch 1", "Ch 2", ..., all dimmers.
RigFixture Fixture(const std::string& name, int address, int count)
{
    // A count of 0 gives a fixture without channels, which serves both as a faulty case and as the
    // blank that Head fills in.
    RigFixture fixture;
    fixture.name = name;
    fixture.maker = "Maker";
    fixture.model = "Model";
    fixture.mode = std::to_string(count) + " Channel";
    fixture.address = address;
    for (int c = 0; c < count; ++c)
        fixture.channels.push_back({"Ch " + std::to_string(c + 1), ChannelKind::Dimmer, -1});
    return fixture;
}

// Takes the fixtures as they are, overlaps and duplicate names included, since the faulty cases
// need them.
Rig RigOf(std::vector<RigFixture> fixtures)
{
    Rig rig;
    rig.fixtures = std::move(fixtures);
    return rig;
}

// A moving head's channels: pan, its fine channel, tilt, its fine channel, a dimmer.
RigFixture Head(const std::string& name, int address)
{
    // Only the name and address are kept from Fixture; the "0 Channel" mode and the empty channel
    // list are replaced below.
    RigFixture fixture = Fixture(name, address, 0);
    fixture.maker = "AFX";
    fixture.model = "Spot";
    fixture.mode = "5 Channel";
    fixture.channels = {{"Pan", ChannelKind::Pan, -1},
                        {"Pan fine", ChannelKind::Pan, 0},
                        {"Tilt", ChannelKind::Tilt, -1},
                        {"Tilt fine", ChannelKind::Tilt, 2},
                        {"Dimmer", ChannelKind::Dimmer, -1}};
    return fixture;
}

TEST(Rig, NamesTheFirstFaultOfARigInItsOrder)
{
    // Index 1 is Pan fine itself, so the link points at its own channel; the message counts from 1
    // and calls it channel 2.
    RigFixture selfFine = Head("Spot", 1);
    selfFine.channels[1].fineOf = 1;
    // With five channels the last index is 4, so 5 is the first value past the end and is reported
    // as channel 6.
    RigFixture farFine = Head("Spot", 1);
    farFine.channels[3].fineOf = 5;
    struct Case {
        const char* what;
        Rig rig;
        std::string problem;  // empty: valid
    };
    // A fixture's last channel is its address + count - 1. B at 6 with 500 channels ends at 505,
    // so C can start at 506 and end at 512, while B at 510 with 4 would end at 513. In the last
    // case the second A also overlaps the first, 3-7 against 1-5, but the name is reported, so the
    // name check comes before the overlap check.
    const std::vector<Case> cases = {
        {"empty", Rig{}, ""},
        {"edge to edge up to 512",
         RigOf({Fixture("A", 1, 5), Fixture("B", 6, 500), Fixture("C", 506, 7)}), ""},
        {"a whole universe", RigOf({Fixture("All", 1, 512)}), ""},
        {"past 512", RigOf({Fixture("A", 1, 5), Fixture("B", 510, 4)}),
         "fixtures[1]: fixture \"B\" at 510 with 4 channels passes channel 512"},
        {"overlap, named by both ranges",
         RigOf({Fixture("A", 1, 5), Fixture("B", 100, 2), Fixture("C", 5, 3)}),
         "fixtures[2]: fixture \"C\" (5-7) overlaps fixture \"A\" (1-5)"},
        {"inside another", RigOf({Fixture("A", 10, 20), Fixture("B", 12, 1)}),
         "fixtures[1]: fixture \"B\" (12-12) overlaps fixture \"A\" (10-29)"},
        {"duplicate name", RigOf({Fixture("A", 1, 5), Fixture("A", 6, 5)}),
         "fixtures[1]: the name \"A\" is taken by the fixture at 1-5"},
        {"more than 512 channels", RigOf({Fixture("Big", 1, 513)}),
         "fixtures[0]: fixture \"Big\" has 513 channels, more than the 512 of a universe"},
        {"no channels", RigOf({Fixture("A", 1, 0)}), "fixtures[0]: fixture \"A\" has no channels"},
        {"no name", RigOf({Fixture("", 1, 1)}), "fixtures[0]: the fixture has no name"},
        {"address 0", RigOf({Fixture("A", 0, 1)}),
         "fixtures[0]: fixture \"A\": address 0 is outside 1..512"},
        {"fine channel refining itself", RigOf({selfFine}),
         "fixtures[0]: fixture \"Spot\": channel 2 (Pan fine) refines channel 2, which is not "
         "another of its 5 channels"},
        {"fine channel refining past the fixture", RigOf({farFine}),
         "fixtures[0]: fixture \"Spot\": channel 4 (Tilt fine) refines channel 6, which is not "
         "another of its 5 channels"},
        {"the first of two faults", RigOf({Fixture("A", 1, 5), Fixture("A", 3, 5)}),
         "fixtures[1]: the name \"A\" is taken by the fixture at 1-5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RigProblem(c.rig), c.problem) << c.what;
}

TEST(Rig, ChecksAFixtureAgainstTheRestSkippingTheOneItReplaces)
{
    // A holds 1-5 and B holds 6-10. The 1 passed below is B's index, the fixture left out of the
    // comparison.
    const Rig rig = RigOf({Fixture("A", 1, 5), Fixture("B", 6, 5)});
    // B moved onto A's channels, or renamed to A, is refused; B moved within its own channels
    // is not, as B stands in for itself.
    RigFixture moved = Fixture("B", 4, 5);
    // These messages lack the "fixtures[1]: " that RigProblem puts in front, as the fixture
    // checked need not be in the rig yet.
    EXPECT_EQ(RigFixtureProblem(rig, moved, 1), "fixture \"B\" (4-8) overlaps fixture \"A\" (1-5)");
    EXPECT_EQ(RigFixtureProblem(rig, Fixture("A", 6, 5), 1),
              "the name \"A\" is taken by the fixture at 1-5");
    // 7-11 shares channels only with B's own old place 6-10, which is skipped.
    EXPECT_EQ(RigFixtureProblem(rig, Fixture("B", 7, 5), 1), "");
    // Without skipping, the fixture clashes with itself.
    EXPECT_NE(RigFixtureProblem(rig, Fixture("B", 7, 5)), "");
}

TEST(Rig, FindsFixturesByNameAndChannelAndTheFirstFreeBlock)
{
    // The fixtures cover 3-7, 10-11 and 500-512, which leaves the gaps 1-2, 8-9 and 12-499.
    const Rig rig = RigOf({Fixture("A", 3, 5), Fixture("B", 10, 2), Fixture("C", 500, 13)});
    EXPECT_EQ(FindFixture(rig, "B"), 1);
    // Names are compared with their case, so "b" does not find B.
    EXPECT_EQ(FindFixture(rig, "b"), -1);
    // The result is an index into the fixtures, with -1 for a free channel. Channels 2 and 8 lie
    // just outside A; 3 and 7 are its two ends.
    EXPECT_EQ(FixtureAtChannel(rig, 2), -1);
    EXPECT_EQ(FixtureAtChannel(rig, 3), 0);
    EXPECT_EQ(FixtureAtChannel(rig, 7), 0);
    EXPECT_EQ(FixtureAtChannel(rig, 8), -1);
    EXPECT_EQ(FixtureAtChannel(rig, 512), 2);

    // Three channels do not fit in 1-2 or 8-9 and go to 12. The gap 12-499 takes exactly 488, so
    // 489 finds no place. An address of 0 means none, also for a count of 0 or more than 512.
    const struct {
        int count;
        int address;
    } cases[] = {{1, 1}, {2, 1}, {3, 12}, {488, 12}, {489, 0}, {0, 0}, {513, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FirstFreeAddress(rig, c.count), c.address) << c.count << " channels";
    EXPECT_EQ(FirstFreeAddress(Rig{}, 512), 1);
}

TEST(Rig, APatchedFixtureCopiesItsModesChannelsAndFineLinks)
{
    FixtureDefinition definition;
    definition.maker = "AFX";
    definition.model = "Spot";
    FixtureMode mode;
    mode.name = "Standard";
    // The fourth value, 0 for Pan fine, is the link that must come out as the patched channel's
    // fineOf.
    FixtureChannel pan{"Pan", ChannelKind::Pan, false, -1, -1, nullptr};
    FixtureChannel panFine{"Pan fine", ChannelKind::Pan, true, 0, -1, nullptr};
    mode.channels = {pan, panFine};
    // The empty mode in front makes sure that the mode passed in is the one copied, not the
    // definition's first.
    definition.modes = {FixtureMode{}, mode};

    const RigFixture fixture = PatchedFixture("Spot 1", definition, definition.modes[1], 40);
    EXPECT_EQ(fixture.name, "Spot 1");
    EXPECT_EQ(fixture.maker, "AFX");
    EXPECT_EQ(fixture.model, "Spot");
    EXPECT_EQ(fixture.mode, "Standard");
    EXPECT_EQ(fixture.address, 40);
    // Two channels from 40 end at 40 + 2 - 1 = 41.
    EXPECT_EQ(fixture.LastAddress(), 41);
    const std::vector<RigChannel> expected = {{"Pan", ChannelKind::Pan, -1},
                                              {"Pan fine", ChannelKind::Pan, 0}};
    EXPECT_EQ(fixture.channels, expected);
}

TEST(RigFile, WritesAndReadsARigAsItWas)
{
    // The quotes and the non-ASCII dot in the name test the escaping and encoding, and Spot 2
    // fills 508-512, up to the last channel.
    const Rig rig = RigOf({Head("Spot 1", 1), Fixture("Par \"1\" ·", 6, 3), Head("Spot 2", 508)});
    const std::string text = RigFileText(rig);
    // Starts with a fixture in it, so a parser that added to the rig instead of replacing it would
    // fail the comparison.
    Rig read = RigOf({Fixture("stale", 1, 1)});
    std::string error;
    ASSERT_TRUE(ParseRigFile(text, &read, &error)) << error;
    EXPECT_EQ(read, rig);
    EXPECT_EQ(RigFileText(read), text);

    // fine_of counts from 1 and is left out for a channel that refines none.
    const ShowJson json = RigToJson(rig);
    // Pan fine's fineOf 0 is written as 1, and Tilt fine's 2 as 3.
    EXPECT_EQ(json[0]["channels"][1]["fine_of"], 1);
    EXPECT_EQ(json[0]["channels"][3]["fine_of"], 3);
    EXPECT_FALSE(json[0]["channels"][0].contains("fine_of"));
    EXPECT_EQ(json[0]["channels"][0]["kind"], "pan");
    EXPECT_EQ(json[2]["address"], 508);

    // The rig read into still holds the three fixtures from above, so an empty file must clear it.
    ASSERT_TRUE(ParseRigFile(RigFileText(Rig{}), &read, &error)) << error;
    EXPECT_TRUE(read.empty());
}

// A rig file whose one fixture is spot with the field at key replaced by value (a JSON text).
std::string FileWith(const std::string& key, const std::string& value)
{
    ShowJson file = ShowJson::parse(RigFileText(RigOf({Head("Spot", 1)})));
    // Moves down the tree one part of the key at a time and points into file, so the assignment
    // after the loop changes file itself.
    ShowJson* field = &file;
    std::string rest = key;
    while (!rest.empty()) {
        const size_t dot = rest.find('.');
        const std::string part = rest.substr(0, dot);
        rest = dot == std::string::npos ? "" : rest.substr(dot + 1);
        // A part made of digits is an array index, any other an object key: "fixtures.0.address"
        // goes through the array's first entry to its address. A key not there yet is added, which
        // is how the unknown field cases get their field.
        field = part.find_first_not_of("0123456789") == std::string::npos
                    ? &(*field)[std::stoul(part)]
                    : &(*field)[part];
    }
    *field = ShowJson::parse(value);
    return file.dump();
}

TEST(RigFile, RefusesAFaultyFileWholeNamingItsFirstFault)
{
    // The spots hold 1-5 and 6-10. The three texts made from this one are edited as strings, and a
    // search that finds nothing makes replace throw, so a change in the file's layout cannot go
    // unnoticed.
    const std::string twoSpots = RigFileText(RigOf({Head("Spot 1", 1), Head("Spot 2", 6)}));
    std::string duplicate = twoSpots;
    duplicate.replace(duplicate.find("Spot 2"), 6, "Spot 1");
    // The 12 characters are the quoted key, colon, space and digit as RigFileText lays them out.
    // Moved to 4, Spot 2 covers 4-8 and meets Spot 1 on channels 4 and 5.
    std::string onto = twoSpots;
    onto.replace(onto.find("\"address\": 6"), 12, "\"address\": 4");
    // This has to be done in the text, as a parsed object holds only one value for a key. The
    // first fixture's maker becomes a second name.
    std::string twiceField = twoSpots;
    twiceField.replace(twiceField.find("\"maker\""), 7, "\"name\"");
    // Address 509 is valid by itself but ends at 513 with five channels, so the fixture is named;
    // 513 is already refused as a field. For channels.1, a fine_of of 2 is the channel itself, as
    // the file counts from 1.
    const struct {
        const char* what;
        std::string text;
        std::string error;
    } cases[] = {
        {"not JSON", "{\"format\": ", "invalid JSON"},
        {"not an object", "[]", "expected a rig file's object, found array"},
        {"another format", FileWith("format", "\"corvane-show\""), "not a rig file"},
        {"another version", FileWith("version", "2"),
         "the rig file's version 2 is not 1, the one this editor reads"},
        {"no fixtures", FileWith("fixtures", "null"), "fixtures: expected an array, found null"},
        {"unknown top field", FileWith("extra", "1"), "extra: unknown field"},
        {"unknown fixture field", FileWith("fixtures.0.colour", "1"),
         "fixtures[0].colour: unknown field"},
        {"missing field", FileWith("fixtures.0", "{\"name\": \"A\"}"),
         "fixtures[0]: missing field \"maker\""},
        {"a field twice", twiceField, "the field \"name\" is given twice"},
        {"past 512", FileWith("fixtures.0.address", "509"),
         "fixtures[0]: fixture \"Spot\" at 509 with 5 channels passes channel 512"},
        {"address out of range", FileWith("fixtures.0.address", "513"),
         "fixtures[0].address: 513 is outside 1..512"},
        {"address not an integer", FileWith("fixtures.0.address", "1.5"),
         "fixtures[0].address: expected an integer, found 1.5"},
        {"overlapping", onto, "fixtures[1]: fixture \"Spot 2\" (4-8) overlaps fixture "
                              "\"Spot 1\" (1-5)"},
        {"duplicate name", duplicate,
         "fixtures[1]: the name \"Spot 1\" is taken by the fixture at 1-5"},
        {"more than 512 channels",
         FileWith("fixtures.0.channels", ShowJson(std::vector<ShowJson>(
                                                      513, {{"name", "D"}, {"kind", "dimmer"}}))
                                             .dump()),
         "fixtures[0].channels: 513 channels, not 1..512"},
        {"no channels", FileWith("fixtures.0.channels", "[]"),
         "fixtures[0].channels: 0 channels, not 1..512"},
        {"unknown kind", FileWith("fixtures.0.channels.2.kind", "\"zoom\""),
         "fixtures[0].channels[2].kind: unknown kind \"zoom\""},
        {"fine_of past the list", FileWith("fixtures.0.channels.1.fine_of", "6"),
         "fixtures[0].channels[1].fine_of: 6 is outside 1..5"},
        {"fine_of 0", FileWith("fixtures.0.channels.1.fine_of", "0"),
         "fixtures[0].channels[1].fine_of: 0 is outside 1..5"},
        {"fine_of itself", FileWith("fixtures.0.channels.1.fine_of", "2"),
         "fixtures[0].channels[1].fine_of: a channel cannot refine itself"},
        {"name not a string", FileWith("fixtures.0.name", "7"),
         "fixtures[0].name: expected a string, found number"},
    };
    for (const auto& c : cases) {
        // Not empty at the start, so the last check shows that a refused file clears the rig.
        Rig rig = RigOf({Fixture("stale", 1, 1)});
        std::string error;
        EXPECT_FALSE(ParseRigFile(c.text, &rig, &error)) << c.what;
        // The expected text need only occur somewhere in the message, which may say more around
        // it.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(rig.empty()) << c.what;
    }
}

}  // namespace
