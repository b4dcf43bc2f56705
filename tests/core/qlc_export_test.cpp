/*
 * Exports shows as QLC+ workspaces and reads the XML back with a small parser of its own, so the
 * result is judged by its content and not by its exact text. Each case fills an empty show, names
 * a rig and lists the fixtures, extra dimmers and chaser steps expected. The parser first refuses
 * a malformed workspace; the test then compares the lists and follows each step to its scene to
 * compare all 512 levels with the show's memory. The file tests at the end cover replacing an
 * existing file with a backup and leaving it alone when the write fails.
 */
#include "files/qlc_export.h"

#include <sys/stat.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "files/input_file.h"
#include "files/safe_file.h"
#include "tests/support/show_builders.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::FilledLevels;

// What a workspace holds, read back with pugixml as QLC+ lays it out.
struct ReadFixture {
    // The defaults of -1 and 0 are no valid address or size, so a value that was not filled in
    // cannot pass for a real one.
    std::string name;
    std::string maker;
    int address = -1;  // 0-based, as written
    int channels = 0;

    bool operator==(const ReadFixture& o) const
    {
        return name == o.name && maker == o.maker && address == o.address && channels == o.channels;
    }
};

// Times are in milliseconds and held as long long, because an endless hold is larger than an int
// can store.
struct ReadStep {
    long long fadeIn = -1;
    long long hold = -1;
    std::string note;
    int scene = -1;

    bool operator==(const ReadStep& o) const
    {
        // The scene ID is left out on purpose: the cases cannot know which IDs the export hands
        // out. The export test checks the scene through its levels instead.
        return fadeIn == o.fadeIn && hold == o.hold && note == o.note;
    }
};

// GoogleTest finds this operator when a comparison fails and prints the fields instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const ReadFixture& f)
{
    return out << '{' << f.name << ", " << f.maker << ", @" << f.address << ", " << f.channels
               << '}';
}

std::ostream& operator<<(std::ostream& out, const ReadStep& s)
{
    return out << '{' << s.fadeIn << ", " << s.hold << ", \"" << s.note << "\"}";
}

// When error is set, reading may have stopped halfway, so the other members count only while it is
// empty.
struct ReadWorkspace {
    std::string error;  // empty when the text is a workspace of the expected form
    std::vector<ReadFixture> fixtures;
    std::map<int, std::vector<uint8_t>> scenes;  // by ID: the 512 levels the scene sets
    std::map<std::string, std::vector<ReadStep>> chasers;
};

