/*
 * Builds small QLC+ workspaces as XML text, runs them through the reader and the converter, and
 * compares the resulting rig, memories and report lines word for word with what is expected. The
 * text builders feed Import(), which parses and then converts; Named() picks a memory out of the
 * result and ExpectSteps() compares its steps. The reader tests call the parser directly, and the
 * last test hands converted steps and rig to a ShowDocument to check undo, redo and refusals. Two
 * tests need the QLC+ sample workspace on the machine, and one of them its fixture definitions as
 * well. Report texts are part of the contract here, so a changed wording breaks these tests.
 */
#include "files/qlc_import.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/show_document.h"
#include "files/fixture_library.h"
#include "files/qlc_workspace.h"
#include "show/device_image.h"
#include "../support/temp_folder.h"

namespace {

// Comes from the installed QLC+ data, not from the source tree. The tests that read it assert that
// the text is not empty, so a machine without the package fails there and not in some later
// comparison.
const char kSample[] = "/usr/share/qlcplus/Sample.qxw";

// A file that cannot be opened gives an empty string: the iterator of a failed stream equals the
// end iterator at once. Callers have to check for that themselves.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A workspace of the fixtures and functions given as XML.
std::string Workspace(const std::string& engine)
{
    // The engine text goes in unescaped, so names passed to the builders must not hold characters
    // that XML reserves. The plain DOCTYPE has to be accepted by the reader; it is a DOCTYPE that
    // declares entities which is refused.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Workspace>\n"
           "<Workspace xmlns=\"http://www.qlcplus.org/Workspace\" CurrentWindow=\"FunctionManager\">\n"
           " <Creator><Name>Q Light Controller Plus</Name><Version>4.12.6</Version></Creator>\n"
           " <Engine>\n" +
           engine + " </Engine>\n</Workspace>\n";
}

// Address and universe count from 0 as in the file, while the rig and the reports count from 1:
// address 4 with 2 channels is patched at channels 5-6, and universe 1 is reported as universe 2.
// The default maker and model make the fixture a generic dimmer pack; another maker needs a
// fixture library to get its channel kinds.
std::string Fixture(int id, const std::string& name, int address, int channels,
                    const std::string& maker = "Generic", const std::string& model = "Generic",
                    int universe = 0)
{
    return "<Fixture><Manufacturer>" + maker + "</Manufacturer><Model>" + model +
           "</Model><Mode>Generic</Mode><ID>" + std::to_string(id) + "</ID><Name>" + name +
           "</Name><Universe>" + std::to_string(universe) + "</Universe><Address>" +
           std::to_string(address) + "</Address><Channels>" + std::to_string(channels) +
           "</Channels></Fixture>\n";
}

// Fixture 0: four dimmers at channels 1-4; fixture 1: two channels of kind other at 5-6 (a
// position: it keeps its level when a step does not set it).
const std::string kRig = Fixture(0, "Dimmers", 0, 4) + Fixture(1, "Mover", 4, 2, "Nobody", "Scan");

// The values are FixtureVal elements holding pairs of channel and level, with channels counted
// from 0: "0,255,2,64" sets the first channel to 255 and the third to 64. The scene's own speed
// matters when a chaser takes its times in Default mode.
std::string Scene(int id, const std::string& name, const std::string& values,
                  const std::string& speed = "FadeIn=\"0\" FadeOut=\"0\" Duration=\"0\"")
{
    return "<Function ID=\"" + std::to_string(id) + "\" Type=\"Scene\" Name=\"" + name +
           "\"><Speed " + speed + "/>" + values + "</Function>\n";
}

// With the default modes the times come from the steps and the Speed element plays no part. It
// counts for the modes set to Common, where its default Duration of 0 means that the chaser is
// paced from the console.
std::string Chaser(int id, const std::string& name, const std::string& steps,
                   const std::string& modes = "FadeIn=\"PerStep\" FadeOut=\"PerStep\" Duration=\"PerStep\"",
                   const std::string& order = "Loop", const std::string& direction = "Forward",
                   const std::string& speed = "FadeIn=\"0\" FadeOut=\"0\" Duration=\"0\"")
{
    return "<Function ID=\"" + std::to_string(id) + "\" Type=\"Chaser\" Name=\"" + name +
           "\"><Speed " + speed + "/><Direction>" + direction + "</Direction><RunOrder>" + order +
           "</RunOrder><SpeedModes " + modes + "/>" + steps + "</Function>\n";
}

// Three scenes: 10 sets dimmer 1 and the mover, 11 dimmer 2 only, 12 dimmer 3 and mover channel 2.
const std::string kScenes =
    Scene(10, "One", "<FixtureVal ID=\"0\">0,255</FixtureVal><FixtureVal ID=\"1\">0,100,1,50</FixtureVal>",
          "FadeIn=\"500\" FadeOut=\"0\" Duration=\"4000\"") +
    Scene(11, "Two", "<FixtureVal ID=\"0\">1,128</FixtureVal>",
          "FadeIn=\"700\" FadeOut=\"300\" Duration=\"6000\"") +
    Scene(12, "Three", "<FixtureVal ID=\"0\">2,64</FixtureVal><FixtureVal ID=\"1\">1,200</FixtureVal>");

// Step numbers start at 0 in the file and at 1 in the reports. A step's length is its fade-in plus
// its hold: a fade-in of 200 and a hold of 1800 give a duration of 2000, so the defaults make a
// step of 1000 without a fade.
std::string Step(int number, int scene, int fadeIn = 0, int hold = 1000, int fadeOut = 0)
{
    return "<Step Number=\"" + std::to_string(number) + "\" FadeIn=\"" + std::to_string(fadeIn) +
           "\" Hold=\"" + std::to_string(hold) + "\" FadeOut=\"" + std::to_string(fadeOut) + "\">" +
           std::to_string(scene) + "</Step>";
}

// Reads and converts in one go. Without a library, a fixture that is no generic dimmer is patched
// with channels of kind other, which is what gives the mover of kRig its keep-the-level behaviour.
QlcImport Import(const std::string& text, TimeValue defaultDuration = kDefaultImportDuration,
                 const FixtureLibrary* library = nullptr)
{
    QlcWorkspace workspace;
    std::string problem;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one. After a failed read the conversion still runs, on whatever the reader left
    // in the workspace.
    EXPECT_TRUE(ReadQlcWorkspace(text.data(), text.size(), &workspace, &problem)) << problem;
    return ImportQlcWorkspace(workspace, library, defaultDuration);
}

// Returns a reference into the import, so the import has to be a named object that outlives the
// result; passing a temporary would leave the reference dangling.
const QlcMemory& Named(const QlcImport& import, const std::string& name)
{
    // The lookup takes IDs before names, so a name made of digits may find another function than
    // the one meant. The tests that come through here use names with letters.
    const int index = FindQlcMemory(import, name);
    EXPECT_GE(index, 0) << name;
    // Static, so that the reference stays valid after the return when the name was not found. The
    // caller then compares against an empty memory and reports ordinary failures instead of
    // indexing with -1.
    static const QlcMemory kNone;
    return index < 0 ? kNone : import.memories[static_cast<size_t>(index)];
}

// A step as the tables write it: fade, duration and the first six channels' levels.
struct Expected {
    TimeValue fade;
    TimeValue duration;
    // Must hold exactly six values, since it is compared as a whole with the first six levels of
    // the step: four dimmers and two mover channels, the extent of kRig.
    std::vector<int> levels;
};

// Compares a memory's steps with the table, in order. The ASSERT leaves this helper alone and not
// the calling test, which goes on with its next check.
void ExpectSteps(const QlcMemory& memory, const std::vector<Expected>& expected)
{
    // Has to come before the loop, which indexes the memory's steps by the length of the expected
    // list.
    ASSERT_EQ(memory.steps.size(), expected.size()) << memory.name;
    // Checked apart from the list's size because the two can differ: a chaser too long for a
    // memory keeps its count while its step list stays empty.
    EXPECT_EQ(memory.stepCount, static_cast<int>(expected.size()));
    for (size_t k = 0; k < expected.size(); ++k) {
        const CueStep& step = memory.steps[k];
        EXPECT_EQ(step.fadeTime, expected[k].fade) << memory.name << " step " << k + 1;
        EXPECT_EQ(step.duration, expected[k].duration) << memory.name << " step " << k + 1;
        std::vector<int> levels(step.levels, step.levels + 6);
        EXPECT_EQ(levels, expected[k].levels) << memory.name << " step " << k + 1;
        // The channels past the sixth must be 0, so a level written to a wrong address is caught
        // even when the first six look right.
        EXPECT_TRUE(std::all_of(step.levels + 6, step.levels + kChannels,
                                [](uint8_t level) { return level == 0; }))
            << memory.name << " step " << k + 1;
    }
}

// Looks for one whole line, for tests where the rest of the report does not matter. Part of a line
// is no match.
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Joins a report into one text, so that a single comparison covers wording, order and number of
// lines, and a failure shows the two texts side by side.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(QlcWorkspaceReader, RefusesWhatIsNoWorkspaceWithAReason)
{
    // Read for the truncated case below: half of a real workspace starts well but ends with
    // elements still open.
    const std::string sample = ReadText(kSample);
    ASSERT_FALSE(sample.empty()) << "qlcplus-data is installed";
    const struct {
        const char* what;
        std::string text;
        const char* problem;
    } cases[] = {
        {"empty", "", "not well-formed XML"},
        {"not XML", "Fixture,Address\nPar,1\n", "not well-formed XML (line 3: No document element"},
        {"truncated", sample.substr(0, sample.size() / 2), "not well-formed XML"},
        {"entities", "<?xml version=\"1.0\"?><!DOCTYPE Workspace [<!ENTITY a \"aaaa\">]>"
                     "<Workspace><Engine/></Workspace>",
         "its document type declares entities"},
        {"external entity", "<!DOCTYPE Workspace [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                            "<Workspace><Engine>&x;</Engine></Workspace>",
         "its document type declares entities"},
        {"other document", "<FixtureDefinition/>", "no Workspace element"},
        {"no engine", "<Workspace><Creator/></Workspace>", "it has no Engine element"},
    };
    for (const auto& c : cases) {
        QlcWorkspace workspace;
        // Filled beforehand so that the last check of the loop means something: a refused read
        // must leave no fixtures of an earlier workspace behind.
        workspace.fixtures.resize(3);
        std::string problem;
        EXPECT_FALSE(ReadQlcWorkspace(c.text.data(), c.text.size(), &workspace, &problem)) << c.what;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
        EXPECT_TRUE(workspace.fixtures.empty()) << c.what;
    }
}

// The reason must be the size and not the broken XML, which shows that the limit is checked before
// the content is parsed.
TEST(QlcWorkspaceReader, RefusesA50MegabyteFileBeforeReadingIt)
{
    testsupport::TempFolder folder;
    const std::string path = folder.Path("big.qxw");
    {
        // The inner block closes the stream, so the file has its full size on disk before the
        // reader looks at it.
        std::ofstream out(path, std::ios::binary);
        out << Workspace("");
        // Seeking to 50 << 20, which is 52428800, and writing one byte there makes a file one byte
        // larger than that without producing the content in between.
        out.seekp(50 << 20);
        out << ' ';
    }
    QlcWorkspace workspace;
    std::string problem;
    EXPECT_FALSE(ReadQlcWorkspaceFile(path, &workspace, &problem));
    EXPECT_NE(problem.find("too large for a QLC+ workspace"), std::string::npos) << problem;
    EXPECT_FALSE(ReadQlcWorkspaceFile(folder.Path(""), &workspace, &problem));
    EXPECT_NE(problem.find("folder"), std::string::npos) << problem;
}

// Puts many kinds of bad entry into one workspace that is otherwise readable. The read has to
// succeed, keep the good parts and leave one note for each thing dropped or replaced.
TEST(QlcWorkspaceReader, NotesWhatItCannotReadAndReadsTheRest)
{
    // The value list reads as pairs: channel 0 at 300, 1 at -4, 2 at 77 and 600 at 1. Only the
    // third pair is valid. The list "0,1,2" has an odd count, so it is dropped whole. Where an ID
    // comes twice, the first holder keeps it. A bad time is taken as 0 and its step stays, but a
    // step whose text is no function ID goes.
    const std::string text = Workspace(
        Fixture(0, "A", 0, 4) + Fixture(0, "Twin", 8, 4) +
        "<Fixture><ID>x</ID><Name>NoId</Name></Fixture>" +
        Scene(1, "Bad values", "<FixtureVal ID=\"0\">0,300,1,-4,2,77,600,1</FixtureVal>"
                               "<FixtureVal ID=\"0\">0,1,2</FixtureVal>") +
        Scene(1, "Same ID", "") +
        Chaser(2, "Times", "<Step Number=\"0\" FadeIn=\"abc\" Hold=\"99999999999\" FadeOut=\"0\">1</Step>"
                           "<Step Number=\"1\" FadeIn=\"0\" Hold=\"0\">nothing</Step>"));
    QlcWorkspace workspace;
    std::string problem;
    ASSERT_TRUE(ReadQlcWorkspace(text.data(), text.size(), &workspace, &problem)) << problem;
    // Three fixtures went in and one is left, as the twin and the one without a numeric ID are
    // dropped. Of the three functions, the second scene with ID 1 is dropped.
    ASSERT_EQ(workspace.fixtures.size(), 1u);
    ASSERT_EQ(workspace.functions.size(), 2u);
    // Notes follow the order of the document. Channels and steps are counted from 1 here, so
    // channel 600 of the file appears as 601, while fixtures and functions keep the IDs of the
    // file.
    const std::vector<std::string> expected = {
        "Fixture \"Twin\": its ID 0 is another fixture's already: left out.",
        "Fixture \"NoId\": its ID \"x\" is no number: left out.",
        "Scene \"Bad values\": value 300 of channel 1 of fixture 0 left out: levels are 0..255.",
        "Scene \"Bad values\": value -4 of channel 2 of fixture 0 left out: levels are 0..255.",
        "Scene \"Bad values\": channel 601 of fixture 0 left out: a fixture has at most 512 channels.",
        "Scene \"Bad values\": the values of fixture 0 are no list of channels and values: left out.",
        "Scene \"Same ID\": its ID 1 is another function's already: left out.",
        "Chaser \"Times\", step 1: FadeIn \"abc\" is no time of QLC+'s (a 32-bit number of ms): taken as 0.",
        "Chaser \"Times\", step 1: Hold \"99999999999\" is no time of QLC+'s (a 32-bit number of ms): taken as 0.",
        "Chaser \"Times\", step 2: \"nothing\" names no function: left out.",
    };
    EXPECT_EQ(Lines(workspace.notes), Lines(expected));
    // One entry remains from both lists together, the 77 on channel 2 of the file's counting.
    ASSERT_EQ(workspace.functions[0].values.size(), 1u);
    EXPECT_EQ(workspace.functions[0].values[0].value, 77);
}

// Every speed mode, both step layouts, infinite holds and the editor's own notes.
TEST(QlcImport, TimesFollowTheSpeedModes)
{
    // In PerStep mode these give 200 + 1800 = 2000 and 300 + 700 = 1000 as durations. The other
    // modes ignore the step's numbers for the times they govern.
    const std::string steps = Step(0, 10, 200, 1800, 0) + Step(1, 11, 300, 700, 0);
    const std::string speed = "FadeIn=\"1000\" FadeOut=\"0\" Duration=\"3000\"";
    // PerStep takes a time from the step, Default from the scene the step runs, Common from the
    // chaser's Speed. Mixed shows that the modes work independently: its fade is the common 1000,
    // its durations are the scenes' 4000 and 6000. In the old layout Duration is the whole length,
    // so 2500 stays 2500 and the fade of 400 is not added. A hold of 4294967294, or -2 as a signed
    // number, has no end and becomes STOP.
    const std::string text = Workspace(
        kRig + kScenes +
        Chaser(1, "PerStep", steps) +
        Chaser(2, "Default", steps, "FadeIn=\"Default\" FadeOut=\"Default\" Duration=\"Default\"") +
        Chaser(3, "Common", steps, "FadeIn=\"Common\" FadeOut=\"Common\" Duration=\"Common\"",
               "Loop", "Forward", speed) +
        Chaser(4, "Mixed", steps, "FadeIn=\"Common\" FadeOut=\"PerStep\" Duration=\"Default\"",
               "Loop", "Forward", speed) +
        Chaser(5, "Old layout",
               "<Step Number=\"0\" FadeIn=\"400\" Duration=\"2500\" FadeOut=\"0\">10</Step>"
               "<Step Number=\"1\" FadeIn=\"0\" Duration=\"4294967294\" FadeOut=\"0\">11</Step>") +
        Chaser(6, "Infinite", Step(0, 10, 100, -2) + Step(1, 11, 0, 2147483648)) +
        Chaser(7, "Notes",
               "<Step Number=\"0\" FadeIn=\"6000\" Hold=\"0\" FadeOut=\"0\" "
               "Note=\"corvane fade=6000 duration=2000\">10</Step>"
               "<Step Number=\"1\" FadeIn=\"0\" Hold=\"4294967294\" FadeOut=\"0\" "
               "Note=\"corvane fade=0 duration=OFF\">11</Step>"
               "<Step Number=\"2\" FadeIn=\"100\" Hold=\"100\" FadeOut=\"0\" "
               "Note=\"corvane fade=-7 duration=2000\">12</Step>"
               "<Step Number=\"3\" FadeIn=\"100\" Hold=\"100\" FadeOut=\"0\" "
               "Note=\"a note of the operator's\">12</Step>"));
    const QlcImport import = Import(text);
    // Dimmer 1 falls back to 0 in the second step because scene 11 does not set it, whereas the
    // mover's 100 and 50 carry over, being no intensities.
    const std::vector<int> one = {255, 0, 0, 0, 100, 50};
    const std::vector<int> two = {0, 128, 0, 0, 100, 50};
    ExpectSteps(Named(import, "PerStep"), {{200, 2000, one}, {300, 1000, two}});
    ExpectSteps(Named(import, "Default"), {{500, 4000, one}, {700, 6000, two}});
    ExpectSteps(Named(import, "Common"), {{1000, 3000, one}, {1000, 3000, two}});
    ExpectSteps(Named(import, "Mixed"), {{1000, 4000, one}, {1000, 6000, two}});
    ExpectSteps(Named(import, "Old layout"), {{400, 2500, one}, {0, kTimeStop, two}});
    ExpectSteps(Named(import, "Infinite"), {{100, kTimeStop, one}, {0, kTimeStop, two}});
    // Scene 12 sets only the mover's second channel, so the first keeps the 100 from step 1 while
    // the second moves from 50 to 200.
    const std::vector<int> three = {0, 0, 64, 0, 100, 200};
    // A readable note wins over the step's attributes and can say what they cannot: a duration of
    // 2000 below a fade of 6000, where fade-in plus hold would give 6000, or OFF in place of STOP.
    // The negative fade makes the third note unreadable, so the step's 100 + 100 = 200 counts and
    // a line is reported. The fourth is ordinary text and is passed over without a line.
    ExpectSteps(Named(import, "Notes"),
                {{6000, 2000, one}, {0, kTimeOff, two}, {100, 200, three}, {100, 200, three}});
    // Scene 11 has a fade-out of 300 and scene 10 has none, which is why step 2 alone is named.
    EXPECT_EQ(Lines(Named(import, "Default").report),
              "Chaser \"Default\": fade-out at step 2 left out: a step here fades only in.\n");
    EXPECT_EQ(Lines(Named(import, "Notes").report),
              "Chaser \"Notes\": the editor's note at step 3 is not read: the step's own times are "
              "taken.\n");
    EXPECT_TRUE(Named(import, "PerStep").report.empty()) << Lines(Named(import, "PerStep").report);
}

// Duration is Common here but the chaser's Speed gives 0, which leaves the length to the console.
// The fades still come from the scenes, 500 and 700.
TEST(QlcImport, AChaserPacedFromTheConsoleGetsTheDefaultDuration)
{
    const std::string text = Workspace(
        kRig + kScenes +
        Chaser(1, "Console", Step(0, 10) + Step(1, 11),
               "FadeIn=\"Default\" FadeOut=\"Default\" Duration=\"Common\""));
    // Run with two durations, so that a converter using the built-in default in place of its
    // argument would fail the second round.
    for (const TimeValue duration : {kDefaultImportDuration, TimeValue{500}}) {
        const QlcImport import = Import(text, duration);
        ExpectSteps(Named(import, "Console"), {{500, duration, {255, 0, 0, 0, 100, 50}},
                                               {700, duration, {0, 128, 0, 0, 100, 50}}});
        EXPECT_TRUE(Has(Named(import, "Console").report,
                        "Chaser \"Console\" is paced from QLC+'s console: every step lasts " +
                            TimeText(duration) + "."))
            << Lines(Named(import, "Console").report);
    }
}

TEST(QlcImport, RunOrdersAndDirections)
{
    // The scenes run 10, 11, 12, 11. First and last differ, so a reversed chaser cannot pass for a
    // forward one.
    const std::string steps = Step(0, 10) + Step(1, 11) + Step(2, 12) + Step(3, 11);
    std::string engine = kRig + kScenes;
    // Four steps there and back become 2 * 4 - 2 = 6, as the turning steps are not repeated: 10,
    // 11, 12, 11 and then 12, 11. Backward is applied first, so Pong turns 11, 12, 11, 10 around
    // and adds 11, 12. A random order ignores the direction and reports no reversal.
    const struct {
        const char* name;
        const char* order;
        const char* direction;
        std::vector<int> scenes;  // the scenes of the steps written, 10..12
        std::string report;
    } cases[] = {
        {"Loop", "Loop", "Forward", {10, 11, 12, 11}, ""},
        {"Back", "Loop", "Backward", {11, 12, 11, 10},
         "Chaser \"Back\" runs backward: its steps are written last first.\n"},
        {"Ping", "PingPong", "Forward", {10, 11, 12, 11, 12, 11},
         "Chaser \"Ping\" runs there and back: written as 6 steps.\n"},
        {"Pong", "PingPong", "Backward", {11, 12, 11, 10, 11, 12},
         "Chaser \"Pong\" runs backward: its steps are written last first.\n"
         "Chaser \"Pong\" runs there and back: written as 6 steps.\n"},
        {"Once", "SingleShot", "Backward", {11, 12, 11, 10},
         "Chaser \"Once\" plays once in QLC+: written as it stands.\n"
         "Chaser \"Once\" runs backward: its steps are written last first.\n"},
        {"Dice", "Random", "Backward", {10, 11, 12, 11},
         "Chaser \"Dice\" plays its steps in random order in QLC+: written in their order.\n"},
    };
    // The six chasers take IDs 1 to 6, clear of the scenes at 10 to 12.
    int id = 1;
    for (const auto& c : cases)
        engine += Chaser(id++, c.name, steps, "FadeIn=\"PerStep\" FadeOut=\"PerStep\" Duration=\"PerStep\"",
                         c.order, c.direction);
    const QlcImport import = Import(Workspace(engine));
    // Every scene's level on its dimmer, the mover keeping the levels of the scene before.
    std::map<int, std::vector<int>> dimmers = {{10, {255, 0, 0, 0}}, {11, {0, 128, 0, 0}}, {12, {0, 0, 64, 0}}};
    for (const auto& c : cases) {
        std::vector<Expected> expected;
        // The mover starts from 0 in each chaser and is followed in the order written, without
        // carrying from the last step round to the first. Back therefore begins with 0 and 0, gets
        // 200 on the second channel from scene 12, and reaches 100 and 50 only in its last step.
        int mover1 = 0;
        int mover2 = 0;
        for (const int scene : c.scenes) {
            if (scene == 10) {
                mover1 = 100;
                mover2 = 50;
            } else if (scene == 12) {
                mover2 = 200;
            }
            // A copy, so the two mover levels added below do not end up in the table's four
            // dimmers.
            std::vector<int> levels = dimmers[scene];
            levels.push_back(mover1);
            levels.push_back(mover2);
            expected.push_back({0, 1000, levels});
        }
        ExpectSteps(Named(import, c.name), expected);
        EXPECT_EQ(Lines(Named(import, c.name).report), c.report) << c.name;
    }
}

// The steps carry their values themselves, in either of two notations, and the bound scene tells
// which channels the sequence owns. Both notations describe the same two steps and must give the
// same memory.
TEST(QlcImport, SequencesInBothValueLayouts)
{
    const std::string bound =
        Scene(20, "Bound", "<FixtureVal ID=\"0\">0,0,1,0,2,0</FixtureVal><FixtureVal ID=\"1\">0,0</FixtureVal>");
    // The first text form is a flat list of fixture, channel and value: "0,2,30,1,0,70" sets
    // channel 2 of fixture 0 to 30 and channel 0 of fixture 1 to 70. The second names a fixture
    // once and lists its pairs after a colon: "0:2,30:1:0,70". The Values attribute holds the
    // number of values, 3 and 2, in both.
    const auto sequence = [](int id, const std::string& name, const std::string& one,
                             const std::string& two) {
        return "<Function ID=\"" + std::to_string(id) + "\" Type=\"Sequence\" Name=\"" + name +
               "\" BoundScene=\"20\"><Speed FadeIn=\"0\" FadeOut=\"0\" Duration=\"0\"/>"
               "<Direction>Forward</Direction><RunOrder>Loop</RunOrder>"
               "<SpeedModes FadeIn=\"PerStep\" FadeOut=\"PerStep\" Duration=\"PerStep\"/>"
               "<Step Number=\"0\" FadeIn=\"100\" Hold=\"900\" FadeOut=\"0\" Values=\"3\">" + one +
               "</Step><Step Number=\"1\" FadeIn=\"0\" Hold=\"500\" FadeOut=\"0\" Values=\"2\">" +
               two + "</Step></Function>\n";
    };
    const QlcImport import = Import(Workspace(
        kRig + bound + sequence(1, "Triples", "0,0,255,0,1,40,1,1,90", "0,2,30,1,0,70") +
        sequence(2, "Groups", "0:0,255,1,40:1:1,90", "0:2,30:1:0,70")));
    for (const char* name : {"Triples", "Groups"}) {
        // Step 2 leaves out dimmers 1 and 2 of the bound scene: 0; mover channel 2 (not in the
        // bound scene, no intensity) keeps its 90.
        ExpectSteps(Named(import, name),
                    {{100, 1000, {255, 40, 0, 0, 0, 90}}, {0, 500, {0, 0, 30, 0, 70, 90}}});
        EXPECT_EQ(Named(import, name).type, "Sequence");
        // A sequence is among the memories suggested for import, unlike a plain scene.
        EXPECT_TRUE(Named(import, name).byDefault);
        EXPECT_TRUE(Named(import, name).report.empty()) << Lines(Named(import, name).report);
    }
}

TEST(QlcImport, StepsThatHaveNoSceneAreLeftOutAndListed)
{
    // Steps 2 to 5 run, in turn, an unknown ID, the chaser itself, another chaser and an effect.
    // Chasers 1 and 2 name each other, so a converter that followed chasers into chasers would
    // have no end here.
    const QlcImport import = Import(Workspace(
        kRig + kScenes + "<Function ID=\"30\" Type=\"EFX\" Name=\"Circle\"/>\n" +
        Chaser(1, "Holes", Step(0, 10) + Step(1, 99) + Step(2, 1) + Step(3, 2) + Step(4, 30) + Step(5, 11)) +
        Chaser(2, "Inner", Step(0, 1)) + Chaser(3, "Empty", "")));
    // The first and sixth step close up to two, and the mover's levels carry across the gap.
    ExpectSteps(Named(import, "Holes"),
                {{0, 1000, {255, 0, 0, 0, 100, 50}}, {0, 1000, {0, 128, 0, 0, 100, 50}}});
    EXPECT_EQ(Lines(Named(import, "Holes").report),
              "Chaser \"Holes\", step 2 runs function 99, which the workspace does not have: left out.\n"
              "Chaser \"Holes\", step 3 runs the chaser itself: left out.\n"
              "Chaser \"Holes\", step 4 runs Chaser \"Inner\", which a step here cannot hold: left out.\n"
              "Chaser \"Holes\", step 5 runs EFX \"Circle\", which a step here cannot hold: left out.\n");
    // A chaser left without steps still has its memory in the import, so it can be found and its
    // report read.
    ExpectSteps(Named(import, "Inner"), {});
    EXPECT_TRUE(Has(Named(import, "Empty").report,
                    "Chaser \"Empty\" has no step to import: its memory is left empty."));
    // An effect gets no memory at all, so its line goes into the report for the other functions.
    EXPECT_EQ(FindQlcMemory(import, "Circle"), -1);
    EXPECT_TRUE(Has(import.otherReport, "EFX \"Circle\" left out: it has no equivalent here."));
}

TEST(QlcImport, TheRigTakesUniverseOneWithoutOverlapsOrChannelsPast512)
{
    // Fixtures are taken in order, and a later one gives way. Over, at 3-6, meets both Dimmers and
    // Mover, but the first conflict alone is named. Edge would cover 510-513 and is left out,
    // while Last at 509-512 just fits. A name already in use gets a number instead of being
    // refused.
    const QlcImport import = Import(Workspace(
        Fixture(0, "Dimmers", 0, 4) + Fixture(1, "Mover", 4, 2, "Nobody", "Scan") +
        Fixture(2, "Far", 0, 4, "Generic", "Generic", 1) + Fixture(3, "Over", 2, 4) +
        Fixture(4, "Edge", 509, 4) + Fixture(5, "Last", 508, 4) + Fixture(6, "Dimmers", 20, 1) +
        Fixture(7, "Nothing", 30, 0) +
        Scene(10, "Look", "<FixtureVal ID=\"2\">0,255</FixtureVal><FixtureVal ID=\"3\">0,255</FixtureVal>"
                          "<FixtureVal ID=\"0\">0,9,7,9</FixtureVal><FixtureVal ID=\"9\">0,1</FixtureVal>"
                          "<FixtureVal ID=\"5\">3,33</FixtureVal>")));
    // Writes each fixture as name, address, channel count and kind of the first channel. Reading
    // the first channel relies on the rig holding no fixture without channels.
    std::vector<std::string> rig;
    for (const RigFixture& fixture : import.rig.fixtures)
        rig.push_back(fixture.name + "@" + std::to_string(fixture.address) + "x" +
                      std::to_string(fixture.channels.size()) + ":" +
                      ChannelKindName(fixture.channels[0].kind));
    EXPECT_EQ(rig, (std::vector<std::string>{"Dimmers@1x4:dimmer", "Mover@5x2:other",
                                             "Last@509x4:dimmer", "Dimmers (2)@21x1:dimmer"}));
    EXPECT_EQ(import.rig.fixtures[1].channels[1].name, "Channel 2");
    EXPECT_EQ(import.rig.fixtures[0].channels[3].name, "Dimmer 4");
    EXPECT_TRUE(RigProblem(import.rig).empty());
    EXPECT_EQ(Lines(import.rigReport),
              "Fixture \"Dimmers\": QLC+'s generic dimmer pack, patched as 4 dimmers at channels 1-4.\n"
              "Fixture \"Mover\" (Nobody Scan, mode \"Generic\") is not in the fixture library: "
              "patched as 2 channels of kind other at channels 5-6.\n"
              "Fixture \"Far\" is in universe 2: left out, only universe 1 becomes the rig.\n"
              "Fixture \"Over\" left out: fixture \"Over\" (3-6) overlaps fixture \"Dimmers\" (1-4).\n"
              "Fixture \"Edge\" at address 510 with 4 channels passes channel 512: left out.\n"
              "Fixture \"Last\": QLC+'s generic dimmer pack, patched as 4 dimmers at channels 509-512.\n"
              "Fixture \"Dimmers\" is patched as \"Dimmers (2)\": its name is another fixture's already.\n"
              "Fixture \"Dimmers (2)\": QLC+'s generic dimmer pack, patched as 1 dimmer at channel 21.\n"
              "Fixture \"Nothing\" has 0 channels: left out, a fixture has 1 to 512.\n");
    // Values for Far and Over vanish without a line here, since the rig report has already said
    // that those fixtures are left out. Channel 3 of Last, counted from 0, lands on 509 + 3 = 512,
    // which is index 511.
    const QlcMemory& look = Named(import, "Look");
    ASSERT_EQ(look.steps.size(), 1u);
    EXPECT_EQ(look.steps[0].levels[0], 9);
    EXPECT_EQ(look.steps[0].levels[511], 33);
    // The two levels checked above must be the only ones set, so nothing of the dropped values has
    // slipped into the image.
    EXPECT_EQ(std::count(look.steps[0].levels, look.steps[0].levels + kChannels, 0), kChannels - 2);
    // A scene has no length of its own, so it becomes one step that waits at STOP, and it is not
    // suggested by default.
    EXPECT_EQ(look.steps[0].duration, kTimeStop);
    EXPECT_FALSE(look.byDefault);
    EXPECT_EQ(Lines(look.report),
              "Scene \"Look\" sets channel 8 of fixture \"Dimmers\", which has 4: left out.\n"
              "Scene \"Look\" holds values for fixture 9, which the workspace does not have: left out.\n"
              "Scene \"Look\" holds until it is stopped: its step waits at STOP.\n");
}

TEST(QlcImport, LongTimesAreHeldToWhatTheControllerHolds)
{
    // The limit shown as 1h49:13.2 is 6553.2 seconds. In step 1 the fade of 7000000 ms passes it,
    // and so does the length, fade plus a hold of 0, so both are cut and reported. In step 2 the
    // negative fade counts as infinite: it becomes no fade, and the step waits at STOP, so its
    // hold of 9000000 is not reported as too long.
    const QlcImport import = Import(Workspace(
        kRig + kScenes + Chaser(1, "Long", Step(0, 10, 7000000, 0) + Step(1, 11, -5, 9000000))));
    ExpectSteps(Named(import, "Long"),
                {{kMaxWordTime, kMaxWordTime, {255, 0, 0, 0, 100, 50}}, {0, kTimeStop, {0, 128, 0, 0, 100, 50}}});
    EXPECT_EQ(Lines(Named(import, "Long").report),
              "Chaser \"Long\": infinite fade in at step 2: no fade here.\n"
              "Chaser \"Long\": fade in at step 1 longer than the controller holds: 1h49:13.2.\n"
              "Chaser \"Long\": length at step 1 longer than the controller holds: 1h49:13.2.\n");
}

TEST(QlcImport, AChaserOfMoreThanAMemoryIsCountedNotBuilt)
{
    std::string steps;
    // Sixty steps there and back make 2 * 60 - 2 = 118, more than the 100 a memory holds, although
    // the chaser as written would fit.
    for (int i = 0; i < 60; ++i)
        steps += Step(i, 10 + i % 3);
    const QlcImport import =
        Import(Workspace(kRig + kScenes + Chaser(1, "Long", steps, "FadeIn=\"PerStep\" FadeOut=\"PerStep\" Duration=\"PerStep\"", "PingPong")));
    const QlcMemory& memory = Named(import, "Long");
    EXPECT_EQ(memory.stepCount, 118);
    EXPECT_TRUE(memory.steps.empty());
    // The list stays empty and the count alone tells the size, so the refusal has to go by
    // stepCount. A placement pairs an index into the import's memories with a target memory
    // counted from 0.
    EXPECT_EQ(QlcPlacementProblem(import, {{static_cast<size_t>(FindQlcMemory(import, "Long")), 0}}),
              "Chaser \"Long\" has 118 steps, and a memory holds 100.");
}

TEST(QlcImport, FunctionsAreFoundByIdOrName)
{
    // The chaser is named "12" on purpose, the same as the ID of scene Three. The ID wins, so "12"
    // finds the scene and the chaser is reached through its own ID 7. Names match without regard
    // to case, and a number too large for an ID finds nothing.
    const QlcImport import = Import(Workspace(kScenes + Chaser(7, "12", Step(0, 10))));
    EXPECT_EQ(import.memories[static_cast<size_t>(FindQlcMemory(import, "12"))].name, "Three");
    EXPECT_EQ(import.memories[static_cast<size_t>(FindQlcMemory(import, "7"))].name, "12");
    EXPECT_EQ(import.memories[static_cast<size_t>(FindQlcMemory(import, "two"))].name, "Two");
    EXPECT_EQ(FindQlcMemory(import, "Four"), -1);
    EXPECT_EQ(FindQlcMemory(import, "99999999999999"), -1);
}

TEST(QlcImport, PlacementsAreCheckedAndReported)
{
    const QlcImport import = Import(Workspace(kRig + kScenes + Chaser(1, "Run", Step(0, 10))));
    const size_t run = static_cast<size_t>(FindQlcMemory(import, "Run"));
    // The second placement is the one named, as the first has already taken the memory. Index 0 is
    // scene One because memories keep the order of the functions. Targets count from 0 but are
    // shown from 1, so 30 is refused as memory 31 and 29 is the last one allowed.
    EXPECT_EQ(QlcPlacementProblem(import, {{run, 0}, {0, 0}}),
              "Scene \"One\" would go to memory 1, which another function takes already.");
    EXPECT_EQ(QlcPlacementProblem(import, {{run, 30}}),
              "Chaser \"Run\" would go to memory 31, and the memories are 1 to 30.");
    EXPECT_EQ(QlcPlacementProblem(import, {{run, 29}, {1, 3}}), "");
    // The rig comes first, then the placed memories. The scenes are not placed, and nothing is
    // said about them.
    EXPECT_EQ(Lines(QlcImportReport(import, {{run, 2}})),
              "Fixture \"Dimmers\": QLC+'s generic dimmer pack, patched as 4 dimmers at channels 1-4.\n"
              "Fixture \"Mover\" (Nobody Scan, mode \"Generic\") is not in the fixture library: "
              "patched as 2 channels of kind other at channels 5-6.\n"
              "Memory 3: Chaser \"Run\", 1 step.\n");
}

TEST(QlcImport, SampleWorkspaceGivesItsRigAndThirteenChasers)
{
    const std::string text = ReadText(kSample);
    ASSERT_FALSE(text.empty());
    // Unlike the other tests, this one converts with a real library, so the channel kinds come
    // from the fixture definitions.
    const FixtureLibrary library({"/usr/share/qlcplus/fixtures"});
    const QlcImport import = Import(text, kDefaultImportDuration, &library);

    ASSERT_EQ(import.rig.fixtures.size(), 13u);
    EXPECT_TRUE(RigProblem(import.rig).empty());
    std::vector<std::string> rig;
    for (const RigFixture& fixture : import.rig.fixtures) {
        std::string kinds;
        for (const RigChannel& channel : fixture.channels)
            kinds += std::string(kinds.empty() ? "" : " ") + ChannelKindName(channel.kind);
        rig.push_back(fixture.name + " @" + std::to_string(fixture.address) + ": " + kinds);
    }
    EXPECT_EQ(rig[0], "Stairville Led Par Group 1 @1: colour-wheel red green blue speed");
    EXPECT_EQ(rig[2], "Eurolite Led par Group 1 @11: red green blue colour-wheel speed dimmer");
    EXPECT_EQ(rig[4], "DJScan250 #1 @23: pan tilt colour-wheel gobo speed dimmer");
    EXPECT_EQ(rig[10], "6 ch Dimmer #1 @59: dimmer dimmer dimmer dimmer dimmer dimmer");
    EXPECT_EQ(rig[12], "4 ch dimmer @71: dimmer dimmer dimmer dimmer");

    std::vector<std::string> chasers;
    std::vector<QlcPlacement> placed;
    // Takes the memories marked as default and gives them consecutive targets from 0. The size is
    // read before the element is added, so the first goes to memory 1 as the reports count.
    for (size_t i = 0; i < import.memories.size(); ++i) {
        const QlcMemory& memory = import.memories[i];
        if (!memory.byDefault)
            continue;
        chasers.push_back(memory.name + ": " + std::to_string(memory.stepCount));
        placed.push_back({i, static_cast<int>(placed.size())});
    }
    EXPECT_EQ(chasers, (std::vector<std::string>{
                           "LST White strobo: 2", "LST Red Strobo: 2", "SC Pulse Chaser: 2",
                           "SC Pan: 3", "SC Tilt: 3", "Group chaser 1: 4", "Group chaser 2: 4",
                           "Group chaser 3: 4", "Par chaser 1: 6", "Par Chaser 2: 10",
                           "Par Chaser 3: 3", "Par Chaser 4: 6", "Par all chaser: 2"}));
    EXPECT_EQ(QlcPlacementProblem(import, placed), "");

    // SC Pan: the scenes' own fade in (Default), the chaser's common length; DJScan250 #1 pans
    // from channel 23. Par Chaser 2 runs there and back, paced from the console.
    const QlcMemory& pan = Named(import, "SC Pan");
    ASSERT_EQ(pan.steps.size(), 3u);
    EXPECT_EQ(pan.steps[0].fadeTime, 1000);
    EXPECT_EQ(pan.steps[0].duration, 1000);
    // Levels are indexed from 0, so the pan on channel 23 is at 22 and the tilt after it at 23.
    EXPECT_EQ(pan.steps[0].levels[22], 30);
    EXPECT_EQ(pan.steps[0].levels[23], 134);
    EXPECT_EQ(pan.steps[1].levels[22], 127);
    // Index 9 is the tenth step, on the way back: six steps there and back give 2 * 6 - 2 = 10.
    EXPECT_EQ(Named(import, "Par Chaser 2").steps[9].duration, kDefaultImportDuration);

    // Three of the thirteen fixtures have a line, the generic dimmer packs; those found in the
    // library need none. Each memory is followed by its own lines, and the functions without an
    // equivalent come last. Par Chaser 2 names fade-outs at steps 1–6, counting the chaser's own
    // steps and not the ten written. The step ranges use an en dash, which an edit must keep.
    const std::string expected = R"(Fixture "6 ch Dimmer #1": QLC+'s generic dimmer pack, patched as 6 dimmers at channels 59-64.
Fixture "6 ch dimmer #2": QLC+'s generic dimmer pack, patched as 6 dimmers at channels 65-70.
Fixture "4 ch dimmer": QLC+'s generic dimmer pack, patched as 4 dimmers at channels 71-74.
Memory 1: Chaser "LST White strobo", 2 steps.
Chaser "LST White strobo" is paced from QLC+'s console: every step lasts 2.0s.
Memory 2: Chaser "LST Red Strobo", 2 steps.
Chaser "LST Red Strobo" is paced from QLC+'s console: every step lasts 2.0s.
Memory 3: Chaser "SC Pulse Chaser", 2 steps.
Chaser "SC Pulse Chaser": fade-out at steps 1–2 left out: a step here fades only in.
Memory 4: Chaser "SC Pan", 3 steps.
Chaser "SC Pan": fade-out at steps 1–3 left out: a step here fades only in.
Memory 5: Chaser "SC Tilt", 3 steps.
Chaser "SC Tilt": fade-out at steps 1–3 left out: a step here fades only in.
Memory 6: Chaser "Group chaser 1", 4 steps.
Chaser "Group chaser 1" is paced from QLC+'s console: every step lasts 2.0s.
Chaser "Group chaser 1": fade-out at steps 1–4 left out: a step here fades only in.
Memory 7: Chaser "Group chaser 2", 4 steps.
Chaser "Group chaser 2" is paced from QLC+'s console: every step lasts 2.0s.
Chaser "Group chaser 2": fade-out at steps 1–4 left out: a step here fades only in.
Memory 8: Chaser "Group chaser 3", 4 steps.
Chaser "Group chaser 3" is paced from QLC+'s console: every step lasts 2.0s.
Chaser "Group chaser 3": fade-out at steps 1–4 left out: a step here fades only in.
Memory 9: Chaser "Par chaser 1", 6 steps.
Chaser "Par chaser 1" is paced from QLC+'s console: every step lasts 2.0s.
Chaser "Par chaser 1": fade-out at steps 1–6 left out: a step here fades only in.
Memory 10: Chaser "Par Chaser 2", 10 steps.
Chaser "Par Chaser 2" is paced from QLC+'s console: every step lasts 2.0s.
Chaser "Par Chaser 2": fade-out at steps 1–6 left out: a step here fades only in.
Chaser "Par Chaser 2" runs there and back: written as 10 steps.
Memory 11: Chaser "Par Chaser 3", 3 steps.
Chaser "Par Chaser 3" is paced from QLC+'s console: every step lasts 2.0s.
Chaser "Par Chaser 3": fade-out at steps 1–3 left out: a step here fades only in.
Memory 12: Chaser "Par Chaser 4", 6 steps.
Chaser "Par Chaser 4" is paced from QLC+'s console: every step lasts 2.0s.
Chaser "Par Chaser 4": fade-out at steps 1–6 left out: a step here fades only in.
Memory 13: Chaser "Par all chaser", 2 steps.
Chaser "Par all chaser" is paced from QLC+'s console: every step lasts 2.0s.
Chaser "Par all chaser": fade-out at steps 1–2 left out: a step here fades only in.
EFX "SC Circle 1" left out: it has no equivalent here.
EFX "SC Lissajous" left out: it has no equivalent here.
EFX "SC Diamond" left out: it has no equivalent here.
EFX "SC Circle 3" left out: it has no equivalent here.
EFX "SC Circle 2" left out: it has no equivalent here.
)";
    EXPECT_EQ(Lines(QlcImportReport(import, placed)), expected);
}

