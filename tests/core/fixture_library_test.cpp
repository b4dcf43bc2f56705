/*
 * Checks how QLC+ fixture definitions become modes made of typed channels, and how a library
 * gathers them from folders. Some tests hand text straight to the reader or a compact mode to the
 * linking rule; others write files into a temporary folder and build a library over it. The
 * installed ones read the system's own definitions and are skipped where those are missing.
 * KindsOf turns a whole mode into one line, so a single comparison covers order, kinds, fine links
 * and heads. The bad files serve both the reader and the library tests, so both are held to the
 * same reasons.
 */
#include "files/fixture_library.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "../support/scoped_env.h"
#include "../support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const char kSystemFolder[] = "/usr/share/qlcplus/fixtures";

// A mode's channels in one line: each channel's kind, "~N" for a fine channel linked to channel
// N (0-based, "~-1" unlinked), "@H" for a channel of head H.
std::string KindsOf(const FixtureMode& mode)
{
    // For example, a coarse pan, its fine channel and a red in head 0 read as "pan pan~0 red@0".
    // Coarse channels show no link, and channels outside every head show no "@".
    std::string text;
    for (const FixtureChannel& channel : mode.channels) {
        if (!text.empty())
            text += ' ';
        text += ChannelKindName(channel.kind);
        if (channel.fine)
            text += "~" + std::to_string(channel.fineOf);
        if (channel.head >= 0)
            text += "@" + std::to_string(channel.head);
    }
    return text;
}

// Gives the first mode with exactly this name, or null. The pointer leads into the definition
// passed in, so it is good only as long as that definition lives, and callers must check it before
// use.
const FixtureMode* ModeNamed(const FixtureDefinition& definition, const std::string& name)
{
    for (const FixtureMode& mode : definition.modes)
        if (mode.name == name)
            return &mode;
    return nullptr;
}

// Reads the file byte for byte, without any newline translation. A file that cannot be opened
// gives an empty string and no error, so a caller notices only when it looks for something in the
// text.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the parent folders first, since opening a stream does not. The stream is a temporary
// that closes at the end of its statement, so the text is written out by the time a library reads
// the folder.
void WriteText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

bool SystemLibraryInstalled()
{
    // One known file stands for the whole package, so an empty or unrelated folder at that path
    // does not count as installed.
    return fs::exists(std::string(kSystemFolder) + "/AFX/AFX-Spot-60-LED.qxf");
}

// A small definition with the given channels and modes.
std::string Definition(const std::string& body, const std::string& model = "Test Par")
{
    // The body goes between the Type element and the closing tag, so it must bring its own
    // channels and at least one mode to be accepted. The maker is the same for every definition
    // built here; only the model can be varied.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE FixtureDefinition>\n"
           "<FixtureDefinition xmlns=\"http://www.qlcplus.org/FixtureDefinition\">\n"
           " <Manufacturer>Test Maker</Manufacturer>\n <Model>" +
           model + "</Model>\n <Type>Color Changer</Type>\n" + body + "</FixtureDefinition>\n";
}

// Has only red and green, and both channels come before the mode that names them. The body is
// complete, so a test that breaks something else around it knows where the refusal comes from.
const char kRgbBody[] =
    " <Channel Name=\"Red\" Preset=\"IntensityRed\"/>\n"
    " <Channel Name=\"Green\" Preset=\"IntensityGreen\"/>\n"
    " <Mode Name=\"2ch\">\n  <Channel Number=\"0\">Red</Channel>\n"
    "  <Channel Number=\"1\">Green</Channel>\n </Mode>\n";

TEST(FixtureKinds, AreSpelledAsEveryFileWritesThemAndReadBack)
{
    // Joining the names in the order of kAllChannelKinds lets one comparison fix every spelling,
    // the order of the list and the absence of further kinds.
    std::string names;
    for (const ChannelKind kind : kAllChannelKinds) {
        names += std::string(names.empty() ? "" : " ") + ChannelKindName(kind);
        ChannelKind back = ChannelKind::Other;
        // The result is checked as well as the value, because back starts as Other and would look
        // right for that kind even if the lookup had failed.
        EXPECT_TRUE(ChannelKindFromName(ChannelKindName(kind), &back));
        EXPECT_EQ(back, kind);
    }
    EXPECT_EQ(names,
              "dimmer red green blue white amber uv cyan magenta yellow lime pan tilt colour-wheel "
              "gobo shutter speed effect maintenance other");
    // A lookup that fails must leave its output alone. Spelling is exact: a space for the hyphen
    // or a capital letter is enough to be refused.
    ChannelKind unchanged = ChannelKind::Pan;
    EXPECT_FALSE(ChannelKindFromName("colour wheel", &unchanged));
    EXPECT_FALSE(ChannelKindFromName("Dimmer", &unchanged));
    EXPECT_EQ(unchanged, ChannelKind::Pan);
    EXPECT_TRUE(IsIntensityKind(ChannelKind::Dimmer));
    EXPECT_TRUE(IsIntensityKind(ChannelKind::Lime));
    EXPECT_FALSE(IsIntensityKind(ChannelKind::Shutter));
    EXPECT_FALSE(IsIntensityKind(ChannelKind::ColourWheel));
}