// Reads text, checking as it goes what QLC+ needs: the document type, the root, the fixtures
// with IDs in order, every scene holding every channel of every fixture exactly once, and every
// chaser with PerStep speeds, forward and looping, naming scenes that exist.
ReadWorkspace Read(const std::string& text)
{
    ReadWorkspace read;
    pugi::xml_document document;
    // pugixml's default flags drop the declaration and the document type; without the two extra
    // flags the next check would refuse every document.
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype);
    if (!parsed) {
        read.error = std::string("not XML: ") + parsed.description();
        return read;
    }
    // The declaration has to come first and the document type directly after it, with nothing but
    // the name Workspace in it.
    if (document.first_child().type() != pugi::node_declaration ||
        document.first_child().next_sibling().type() != pugi::node_doctype ||
        std::string(document.first_child().next_sibling().value()) != "Workspace") {
        read.error = "no declaration and document type Workspace";
        return read;
    }
    const pugi::xml_node engine = document.child("Workspace").child("Engine");
    if (!engine) {
        read.error = "no Workspace/Engine";
        return read;
    }
    for (const pugi::xml_node fixture : engine.children("Fixture")) {
        // The ID must equal the number of fixtures read so far, so IDs run from 0 without holes
        // and can index read.fixtures later. A missing ID reads as -1 and fails as well.
        if (fixture.child("ID").text().as_int(-1) != static_cast<int>(read.fixtures.size()) ||
            fixture.child("Universe").text().as_int(-1) != 0) {
            read.error = "fixture IDs out of order or another universe";
            return read;
        }
        read.fixtures.push_back({fixture.child_value("Name"), fixture.child_value("Manufacturer"),
                                 fixture.child("Address").text().as_int(-1),
                                 fixture.child("Channels").text().as_int(0)});
    }
    for (const pugi::xml_node function : engine.children("Function")) {
        const std::string type = function.attribute("Type").value();
        const int id = function.attribute("ID").as_int(-1);
        if (type == "Scene") {
            std::vector<uint8_t> levels(kChannels, 0);
            // Counts how often the scene names each fixture, by fixture ID.
            std::vector<int> seen(read.fixtures.size(), 0);
            for (const pugi::xml_node value : function.children("FixtureVal")) {
                const int f = value.attribute("ID").as_int(-1);
                // The range test has to stand before seen[f]++, which would otherwise index
                // outside the vector. The increment yields the old count, so a second mention of
                // the same fixture is an error.
                if (f < 0 || f >= static_cast<int>(read.fixtures.size()) || seen[f]++) {
                    read.error = "scene " + std::to_string(id) + " names fixture " +
                                 std::to_string(f) + " wrongly";
                    return read;
                }
                // The text is a flat list of channel,level pairs. Channels count from 0 within the
                // fixture and must come in order: for a fixture at address 9, "0,64,1,0" puts 64
                // into levels[9] and 0 into levels[10].
                std::istringstream pairs(value.child_value());
                int channel = 0;
                int level = 0;
                int count = 0;
                char comma = 0;
                while (pairs >> channel >> comma >> level) {
                    if (channel != count || level < 0 || level > 255) {
                        read.error = "scene " + std::to_string(id) + ": bad pair";
                        return read;
                    }
                    levels[read.fixtures[f].address + channel] = static_cast<uint8_t>(level);
                    ++count;
                    // The separator after a pair is missing at the end of the list, which ends the
                    // loop normally.
                    if (!(pairs >> comma))
                        break;
                }
                // Channels at level 0 must be written too, so a list that stops early is an error
                // even if the rest would be dark.
                if (count != read.fixtures[f].channels) {
                    read.error = "scene " + std::to_string(id) + " leaves out channels";
                    return read;
                }
            }
            // A double mention has already returned above, so a count other than 1 means that the
            // fixture is absent.
            for (const int n : seen)
                if (n != 1) {
                    read.error = "scene " + std::to_string(id) + " leaves out a fixture";
                    return read;
                }
            // A repeated scene ID would overwrite the earlier entry; the comparison of scene
            // counts in the export test would then come up short.
            read.scenes[id] = levels;
        } else if (type == "Chaser") {
            const pugi::xml_node modes = function.child("SpeedModes");
            // The expected times differ from step to step, so a chaser with common speeds would
            // not play them.
            if (std::string(modes.attribute("FadeIn").value()) != "PerStep" ||
                std::string(modes.attribute("FadeOut").value()) != "PerStep" ||
                std::string(modes.attribute("Duration").value()) != "PerStep" ||
                std::string(function.child_value("Direction")) != "Forward" ||
                std::string(function.child_value("RunOrder")) != "Loop") {
                read.error = "chaser without PerStep speeds, forward and looping";
                return read;
            }
            // Looking up the name creates the entry, so a chaser without steps is still counted. A
            // second chaser of the same name would add to the same list, and its step 0 would fail
            // the number check once the list has steps.
            std::vector<ReadStep>& steps = read.chasers[function.attribute("Name").value()];
            for (const pugi::xml_node step : function.children("Step")) {
                if (step.attribute("Number").as_int(-1) != static_cast<int>(steps.size()) ||
                    step.attribute("FadeOut").as_llong(-1) != 0) {
                    read.error = "step numbers out of order or a fade-out";
                    return read;
                }
                // The text inside the Step element is the ID of the scene it plays.
                steps.push_back({step.attribute("FadeIn").as_llong(-1),
                                 step.attribute("Hold").as_llong(-1),
                                 step.attribute("Note").value(), step.text().as_int(-1)});
            }
        }
    }
    // Runs after all functions are read, so a chaser may stand before its scenes in the document.
    for (const auto& chaser : read.chasers)
        for (const ReadStep& step : chaser.second)
            if (read.scenes.count(step.scene) == 0)
                read.error = chaser.first + " names a scene that is not there";
    return read;
}

