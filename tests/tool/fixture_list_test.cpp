/*
 * Runs ListFixtures on libraries loaded from small definition files that the tests write into a
 * temporary folder, and checks the exit status, the output and the error text. The files have to
 * be written before the FixtureLibrary is built, since the library is const and is given just the
 * folder. List gathers the two streams and the status, so that a test can compare them in one go.
 * Text output is compared as exact strings, JSON mostly after parsing, so key order and spacing do
 * not matter there.
 */
#include "fixture_list.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& text)
{
    // An ofstream does not create missing folders, so the parent is made first; one that already
    // exists is no error.
    fs::create_directories(fs::path(path).parent_path());
    // The unnamed stream closes at the end of this statement, so the text is on disk before a
    // library reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// A bar of two heads, each red and a fine red, in a mode of its own and in a second mode.
const char kBar[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<FixtureDefinition>
 <Manufacturer>Maker B</Manufacturer><Model>Bar 2</Model><Type>LED Bar (Pixels)</Type>
 <Channel Name="Red 1" Preset="IntensityRed"/><Channel Name="Red 1 fine" Preset="IntensityRedFine"/>
 <Channel Name="Red 2" Preset="IntensityRed"/><Channel Name="Red 2 fine" Preset="IntensityRedFine"/>
 <Mode Name="Pixels">
  <Channel Number="0">Red 1</Channel><Channel Number="1">Red 2</Channel>
  <Channel Number="2">Red 2 fine</Channel><Channel Number="3">Red 1 fine</Channel>
  <Head><Channel>0</Channel><Channel>3</Channel></Head>
  <Head><Channel>1</Channel><Channel>2</Channel></Head>
 </Mode>
 <Mode Name="One"><Channel Number="0">Red 1</Channel></Mode>
</FixtureDefinition>
)";

// The small "m" matters: by byte value "Maker B" would sort before "maker a", so the expected
// order holds only if case is ignored.
const char kPar[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<FixtureDefinition>
 <Manufacturer>maker a</Manufacturer><Model>Par</Model><Type>Color Changer</Type>
 <Channel Name="Dimmer" Preset="IntensityDimmer"/>
 <Mode Name="1 channel"><Channel Number="0">Dimmer</Channel></Mode>
</FixtureDefinition>
)";

struct Listing {
    int status;
    std::string out;
    std::string err;
};

Listing List(const FixtureLibrary& library, const std::string& text, bool json = false,
             bool problems = false)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = ListFixtures(library, text, json, problems, out, err);
    return {status, out.str(), err.str()};
}

TEST(FixtureList, ListsEachMatchWithItsModesAndWidthsSortedByMakerAndModel)
{
    testsupport::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    WriteText(folder.Path("b.qxf"), kBar);
    WriteText(folder.Path("a.qxf"), kPar);
    // The root element is never closed. The plain listing must pass over this file silently, and
    // the problems listing must name it.
    WriteText(folder.Path("bad.qxf"), "<FixtureDefinition><Manufacturer>x</Manufacturer>");
    const FixtureLibrary library({folder.Path()});

    const Listing all = List(library, "");
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.out, "maker a\tPar\t1 channel (1 ch)\nMaker B\tBar 2\tPixels (4 ch); One (1 ch)\n");
    EXPECT_EQ(all.err, "");
    // Both makers contain "maker", so "bar" decides here: every word has to match, in any case.
    // "maker spot" below matches nothing for the same reason, and that still counts as success.
    EXPECT_EQ(List(library, "MAKER bar").out, "Maker B\tBar 2\tPixels (4 ch); One (1 ch)\n");
    const Listing none = List(library, "maker spot");
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "");

    const Listing problems = List(library, "", false, true);
    EXPECT_EQ(problems.status, 0);
    // rfind with position 0 can match at the start only, so this is a prefix test that leaves the
    // parser's own detail after it open.
    EXPECT_EQ(problems.out.rfind(folder.Path("bad.qxf") + "\tnot well-formed XML", 0), 0u)
        << problems.out;
    // One line break means one problem: the two good files are not reported.
    EXPECT_EQ(std::count(problems.out.begin(), problems.out.end(), '\n'), 1);
    const nlohmann::json problemsJson = nlohmann::json::parse(List(library, "", true, true).out);
    ASSERT_EQ(problemsJson.size(), 1u);
    EXPECT_EQ(problemsJson[0]["path"], folder.Path("bad.qxf"));
}

TEST(FixtureList, JsonGivesKindsOneBasedFineLinksWithinTheirHeadsAndTheHeads)
{
    testsupport::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    WriteText(folder.Path("b.qxf"), kBar);
    const FixtureLibrary library({folder.Path()});
    const Listing listing = List(library, "bar", true);
    EXPECT_EQ(listing.status, 0);
    // The definition counts channels from 0 and the JSON from 1, so head 0,3 becomes [1, 4]. "Red
    // 1 fine" is channel 4 and links to 1, although "Red 2" is the nearer red before it, because
    // the link stays within the head. A mode without heads has no "heads" key.
    const nlohmann::json expected = nlohmann::json::parse(R"json([{
        "maker": "Maker B", "model": "Bar 2", "type": "LED Bar (Pixels)",
        "modes": [
          {"name": "Pixels",
           "channels": [{"name": "Red 1", "kind": "red"}, {"name": "Red 2", "kind": "red"},
                        {"name": "Red 2 fine", "kind": "red", "fine_of": 2},
                        {"name": "Red 1 fine", "kind": "red", "fine_of": 1}],
           "heads": [[1, 4], [2, 3]]},
          {"name": "One", "channels": [{"name": "Red 1", "kind": "red"}]}]}])json");
    EXPECT_EQ(nlohmann::json::parse(listing.out), expected);
    EXPECT_EQ(nlohmann::json::parse(List(library, "nothing like it", true).out), nlohmann::json::array());
}

TEST(FixtureList, WithoutALibraryNamesTheFoldersLookedInOnOneLineAndSucceeds)
{
    const FixtureLibrary library({"/nonexistent/one", "/nonexistent/two"});
    for (const bool json : {false, true}) {
        // The message goes to the error stream in both forms, so the JSON output remains a valid,
        // empty array.
        const Listing listing = List(library, "par", json);
        EXPECT_EQ(listing.status, 0);
        EXPECT_EQ(listing.out, json ? "[]\n" : "");
        EXPECT_EQ(listing.err,
                  "corvane-tool: no fixture library: no .qxf file in /nonexistent/one, "
                  "/nonexistent/two (the qlcplus-data package installs one)\n");
    }
}

}  // namespace