// Builds a mode from a compact text: one word per channel, its kind, "." after it for a fine
// channel and "@H" for a channel of head H.
FixtureMode ModeOf(const std::string& text)
{
    FixtureMode mode;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        FixtureChannel channel;
        const std::size_t at = word.find('@');
        // The head is cut off before the fine mark is looked for, so that in "red.@1" the dot is
        // the last character left.
        if (at != std::string::npos) {
            channel.head = std::stoi(word.substr(at + 1));
            word = word.substr(0, at);
            // Heads count from 0 and can first appear in any order, so the list grows to reach the
            // number just read. A first word "red@1" makes two heads, of which head 0 is still
            // empty.
            if (mode.heads.size() <= static_cast<std::size_t>(channel.head))
                mode.heads.resize(static_cast<std::size_t>(channel.head) + 1);
            // Runs before the channel is added, so the current size of the list is the index the
            // channel is about to get.
            mode.heads[static_cast<std::size_t>(channel.head)].push_back(
                static_cast<int>(mode.channels.size()));
        }
        if (!word.empty() && word.back() == '.') {
            channel.fine = true;
            word.pop_back();
        }
        // A misspelt kind in a case fails here under its own name, instead of showing up later as
        // a puzzling link.
        EXPECT_TRUE(ChannelKindFromName(word, &channel.kind)) << word;
        channel.fineOf = 99;  // stale: the rule must set every channel's link
        mode.channels.push_back(channel);
    }
    return mode;
}

TEST(FineLinks, RefineTheNearestCoarseOfTheirKindBeforeElseAfterWithinTheirHead)
{
    struct Case {
        const char* mode;
        std::vector<int> fineOf;
    };
    // Links are 0-based indexes, and -1 means no link. In "red@0 green@1 red@1 red.@1 red.@0"
    // channel 3 takes 2, the red of head 1, while channel 4 passes over that nearer red and takes
    // 0, the red of its own head.
    const Case cases[] = {
        {"pan pan. tilt tilt.", {-1, 0, -1, 2}},
        {"pan pan pan.", {-1, -1, 1}},                      // the nearest coarse before
        {"pan. pan pan", {1, -1, -1}},                      // none before: the nearest after
        {"pan pan. pan", {-1, 0, -1}},                      // before wins over after
        {"tilt. pan", {-1, -1}},                            // another kind is never refined
        {"dimmer. dimmer.", {-1, -1}},                      // a fine channel is never coarse
        {"red@0 red.@1", {-1, -1}},                         // another head's coarse is not its own
        {"red@0 green@1 red@1 red.@1 red.@0", {-1, -1, -1, 2, 0}},
        {"dimmer dimmer.@0 dimmer. red@0", {-1, -1, 0, -1}},  // outside every head: among those
    };
    for (const Case& c : cases) {
        FixtureMode mode = ModeOf(c.mode);
        // Changes the mode in place, and must overwrite the 99 that ModeOf left in every channel,
        // coarse ones included, or the comparison below fails.
        LinkFineChannels(&mode);
        std::vector<int> links;
        for (const FixtureChannel& channel : mode.channels)
            links.push_back(channel.fineOf);
        EXPECT_EQ(links, c.fineOf) << c.mode;
    }
}