// Channels are named after their kinds, and the number of kinds gives both the mode name and the
// size of the fixture.
RigFixture Fixture(const std::string& name, int address, std::vector<ChannelKind> kinds)
{
    RigFixture fixture;
    fixture.name = name;
    fixture.maker = "Maker";
    fixture.model = "Model";
    fixture.mode = std::to_string(kinds.size()) + " Channel";
    fixture.address = address;
    for (const ChannelKind kind : kinds)
        fixture.channels.push_back({ChannelKindName(kind), kind, -1});
    return fixture;
}

// This is 2^32 - 2, beyond the range of a 32-bit int. The cases expect it as the hold of steps
// whose duration is STOP or OFF.
constexpr long long kInfinite = 4294967294LL;

// Levels with the listed channels (1-based) at their levels, the rest 0.
std::vector<uint8_t> Levels(std::map<int, uint8_t> set)
{
    std::vector<uint8_t> levels = FilledLevels(0);
    // Channel numbers here start at 1 and the vector at 0, so channel 512 lands in element 511.
    for (const auto& [channel, level] : set)
        levels[channel - 1] = level;
    return levels;
}

// One show with what its export must hold: fill writes the memories and rig is given to the
// exporter, while fixtures, dimmers and chasers are expected results. Fixture addresses count from
// 0 as in the workspace, but dimmers lists channels from 1.
struct ExportCase {
    const char* name;
    std::function<void(ShowData&)> fill;
    std::vector<RigFixture> rig;
    std::vector<ReadFixture> fixtures;
    std::vector<int> dimmers;
    std::map<std::string, std::vector<ReadStep>> chasers;
};

// These two have to stand above kCases, which copies them during start-up in order of definition.
// Par takes channels 1-3 and Head 10-11.
const RigFixture kPar = Fixture("Par", 1, {ChannelKind::Red, ChannelKind::Green, ChannelKind::Blue});
const RigFixture kHead = Fixture("Head", 10, {ChannelKind::Pan, ChannelKind::Dimmer});