// The document takes an import as one change: undone and redone whole, refused whole.
TEST(QlcImportDocument, ImportIsOneChangeAndARefusalChangesNothing)
{
    const QlcImport import = Import(Workspace(kRig + kScenes + Chaser(1, "Run", Step(0, 10) + Step(1, 11))));
    const QlcMemory& run = Named(import, "Run");
    ShowDocument document;
    const uint8_t levels[kChannels] = {7};
    // Gives memory 4 a step of its own, so the import has something to overwrite and the undo
    // something to bring back.
    document.RecordStep(4, 0, 0, 1000, levels);
    // A copy taken after the recording, as the later comparisons need the state from before the
    // import while the document goes on changing.
    const ShowData before = document.Show();
    const uint64_t revision = document.Revision();

    // Two memories and the rig go in with one call, so the single Undo below has to take back all
    // three.
    Outcome outcome = document.ImportMemories("Import QLC+ Workspace", "Import QLC+ Workspace",
                                              {{4, run.steps}, {5, run.steps}}, &import.rig);
    ASSERT_TRUE(outcome.done && outcome.changed);
    EXPECT_EQ(outcome.scope, ChangeScope::Show);
    EXPECT_EQ(document.CurrentRig(), import.rig);
    EXPECT_EQ(document.Memory(4).Slot(1).levels[1], 128);
    // The chaser has two steps, so the third slot must be unused.
    EXPECT_FALSE(document.Memory(4).IsUsed(2));
    EXPECT_EQ(document.Memory(5).Slot(0).fadeTime, 0);
    EXPECT_STREQ(document.UndoName(), "Import QLC+ Workspace");
    document.Undo();
    EXPECT_TRUE(SameShow(document.Show(), before));
    EXPECT_TRUE(document.CurrentRig().empty());
    document.Redo();
    EXPECT_EQ(document.Memory(4).Slot(0).levels[0], 255);
    // Back to the starting state, which the rest of the test builds on.
    document.Undo();

    // No rig given: the show's stays, the levels land all the same.
    outcome = document.ImportMemories("Import", "Import", {{0, run.steps}}, nullptr);
    EXPECT_TRUE(outcome.done);
    EXPECT_TRUE(document.CurrentRig().empty());
    // Index 4 is the mover's first channel. Its level is stored although the show has no fixture
    // patched there.
    EXPECT_EQ(document.Memory(0).Slot(0).levels[4], 100);
    document.Undo();

    // Refusals: a memory twice, one that is none, more pages than the image holds.
    const uint64_t kept = document.Revision();
    // A memory filled to its last slot. Two of these are within the limit for a single memory but
    // not within the pages that the memories share.
    StepList full(kSlots, run.steps[0]);
    std::vector<ImportedMemory> tooMany;
    for (int m = 0; m < 2; ++m)
        tooMany.push_back({m, full});
    // Memory numbers go in from 0 and come out from 1, so 30 is refused as memory 31. For the last
    // case, two memories of 100 steps need 200 pages, and 198 more means that two are there
    // already. With 96 left of 126, 30 are in use, which fits one page for each of the 30
    // memories.
    const struct {
        std::vector<ImportedMemory> memories;
        const char* message;
    } refused[] = {
        {{{1, run.steps}, {1, run.steps}}, "Memory 2 is given twice."},
        {{{30, run.steps}}, "There is no memory 31."},
        {{{1, StepList(101, run.steps[0])}}, "Memory 2 would get 101 steps, and it holds 100."},
        {tooMany, "The show would no longer fit the controller: this needs 198 more step pages, "
                  "and 96 are left of the 126."},
    };
    for (const auto& r : refused) {
        outcome = document.ImportMemories("Import", "Import", r.memories, &import.rig);
        EXPECT_FALSE(outcome.done) << r.message;
        // ASSERT, because the lines below dereference the message.
        ASSERT_TRUE(outcome.message) << r.message;
        EXPECT_EQ(outcome.message->text, r.message);
        EXPECT_EQ(outcome.message->caption, "Import");
        EXPECT_EQ(document.Revision(), kept);
        EXPECT_TRUE(SameShow(document.Show(), before));
        EXPECT_TRUE(document.CurrentRig().empty());
    }
    (void)revision;
}

}  // namespace