TEST(FixtureDefinitionReader, TakesTheKindFromThePresetElseFromTheGroupAndItsColour)
{
    // Each channel tries one way of stating a kind. Group Intensity is a dimmer unless a Colour
    // names amber, UV or lime, and Byte 1 makes the channel fine. The last channel has both a
    // preset and a group that disagree, and the preset must win on both counts: it is a coarse
    // tilt and not a fine gobo.
    const std::string text = Definition(
        " <Channel Name=\"Dim\"><Group Byte=\"0\">Intensity</Group></Channel>\n"
        " <Channel Name=\"Dim fine\"><Group Byte=\"1\">Intensity</Group></Channel>\n"
        " <Channel Name=\"A\"><Group Byte=\"0\">Intensity</Group><Colour>Amber</Colour></Channel>\n"
        " <Channel Name=\"U\"><Group Byte=\"0\">Intensity</Group><Colour>UV</Colour></Channel>\n"
        " <Channel Name=\"L\"><Group Byte=\"0\">Intensity</Group><Colour>Lime</Colour></Channel>\n"
        " <Channel Name=\"P\"><Group Byte=\"0\">Pan</Group></Channel>\n"
        " <Channel Name=\"P fine\"><Group Byte=\"1\">Pan</Group></Channel>\n"
        " <Channel Name=\"Wheel\"><Group Byte=\"0\">Colour</Group>\n"
        "  <Capability Min=\"0\" Max=\"127\">Open</Capability>\n"
        "  <Capability Min=\"128\" Max=\"255\" Preset=\"ColorMacro\" Res1=\"#ff0000\">Red</Capability>\n"
        " </Channel>\n"
        " <Channel Name=\"Prism\"><Group Byte=\"0\">Prism</Group></Channel>\n"
        " <Channel Name=\"Nothing\"><Group Byte=\"0\">Nothing</Group></Channel>\n"
        " <Channel Name=\"Hue\" Preset=\"IntensityHue\"/>\n"
        " <Channel Name=\"UV fine\" Preset=\"IntensityUVFine\"/>\n"
        " <Channel Name=\"Strobe\" Preset=\"ShutterStrobeSlowFast\"/>\n"
        " <Channel Name=\"Preset wins\" Preset=\"PositionTilt\"><Group Byte=\"1\">Gobo</Group></Channel>\n"
        " <Mode Name=\"All\">\n"
        "  <Channel Number=\"0\">Dim</Channel><Channel Number=\"1\">Dim fine</Channel>\n"
        "  <Channel Number=\"2\">A</Channel><Channel Number=\"3\">U</Channel>\n"
        "  <Channel Number=\"4\">L</Channel><Channel Number=\"5\">P</Channel>\n"
        "  <Channel Number=\"6\">P fine</Channel><Channel Number=\"7\">Wheel</Channel>\n"
        "  <Channel Number=\"8\">Prism</Channel><Channel Number=\"9\">Nothing</Channel>\n"
        "  <Channel Number=\"10\">Hue</Channel><Channel Number=\"11\">UV fine</Channel>\n"
        "  <Channel Number=\"12\">Strobe</Channel><Channel Number=\"13\">Preset wins</Channel>\n"
        " </Mode>\n");
    FixtureDefinition definition;
    std::string problem;
    ASSERT_TRUE(ReadFixtureDefinition(text.data(), text.size(), &definition, &problem)) << problem;
    ASSERT_EQ(definition.modes.size(), 1u);
    // Hue and the group Nothing have no kind of their own and become other, while Prism falls
    // under effect. The UV fine channel at 11 links all the way back to the UV at 3, past channels
    // of other kinds.
    EXPECT_EQ(KindsOf(definition.modes[0]),
              "dimmer dimmer~0 amber uv lime pan pan~5 colour-wheel effect other other uv~3 "
              "shutter tilt");
    const FixtureChannel& wheel = definition.modes[0].channels[7];
    // Stops here if the count is wrong, since the lines below index the second capability.
    ASSERT_EQ(wheel.capabilities->size(), 2u);
    EXPECT_EQ((*wheel.capabilities)[1].min, 128);
    EXPECT_EQ((*wheel.capabilities)[1].max, 255);
    EXPECT_EQ((*wheel.capabilities)[1].text, "Red");
}

TEST(FixtureDefinitionReader, OrdersAModeByItsChannelNumbers)
{
    // The mode lists red first but gives it number 2, so the channels must be sorted by number and
    // not kept in file order. The head also names its channel by number, and 2 must still mean red
    // after the sort.
    const std::string text = Definition(
        " <Channel Name=\"Red\" Preset=\"IntensityRed\"/>\n"
        " <Channel Name=\"Green\" Preset=\"IntensityGreen\"/>\n"
        " <Channel Name=\"Blue\" Preset=\"IntensityBlue\"/>\n"
        " <Mode Name=\"BGR\">\n  <Channel Number=\"2\">Red</Channel>\n"
        "  <Channel Number=\"0\">Blue</Channel>\n  <Channel Number=\"1\">Green</Channel>\n"
        "  <Head><Channel>2</Channel></Head>\n </Mode>\n");
    FixtureDefinition definition;
    std::string problem;
    ASSERT_TRUE(ReadFixtureDefinition(text.data(), text.size(), &definition, &problem)) << problem;
    EXPECT_EQ(KindsOf(definition.modes[0]), "blue green red@0");
    EXPECT_EQ(definition.modes[0].heads, (std::vector<std::vector<int>>{{2}}));
}