const ExportCase kCases[] = {
    {"fades within their durations",
     [](ShowData& show) {
         // A show's duration includes the fade while the workspace's hold does not, so hold is
         // duration minus fade: 5000 - 2000 = 3000. With both at 1200 nothing is left to hold.
         show.memories[0].SetStep(0, 2000, 5000, Levels({{1, 255}, {11, 10}}).data());
         show.memories[0].SetStep(1, 0, 1500, Levels({{2, 128}, {10, 64}}).data());
         show.memories[0].SetStep(2, 1200, 1200, Levels({}).data());
     },
     {kPar, kHead},
     {{"Par", "Maker", 0, 3}, {"Head", "Maker", 9, 2}},
     {},
     {{"Memory 1", {{2000, 3000, ""}, {0, 1500, ""}, {1200, 0, ""}}}}},
    {"levels outside the rig become dimmers of their own, named clear of the rig's names",
     [](ShowData& show) {
         // Channel 2 belongs to Par and needs no dimmer; 5, 100, 200 and 512 lie outside the rig
         // and get one each, in channel order after the rig's fixtures. The rig's own "Channel
         // 100" sits at address 20, so the dimmer for channel 100 has to take "(2)". Slot index 2
         // stays unused and leaves no gap in the chaser: three steps are expected.
         show.memories[1].SetStep(0, 0, 1000, Levels({{2, 9}, {100, 7}}).data());
         show.memories[1].SetStep(1, 0, 1000, Levels({{5, 1}, {512, 255}}).data());
         show.memories[1].SetStep(3, 0, 1000, Levels({{200, 3}}).data());
     },
     {kPar, Fixture("Channel 100", 20, {ChannelKind::Dimmer})},
     {{"Par", "Maker", 0, 3},
      {"Channel 100", "Maker", 19, 1},
      {"Channel 5", "Generic", 4, 1},
      {"Channel 100 (2)", "Generic", 99, 1},
      {"Channel 200", "Generic", 199, 1},
      {"Channel 512", "Generic", 511, 1}},
     {5, 100, 200, 512},
     {{"Memory 2", {{0, 1000, ""}, {0, 1000, ""}, {0, 1000, ""}}}}},
    {"waits hold forever; OFF and a fade past the duration keep their times in the note",
     [](ShowData& show) {
         // STOP becomes an endless hold without a note. OFF gets the same hold, so the note is
         // what tells the two apart. A fade of 3000 in a duration of 1000 would leave a negative
         // hold; it becomes 0 and the note keeps both times.
         show.memories[4].SetStep(0, 1000, kTimeStop, Levels({{1, 1}}).data());
         show.memories[4].SetStep(1, 0, kTimeOff, Levels({{1, 2}}).data());
         show.memories[4].SetStep(2, 2500, kTimeOff, Levels({{1, 3}}).data());
         show.memories[4].SetStep(3, 3000, 1000, Levels({{1, 4}}).data());
         show.memories[4].SetStep(4, 0, 0, Levels({{1, 5}}).data());
     },
     {kPar},
     {{"Par", "Maker", 0, 3}},
     {},
     {{"Memory 5",
       {{1000, kInfinite, ""},
        {0, kInfinite, "corvane fade=0 duration=OFF"},
        {2500, kInfinite, "corvane fade=2500 duration=OFF"},
        {3000, 0, "corvane fade=3000 duration=1000"},
        {0, 0, ""}}}}},
    {"only memories that are not empty become chasers; an empty rig gives what is lit",
     [](ShowData& show) {
         const std::vector<uint8_t> dark = FilledLevels(0);
         // Dark levels with no duration leave the memory empty, so no "Memory 1" is expected. The
         // dark second step of memory 30 has a duration of 300 and is kept as a step.
         show.memories[0].SetStep(0, 0, kNoTime, dark.data());  // the placeholder
         show.memories[29].SetStep(0, 100, 200, Levels({{300, 42}}).data());
         show.memories[29].SetStep(1, 0, 300, dark.data());
     },
     {},
     {{"Channel 300", "Generic", 299, 1}},
     {300},
     {{"Memory 30", {{100, 100, ""}, {0, 300, ""}}}}},
    {"a show without steps is a workspace of its fixtures alone",
     [](ShowData&) {},
     {kHead},
     {{"Head", "Maker", 9, 2}},
     {},
     {}},
};

// GoogleTest looks this up in the namespace of ExportCase, so it has to stay beside the type. It
// shows the case's sentence, as the generated test names hold just an index.
void PrintTo(const ExportCase& c, std::ostream* out)
{
    *out << c.name;
}

class QlcExportTest : public ::testing::TestWithParam<ExportCase> {};

TEST_P(QlcExportTest, WritesFixturesScenesAndChasers)
{
    const ExportCase& c = GetParam();
    auto show = testsupport::EmptyShow();
    c.fill(*show);
    Rig rig;
    rig.fixtures = c.rig;
    // Guards the case itself: a rig with a problem would make the comparisons below meaningless.
    ASSERT_EQ(RigProblem(rig), "");

    const QlcExport exported = QlcWorkspaceOf(show->Ref(), rig);
    const ReadWorkspace read = Read(exported.text);
    // Stops before anything uses the parsed content; the excerpt keeps a failure message to 2000
    // characters of a long workspace.
    ASSERT_EQ(read.error, "") << exported.text.substr(0, 2000);
    EXPECT_EQ(read.fixtures, c.fixtures);
    EXPECT_EQ(exported.dimmers, c.dimmers);
    EXPECT_EQ(exported.fixtures, static_cast<int>(c.fixtures.size()));
    EXPECT_EQ(exported.chasers, static_cast<int>(c.chasers.size()));
    // Equal sizes together with the lookup of each expected name rule out both missing and surplus
    // chasers.
    EXPECT_EQ(read.chasers.size(), c.chasers.size());
    for (const auto& [name, steps] : c.chasers) {
        ASSERT_EQ(read.chasers.count(name), 1u) << name;
        EXPECT_EQ(read.chasers.at(name), steps) << name;
    }

    // Every used step of every chaser's memory is its scene, level for level.
    int scenes = 0;
    // Used slots and chaser steps are walked side by side: i advances just on slots that have
    // levels. In the case with slots 0, 1 and 3, slot 3 is therefore compared with step 2.
    for (int m = 0; m < kMemories; ++m) {
        const auto chaser = read.chasers.find("Memory " + std::to_string(m + 1));
        if (chaser == read.chasers.end())
            continue;
        size_t i = 0;
        for (int slot = 0; slot < kSlots; ++slot) {
            const uint8_t* levels = show->memories[m].GetLevels(slot);
            if (!levels)
                continue;
            ASSERT_LT(i, chaser->second.size());
            // The lookup cannot fail here, because Read has already refused steps that name an
            // absent scene.
            const std::vector<uint8_t>& scene = read.scenes.at(chaser->second[i++].scene);
            EXPECT_EQ(scene, std::vector<uint8_t>(levels, levels + kChannels))
                << "memory " << m + 1 << " slot " << slot + 1;
            ++scenes;
        }
        // Steps left over would belong to no used slot.
        EXPECT_EQ(i, chaser->second.size());
    }
    EXPECT_EQ(exported.scenes, scenes);
    // As many scenes as steps means that steps do not share a scene and no scene is left unused.
    EXPECT_EQ(read.scenes.size(), static_cast<size_t>(scenes));
}