TEST(FixtureDefinitionReader, AChannelNameDefinedTwiceMeansItsFirstDefinitionWhereverAModeNamesIt)
{
    // As some shipped definitions do: "Mode" is an effect channel and again a maintenance one.
    const std::string text = Definition(
        " <Channel Name=\"Mode\"><Group Byte=\"0\">Effect</Group></Channel>\n"
        " <Channel Name=\"Red\" Preset=\"IntensityRed\"/>\n"
        " <Channel Name=\"Mode\"><Group Byte=\"0\">Maintenance</Group></Channel>\n"
        " <Mode Name=\"M\">\n  <Channel Number=\"0\">Red</Channel>\n"
        "  <Channel Number=\"1\">Mode</Channel>\n  <Channel Number=\"2\">Mode</Channel>\n </Mode>\n");
    FixtureDefinition definition;
    std::string problem;
    ASSERT_TRUE(ReadFixtureDefinition(text.data(), text.size(), &definition, &problem)) << problem;
    // The mode names the channel at two positions, and both must be effect; if the later
    // definition replaced the earlier one, they would read maintenance.
    EXPECT_EQ(KindsOf(definition.modes[0]), "red effect effect");
}

// The name serves both as a label in failure messages and as the file name on disk in the library
// test, so it must be unique and end in .qxf to be picked up there.
struct BadFile {
    const char* name;
    std::string text;
    const char* reason;  // a part of the reason given
};

std::vector<BadFile> BadFiles()
{
    const std::string good = Definition(kRgbBody);
    // Numbers 0 to 512 make 513 channels, one more than the 512 of a DMX universe, so this is the
    // smallest mode that must be refused. All of them name the same channel, which is allowed, so
    // the size is the only thing wrong.
    std::string wide = " <Channel Name=\"D\" Preset=\"IntensityDimmer\"/>\n <Mode Name=\"Wide\">\n";
    for (int i = 0; i < 513; ++i)
        wide += "  <Channel Number=\"" + std::to_string(i) + "\">D</Channel>\n";
    wide += " </Mode>\n";
    // The reasons name the mode, channel or value at fault, so a user can find the place in the
    // file. Where a case needs surrounding content, that content is valid, so that the reason
    // expected is the one given. The entities case nests its entities, which multiply in length
    // when expanded, and is to be refused for declaring them at all.
    return {
        {"not-xml.qxf", "Channel 1: dimmer\nChannel 2: red\n", "not well-formed XML (line 2: No document element"},
        {"truncated.qxf", good.substr(0, good.size() / 2), "not well-formed XML"},
        {"empty.qxf", "", "not well-formed XML"},
        {"other-xml.qxf", "<?xml version=\"1.0\"?><Workspace/>", "no FixtureDefinition element"},
        {"no-mode.qxf", Definition(" <Channel Name=\"Red\" Preset=\"IntensityRed\"/>\n"), "no mode"},
        {"missing-channel.qxf",
         Definition(" <Channel Name=\"Red\" Preset=\"IntensityRed\"/>\n <Mode Name=\"M\">\n"
                    "  <Channel Number=\"0\">Red</Channel><Channel Number=\"1\">Blue</Channel>\n"
                    " </Mode>\n"),
         "mode \"M\" names channel \"Blue\", which the file does not define"},
        {"wide.qxf", Definition(wide), "mode \"Wide\" has more than 512 channels"},
        {"empty-model.qxf", Definition(kRgbBody, " "), "an empty Model"},
        {"empty-channel-name.qxf",
         Definition(" <Channel Name=\"\" Preset=\"IntensityRed\"/>\n <Mode Name=\"M\">\n"
                    "  <Channel Number=\"0\"></Channel>\n </Mode>\n"),
         "a channel without a name"},
        {"empty-mode-name.qxf",
         Definition(" <Channel Name=\"Red\" Preset=\"IntensityRed\"/>\n <Mode Name=\"\">\n"
                    "  <Channel Number=\"0\">Red</Channel>\n </Mode>\n"),
         "a mode without a name"},
        {"min-above-max.qxf",
         Definition(" <Channel Name=\"Wheel\"><Group Byte=\"0\">Colour</Group>\n"
                    "  <Capability Min=\"20\" Max=\"10\">Red</Capability>\n </Channel>\n"
                    " <Mode Name=\"M\"><Channel Number=\"0\">Wheel</Channel></Mode>\n"),
         "channel \"Wheel\" has a capability with Min 20 above Max 10"},
        {"max-past-255.qxf",
         Definition(" <Channel Name=\"Wheel\"><Group Byte=\"0\">Colour</Group>\n"
                    "  <Capability Min=\"0\" Max=\"256\">Red</Capability>\n </Channel>\n"
                    " <Mode Name=\"M\"><Channel Number=\"0\">Wheel</Channel></Mode>\n"),
         "Min or Max is not a number 0..255"},
        {"entities.qxf",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE FixtureDefinition [\n"
         " <!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
         " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
         " <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n"
         "<FixtureDefinition><Manufacturer>&c;</Manufacturer><Model>&c;</Model>\n" +
             std::string(kRgbBody) + "</FixtureDefinition>\n",
         "its document type declares entities"},
        {"head-past-mode.qxf",
         Definition(" <Channel Name=\"Red\" Preset=\"IntensityRed\"/>\n <Mode Name=\"M\">\n"
                    "  <Channel Number=\"0\">Red</Channel><Head><Channel>1</Channel></Head>\n"
                    " </Mode>\n"),
         "a head naming a channel number it does not have"},
    };
}

TEST(FixtureDefinitionReader, RefusesABadFileSayingWhy)
{
    for (const BadFile& bad : BadFiles()) {
        FixtureDefinition definition;
        std::string problem;
        // The length is passed along with the data, so the empty text is a valid call with size 0
        // and must be refused as XML that is not well-formed.
        EXPECT_FALSE(ReadFixtureDefinition(bad.text.data(), bad.text.size(), &definition, &problem))
            << bad.name;
        // Only a part of the reason is looked for, which leaves the wording around it, such as a
        // parser's own message, free to differ.
        EXPECT_NE(problem.find(bad.reason), std::string::npos) << bad.name << ": " << problem;
    }
}

TEST(FixtureLibrary, SkipsBadFilesWithTheirReasonAndKeepsTheRest)
{
    // Checked before use, because every path written below lies in this folder.
    testsupport::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    for (const BadFile& bad : BadFiles())
        WriteText(folder.Path("bad/" + std::string(bad.name)), bad.text);
    WriteText(folder.Path("good/good.qxf"), Definition(kRgbBody));
    WriteText(folder.Path("good/readme.txt"), "not a definition, and not read");
    // A named pipe without a writer would block a plain read for ever.
    ASSERT_EQ(mkfifo(folder.Path("pipe.qxf").c_str(), 0600), 0);
    // A link back up the tree would make a walk that follows links endless.
    fs::create_directory_symlink(folder.Path(), folder.Path("good/loop"));

    const FixtureLibrary library({folder.Path()});
    ASSERT_EQ(library.Definitions().size(), 1u);
    EXPECT_EQ(library.Definitions()[0].model, "Test Par");
    // The two extra files are the good definition and the pipe. The readme does not count as
    // found, and neither does anything reached again through the link.
    EXPECT_EQ(library.FilesFound(), BadFiles().size() + 2);
    std::vector<std::string> expected;
    for (const BadFile& bad : BadFiles())
        expected.push_back(folder.Path("bad/" + std::string(bad.name)));
    expected.push_back(folder.Path("pipe.qxf"));
    std::vector<std::string> listed;
    // Each listed problem is matched to its bad file by path, since the order of the list is not
    // relied on.
    for (const FixtureProblem& problem : library.Problems()) {
        listed.push_back(problem.path);
        for (const BadFile& bad : BadFiles()) {
            if (problem.path == folder.Path("bad/" + std::string(bad.name))) {
                EXPECT_NE(problem.reason.find(bad.reason), std::string::npos) << problem.reason;
            }
        }
        if (problem.path == folder.Path("pipe.qxf")) {
            EXPECT_NE(problem.reason.find("named pipe"), std::string::npos) << problem.reason;
        }
    }
    // Both lists are sorted so that only their contents matter. Comparing them whole then catches
    // a file that is missing, listed twice or listed without cause, which the reason checks above
    // would let pass.
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
}

TEST(FixtureLibrary, WithoutAnyFolderHasNoLibraryAndNoProblem)
{
    // A folder that does not exist is a normal state and is not reported, since a user need not
    // have one of their own. Searching the empty library must also work and find nothing.
    const FixtureLibrary library({"/nonexistent/corvane/fixtures"});
    EXPECT_TRUE(library.Definitions().empty());
    EXPECT_TRUE(library.Problems().empty());
    EXPECT_EQ(library.FilesFound(), 0u);
    EXPECT_TRUE(library.Search("").empty());
}

// The installed library's definitions the editor's users reach for first, as the files define
// them: channel counts, kinds, heads and fine links.
TEST(InstalledFixtureLibrary, ReadsTheDefinitionsAsTheirFilesDefineThem)
{
    if (!SystemLibraryInstalled())
        GTEST_SKIP() << "qlcplus-data is not installed";
    // The number of modes is that of the whole definition, while heads and kinds belong to the one
    // mode named, so a model can appear in several rows.
    struct Case {
        const char* maker;
        const char* model;
        const char* type;
        std::size_t modes;
        const char* mode;
        std::size_t heads;
        const char* kinds;
    };
    // The last row is the one with heads: nine channels for the whole bar come first, outside
    // every head, then four colours for each of five heads, 29 channels in all. Several rows have
    // an effect or a speed more than once, which is why order matters in the comparison.
    const Case cases[] = {
        {"Botex", "DPX 620 III", "Dimmer", 1, "Normal", 0,
         "dimmer dimmer dimmer dimmer dimmer dimmer"},
        {"Generic", "Generic RGB", "Color Changer", 5, "RGB Dimmer", 0, "red green blue dimmer"},
        {"Generic", "Generic RGB", "Color Changer", 5, "GRB", 0, "green red blue"},
        {"Generic", "Generic RGBW", "Color Changer", 6, "Dimmer RGBW", 0,
         "dimmer red green blue white"},
        {"Stairville", "LED PAR56", "Color Changer", 1, "Mode 1", 0,
         "colour-wheel red green blue speed"},
        {"GLP", "YPOC 700 CMY", "Moving Head", 1, "Mode 1", 0,
         "pan pan~0 tilt tilt~2 colour-wheel cyan magenta yellow gobo gobo gobo shutter dimmer "
         "effect effect effect effect effect colour-wheel effect speed maintenance effect speed"},
        {"AFX", "Spot 60 LED", "Moving Head", 1, "14 Channel", 0,
         "pan pan~0 tilt tilt~2 speed dimmer shutter colour-wheel effect gobo gobo gobo effect "
         "maintenance"},
        {"GLP", "Impression X4 Bar 10", "Other", 7, "Dual Pixel High Resolution", 5,
         "tilt tilt~0 shutter dimmer dimmer~3 colour-wheel maintenance effect effect "
         "red@0 green@0 blue@0 white@0 red@1 green@1 blue@1 white@1 red@2 green@2 blue@2 white@2 "
         "red@3 green@3 blue@3 white@3 red@4 green@4 blue@4 white@4"},
    };
    const FixtureLibrary library({kSystemFolder});
    for (const Case& c : cases) {
        const FixtureDefinition* definition = library.Find(c.maker, c.model);
        // The pointers are checked with ASSERT here and for the mode below, because the lines
        // after them read through the pointer.
        ASSERT_NE(definition, nullptr) << c.maker << " " << c.model;
        EXPECT_EQ(definition->type, c.type) << c.model;
        EXPECT_EQ(definition->modes.size(), c.modes) << c.model;
        const FixtureMode* mode = ModeNamed(*definition, c.mode);
        ASSERT_NE(mode, nullptr) << c.model << " / " << c.mode;
        EXPECT_EQ(mode->heads.size(), c.heads) << c.model;
        EXPECT_EQ(KindsOf(*mode), c.kinds) << c.model << " / " << c.mode;
    }
    // The maker is the file's own, not its folder's.
    EXPECT_NE(library.Find("American DJ", "Revo Burst"), nullptr);
    // Find compares the maker exactly as written in the file, so the form with an underscore finds
    // nothing.
    EXPECT_EQ(library.Find("American_DJ", "Revo Burst"), nullptr);
    const FixtureDefinition* spot = library.Find("AFX", "Spot 60 LED");
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->panMax, 540);
    EXPECT_EQ(spot->tiltMax, 270);
    // Index 9 is the tenth channel, the first of the three gobo channels in the row for this model
    // above.
    const FixtureChannel& gobos = spot->modes[0].channels[9];
    EXPECT_EQ(gobos.name, "Rotation Gobos");
    ASSERT_EQ(gobos.capabilities->size(), 9u);
    // Entry 3 is the fourth capability; its range of 48 to 63 includes both ends and so covers 16
    // levels.
    EXPECT_EQ((*gobos.capabilities)[3].min, 48);
    EXPECT_EQ((*gobos.capabilities)[3].max, 63);
    EXPECT_EQ((*gobos.capabilities)[3].text, "Gobo 3");
}