// GoogleTest allows just letters, digits and underscores in test names, so the sentences in kCases
// cannot serve and the index is used.
INSTANTIATE_TEST_SUITE_P(Shows, QlcExportTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ExportCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

// An unreadable file gives a marker text instead of an empty one, so it cannot be taken for an
// empty file in a comparison. Reading is limited to 64 MiB.
std::string FileText(const std::string& path)
{
    const InputFile input = ReadInputFile(path, size_t{64} << 20, InputLimit::WholeFile);
    return input.result == InputResult::Read ? input.data : "<unreadable>";
}

// Returns void because ASSERT_TRUE needs it; a failure leaves this helper but not the test that
// called it. No backup is asked for, so the "~" file checked later comes from the export.
void PutFile(const std::string& path, const std::string& text)
{
    std::string error;
    ASSERT_TRUE(WriteFileSafely(path, text.data(), text.size(), &error, Backup::None)) << error;
}

TEST(QlcExportFile, ReplacesTheFileKeepingTheOldOneAsBackup)
{
    testsupport::TempFolder folder;
    ASSERT_TRUE(folder.Ok()) << folder.Error();
    const std::string path = folder.Path("show.qxw");
    PutFile(path, "old");
    auto show = testsupport::TwoStepShow();
    Rig rig;
    rig.fixtures = {kPar};

    std::string error;
    QlcExport written;
    ASSERT_TRUE(ExportQlcWorkspace(show->Ref(), rig, path, &error, &written)) << error;
    // The file must hold exactly the text handed back in written, and the second check shows that
    // this text is a valid workspace.
    EXPECT_EQ(FileText(path), written.text);
    EXPECT_EQ(Read(FileText(path)).error, "");
    EXPECT_EQ(FileText(path + "~"), "old");
}

TEST(QlcExportFile, AFailedWriteLeavesTheOldFile)
{
    testsupport::TempFolder folder;
    ASSERT_TRUE(folder.Ok()) << folder.Error();
    auto show = testsupport::TwoStepShow();

    // A read-only file (refused for root too) and a path through a file that is no folder.
    const std::string readOnly = folder.Path("locked.qxw");
    PutFile(readOnly, "old");
    // Permission bits do not hold back root, so this case passes there just when the writer itself
    // refuses a read-only target.
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(ExportQlcWorkspace(show->Ref(), Rig(), readOnly, &error));
    EXPECT_NE(error, "");
    EXPECT_EQ(FileText(readOnly), "old");

    // Cleared so that the message of the first failure cannot satisfy the check on the second.
    error.clear();
    EXPECT_FALSE(ExportQlcWorkspace(show->Ref(), Rig(), readOnly + "/inside.qxw", &error));
    EXPECT_NE(error, "");
    EXPECT_EQ(FileText(readOnly), "old");
}

}  // namespace