TEST(InstalledFixtureLibrary, FindsEntriesByEveryWordOfMakerAndModelIgnoringCase)
{
    if (!SystemLibraryInstalled())
        GTEST_SKIP() << "qlcplus-data is not installed";
    const FixtureLibrary library({kSystemFolder});
    // Collects the hits in a set, so the tests do not depend on the order in which Search returns
    // them.
    auto models = [&](const std::string& text) {
        std::set<std::string> found;
        for (const FixtureDefinition* definition : library.Search(text))
            found.insert(definition->maker + " / " + definition->model);
        return found;
    };
    // These two searches must give exactly one entry, so a word that matched too loosely would
    // show as an extra one. Capitals and repeated or leading spaces make no difference.
    EXPECT_EQ(models("afx SPOT 60"), std::set<std::string>{"AFX / Spot 60 LED"});
    EXPECT_EQ(models("  stairville   par56 mkii rgbw "),
              std::set<std::string>{"Stairville / LED Par56 MKII RGBW"});
    EXPECT_TRUE(models("stairville par56").count("Stairville / LED PAR56"));
    // Every word has to match, so a definition from another maker stays out even though the search
    // names two words.
    EXPECT_FALSE(models("stairville par56").count("AFX / Spot 60 LED"));
    EXPECT_TRUE(models("no such fixture anywhere").empty());
    // With no words there is nothing to exclude an entry, so the empty search returns the whole
    // library.
    EXPECT_EQ(library.Search("").size(), library.Definitions().size());
}

TEST(InstalledFixtureLibrary, ReadsEveryDefinitionAndListsTheSkippedAndTheUnlinkedFineChannels)
{
    if (!SystemLibraryInstalled())
        GTEST_SKIP() << "qlcplus-data is not installed";
    const FixtureLibrary library({kSystemFolder});
    const auto& definitions = library.Definitions();
    // Printed for the reader of the test log and not checked, because the figures depend on the
    // installed package.
    std::cout << library.FilesFound() << " files, " << definitions.size() << " definitions, "
              << library.Problems().size() << " skipped\n";
    for (const FixtureProblem& problem : library.Problems())
        std::cout << "skipped " << problem.path << ": " << problem.reason << "\n";
    EXPECT_GT(definitions.size(), 1000u);
    // A file may be in neither list without failing the test, so the sum can be below the number
    // of files found, but not above it.
    EXPECT_LE(definitions.size() + library.Problems().size(), library.FilesFound());

    std::size_t unlinked = 0;
    std::set<std::pair<std::string, std::string>> seen;
    for (const FixtureDefinition& definition : definitions) {
        const std::string name = definition.maker + " / " + definition.model;
        // Maker and model together identify a definition, so the library must hold each pair once,
        // whichever files it came from.
        EXPECT_TRUE(seen.emplace(definition.maker, definition.model).second) << name << " twice";
        ASSERT_FALSE(definition.modes.empty()) << name;
        for (const FixtureMode& mode : definition.modes) {
            ASSERT_GE(mode.channels.size(), 1u) << name;
            ASSERT_LE(mode.channels.size(), kMaxModeChannels) << name;
            for (std::size_t i = 0; i < mode.channels.size(); ++i) {
                const FixtureChannel& channel = mode.channels[i];
                EXPECT_FALSE(channel.name.empty()) << name;
                // The capabilities are reached through a pointer, which must be set for every
                // channel, so that code can read them without a null check.
                EXPECT_NE(channel.capabilities, nullptr) << name;
                // A coarse channel refines nothing and must have -1; the link checks further down
                // are for fine channels only.
                if (!channel.fine) {
                    EXPECT_EQ(channel.fineOf, -1) << name << " / " << mode.name << " / " << i;
                    continue;
                }
                // A fine channel without a link is allowed, since a definition may have no coarse
                // channel of that kind in the same head. Such channels are counted and printed,
                // with the position counted from 1.
                if (channel.fineOf < 0) {
                    ++unlinked;
                    std::cout << "unlinked fine channel: " << name << " / " << mode.name << " / "
                              << i + 1 << " " << channel.name << " ("
                              << ChannelKindName(channel.kind) << ")\n";
                    continue;
                }
                // Guards the index on the next line; a negative link has already been dealt with
                // above.
                ASSERT_LT(static_cast<std::size_t>(channel.fineOf), mode.channels.size());
                const FixtureChannel& coarse = mode.channels[static_cast<std::size_t>(channel.fineOf)];
                // The same rule as in the linking test, now over real files: the target is coarse,
                // of the same kind and in the same head, where -1 for no head must match too.
                EXPECT_FALSE(coarse.fine) << name << " / " << mode.name << " / " << i;
                EXPECT_EQ(coarse.kind, channel.kind) << name << " / " << mode.name << " / " << i;
                EXPECT_EQ(coarse.head, channel.head) << name << " / " << mode.name << " / " << i;
            }
        }
    }
    std::cout << unlinked << " unlinked fine channels\n";
    for (std::size_t i = 1; i < definitions.size(); ++i) {
        // The newline sorts before any printable character, so a maker whose name begins another
        // maker's name comes first whatever the models are: "AB" and a model sort before "AB C"
        // and a model.
        const std::string a = definitions[i - 1].maker + "\n" + definitions[i - 1].model;
        const std::string b = definitions[i].maker + "\n" + definitions[i].model;
        // Asks whether the later entry is strictly less than the earlier one. Two neighbours that
        // differ only in case are equal here and may stand in either order.
        EXPECT_FALSE(std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                  [](char x, char y) {
                                                      return std::tolower(x) < std::tolower(y);
                                                  }))
            << "out of order: " << a << " before " << b;
    }
}

TEST(DefaultFixtureFolders, AreTheSystemTheQlcUserAndTheEditorFolderInThatOrder)
{
    {
        // The guards are named variables, so they last to the end of the block and are in force
        // during the call. Each block sets both variables, so none depends on the environment the
        // tests were started in.
        const testsupport::ScopedEnv home("HOME", "/home/op");
        const testsupport::ScopedEnv data("XDG_DATA_HOME", "/data/op");
        EXPECT_EQ(DefaultFixtureFolders(),
                  (std::vector<std::string>{"/usr/share/qlcplus/fixtures",
                                            "/home/op/.qlcplus/fixtures",
                                            "/data/op/corvane-editor/fixtures"}));
    }
    {
        const testsupport::ScopedEnv home("HOME", "/home/op");
        const testsupport::ScopedEnv data("XDG_DATA_HOME", "relative/data");
        // A relative XDG_DATA_HOME is ignored, as the XDG base directory specification asks, and
        // the usual .local/share under the home folder takes its place. The editor's folder is the
        // last in the list, hence back().
        EXPECT_EQ(DefaultFixtureFolders().back(), "/home/op/.local/share/corvane-editor/fixtures");
    }
    {
        const testsupport::ScopedEnv home("HOME", nullptr);
        const testsupport::ScopedEnv data("XDG_DATA_HOME", nullptr);
        // With neither variable set there is no place for a user's files, so the list shrinks to
        // the system folder and holds no path built from an empty home.
        EXPECT_EQ(DefaultFixtureFolders(),
                  std::vector<std::string>{"/usr/share/qlcplus/fixtures"});
    }
}

TEST(InstalledFixtureLibrary, TheUsersOwnDefinitionWinsOverTheSystemOne)
{
    if (!SystemLibraryInstalled())
        GTEST_SKIP() << "qlcplus-data is not installed";
    testsupport::TempFolder home;
    ASSERT_TRUE(home.Ok());
    // Both variables point into the temporary folder, so definitions the user running the tests
    // may own cannot affect the result.
    const testsupport::ScopedEnv homeEnv("HOME", home.Path().c_str());
    const testsupport::ScopedEnv dataEnv("XDG_DATA_HOME", home.Path("data").c_str());
    const std::string system = ReadText(std::string(kSystemFolder) + "/Stairville/Stairville-LED-PAR56.qxf");
    // Makes a copy that differs from the system's file in the name of its mode alone, so the name
    // tells which file won. A failed search is reported with EXPECT, because ASSERT returns
    // without a value and cannot be used in a function that returns one; the if then keeps replace
    // from throwing on a position past the end.
    auto renamed = [&](const std::string& modeName) {
        std::string text = system;
        const std::string from = "<Mode Name=\"Mode 1\">";
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            text.replace(at, from.size(), "<Mode Name=\"" + modeName + "\">");
        return text;
    };
    // Other file names in other folders: the definition's own maker and model decide.
    WriteText(home.Path(".qlcplus/fixtures/par56.qxf"), renamed("QLC+ user mode"));
    WriteText(home.Path("data/corvane-editor/fixtures/mine/par.qxf"), renamed("Venue mode"));

    const FixtureLibrary library(DefaultFixtureFolders());
    const FixtureLibrary installed({kSystemFolder});
    // The two copies must replace the system's entry and not stand beside it, so the library is no
    // larger than one built from the system folder alone.
    EXPECT_EQ(library.Definitions().size(), installed.Definitions().size());
    const FixtureDefinition* par = library.Find("Stairville", "LED PAR56");
    ASSERT_NE(par, nullptr);
    ASSERT_EQ(par->modes.size(), 1u);
    // The editor's folder comes last in DefaultFixtureFolders and wins over both folders before
    // it, so here a later folder overrides an earlier one.
    EXPECT_EQ(par->modes[0].name, "Venue mode");
    EXPECT_EQ(KindsOf(par->modes[0]), "colour-wheel red green blue speed");

    // Without the editor's own copy, QLC+'s user folder wins over the system one.
    fs::remove_all(home.Path("data"));
    const FixtureLibrary withoutOwn(DefaultFixtureFolders());
    // The definition must still be found after the removal, now from the QLC+ user folder; the
    // check also protects the line below, which reads through the pointer.
    ASSERT_NE(withoutOwn.Find("Stairville", "LED PAR56"), nullptr);
    EXPECT_EQ(withoutOwn.Find("Stairville", "LED PAR56")->modes[0].name, "QLC+ user mode");
}

}  // namespace
