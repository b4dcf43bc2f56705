/*
 * Drives the rig side of a show document: patching, removing, renaming, moving and changing
 * fixtures, loading a rig, and keeping the rig in a file beside the show. The edit tests adopt a
 * known show and rig, run an operation and compare rig, levels, revision and history with copies
 * taken before it. The file tests save into a temporary folder, read the result back from disk or
 * through a second document, and make writes and reads fail on purpose. Questions the document
 * asks are answered from a list that a test fills beforehand.
 */
#include "document/show_document.h"

#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/rig_json.h"
#include "tests/support/show_builders.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::FilledLevels;

// Answers the questions from a list; one not expected fails the test.
class Answers : public ShowQuestions {
public:
    // Used from the front, so a test lists the answers in the order the questions will come.
    std::deque<Answer> answers;
    Answer Ask(const Question& question) override
    {
        // The check comes first because front() on an empty deque is undefined. Cancel is returned
        // after the failure is recorded, so the call under test can still come to an end.
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << question.text;
            return Answer::Cancel;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // No path is ever chosen here: the tests pass one to SaveSettingsFile, or call Save on a
    // document that was opened from a path.
    std::string ChooseSavePath(const std::string&) override { return {}; }
};

// A fixture of count dimmer channels.
RigFixture Dimmers(const std::string& name, int address, int count)
{
    RigFixture fixture;
    fixture.name = name;
    fixture.maker = "Generic";
    fixture.model = "Dimmer";
    // The mode name follows the count, so fixtures of different widths differ in mode as well as
    // in channels.
    fixture.mode = std::to_string(count) + " Channel";
    fixture.address = address;
    for (int c = 0; c < count; ++c)
        fixture.channels.push_back({"Dimmer " + std::to_string(c + 1), ChannelKind::Dimmer, -1});
    return fixture;
}

// A mode of pan, pan fine and a dimmer: three channels, one fine link.
FixtureMode SpotMode(const std::string& name, int dimmers)
{
    FixtureMode mode;
    mode.name = name;
    mode.channels.push_back({"Pan", ChannelKind::Pan, false, -1, -1, nullptr});
    // The 0 links this channel to "Pan", the first channel of the mode, so "Pan" has to be pushed
    // before it and stay at index 0.
    mode.channels.push_back({"Pan fine", ChannelKind::Pan, true, 0, -1, nullptr});
    // The mode is two channels wider than the number of dimmers: SpotMode("Spot", 2) has four
    // channels.
    for (int d = 0; d < dimmers; ++d)
        mode.channels.push_back({"Dimmer", ChannelKind::Dimmer, false, -1, -1, nullptr});
    return mode;
}

// Memory 1 has steps 1 and 3 (a gap between) with every channel at its own level
// (channel c at c % 256), memory 5 one step; the fine-channel table has entries on 10..12.
std::unique_ptr<ShowData> LevelledShow()
{
    auto show = testsupport::EmptyShow();
    std::vector<uint8_t> levels(kChannels);
    // Index 9, which is channel 10, holds 10. Neighbouring channels differ by one, so a level that
    // lands one channel off shows up in a comparison.
    for (int c = 0; c < kChannels; ++c)
        levels[static_cast<size_t>(c)] = static_cast<uint8_t>((c + 1) % 256);
    show->memories[0].SetStep(0, 1000, 2000, levels.data());
    // Steps count from 0 here: slots 0 and 2 are filled and slot 1 stays unused, which the move
    // test checks again afterwards.
    show->memories[0].SetStep(2, 0, 3000, levels.data());
    // Every channel holds 200, so in this memory a move is visible only where a channel is left at
    // 0.
    show->memories[4].SetStep(0, 0, kTimeStop, FilledLevels(200).data());
    // Indices 9 to 11 are channels 10 to 12, exactly those of fixture B in Start(). Three
    // different values show whether the entries keep their order when B moves.
    show->mask16[9] = 1;
    show->mask16[10] = 0x80;
    show->mask16[11] = 7;
    show->settings.mask16Present = 1;
    return show;
}

// googletest builds a new object for each test, so document and questions are not shared between
// tests. There is no SetUp: a test calls Start() itself, and the table tests call it once per case
// so that no case sees the edits of the one before.
class RigDocumentTest : public ::testing::Test {
protected:
    // A show with levels and a rig of A (1-5), B (10-12) and C (20-23), unmodified.
    void Start()
    {
        Rig rig;
        // Channels 6-9, 13-19 and 24-512 are free. The cases below lean on these gaps: four
        // channels fit at 6, B can move to 13, and at address 10 B can grow to ten channels before
        // it meets C.
        rig.fixtures = {Dimmers("A", 1, 5), Dimmers("B", 10, 3), Dimmers("C", 20, 4)};
        document.Adopt(LevelledShow(), {}, false, {}, rig);
    }

    ShowDocument document;
    Answers questions;
};

// Each case runs forward, back and forward again. Undo must restore the state before the operation
// and redo the state after it, for the rig and the show alike.
TEST_F(RigDocumentTest, EachRigOperationUndoesAndRedoesToTheSameRigAndShow)
{
    using Run = std::function<Outcome(ShowDocument&)>;
    // The name serves twice, as the trace of the case and as the exact undo and redo name
    // expected. Fixture indices count from 0, so index 1 is B. changesShow is true just for the
    // cases that move a fixture with its levels.
    const struct {
        const char* name;
        Run run;
        bool changesShow;
    } cases[] = {
        {"Patch 4 Fixtures",
         [](ShowDocument& d) {
             // The last fixture takes 510-512 and so ends exactly on the last channel, which is
             // still allowed.
             return d.PatchFixtures({Dimmers("P 1", 30, 2), Dimmers("P 2", 32, 2),
                                     Dimmers("P 3", 34, 2), Dimmers("P 4", 510, 3)});
         },
         false},
        {"Patch Fixture", [](ShowDocument& d) { return d.PatchFixtures({Dimmers("D", 6, 4)}); },
         false},
        {"Remove 2 Fixtures", [](ShowDocument& d) { return d.RemoveFixtures({2, 0}); }, false},
        {"Remove Fixture", [](ShowDocument& d) { return d.RemoveFixtures({1}); }, false},
        {"Rename Fixture", [](ShowDocument& d) { return d.RenameFixture(1, "Back"); }, false},
        {"Re-address Fixture", [](ShowDocument& d) { return d.ReaddressFixture(1, 100, false); },
         false},
        {"Re-address Fixture", [](ShowDocument& d) { return d.ReaddressFixture(1, 13, true); },
         true},
        {"Change Mode",
         [](ShowDocument& d) { return d.ChangeFixtureMode(1, SpotMode("Spot", 3)); }, false},
        // Edit Fixture: one entry, named after its one change or for several.
        {"Rename Fixture",
         [](ShowDocument& d) { return d.EditFixture(1, "Back", 10, nullptr, true); }, false},
        {"Re-address Fixture",
         [](ShowDocument& d) { return d.EditFixture(1, "B", 13, nullptr, true); }, true},
        {"Edit Fixture",
         [](ShowDocument& d) {
             // Name, address and mode all change here, so the entry gets the general name "Edit
             // Fixture" and not that of a single change.
             const FixtureMode spot = SpotMode("Spot", 2);
             return d.EditFixture(1, "Back", 100, &spot, false);
         },
         false},
        {"Edit Fixture",
         [](ShowDocument& d) {
             // Three channels from 13 end at 15, clear of C at 20. The last argument takes the
             // levels along, so this edit changes the show too.
             const FixtureMode spot = SpotMode("Spot", 1);
             return d.EditFixture(1, "Back", 13, &spot, true);
         },
         true},
        {"Load Rig",
         [](ShowDocument& d) {
             Rig rig;
             rig.fixtures = {Dimmers("X", 1, 2), Dimmers("Y", 300, 12)};
             return d.LoadRig(rig);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // These are copies, not references, since the operation below changes the document they
        // are compared with.
        const Rig rigBefore = document.CurrentRig();
        const ShowData showBefore = document.Show();
        const uint64_t revisionBefore = document.Revision();

        const Outcome done = c.run(document);
        ASSERT_TRUE(done.done) << (done.message ? done.message->text : "");
        EXPECT_TRUE(done.changed);
        // The scope tells the caller how much was touched: Show when levels moved, Rig when the
        // show data stayed as it was.
        EXPECT_EQ(done.scope, c.changesShow ? ChangeScope::Show : ChangeScope::Rig);
        ASSERT_STREQ(document.UndoName(), c.name);
        EXPECT_NE(document.Revision(), revisionBefore);
        const Rig rigAfter = document.CurrentRig();
        const ShowData showAfter = document.Show();
        EXPECT_NE(rigAfter, rigBefore);
        EXPECT_TRUE(RigProblem(rigAfter).empty()) << RigProblem(rigAfter);
        // Guards both directions: a plain rig edit must leave the levels alone, and a move with
        // levels must really change them.
        EXPECT_EQ(SameShow(showAfter, showBefore), !c.changesShow);

        EXPECT_TRUE(document.Undo().changed);
        EXPECT_EQ(document.CurrentRig(), rigBefore);
        EXPECT_TRUE(SameShow(document.Show(), showBefore));
        // Undo returns to the earlier revision number instead of counting on, and the document is
        // unmodified again.
        EXPECT_EQ(document.Revision(), revisionBefore);
        EXPECT_FALSE(document.IsModified());
        ASSERT_STREQ(document.RedoName(), c.name);

        EXPECT_TRUE(document.Redo().changed);
        EXPECT_EQ(document.CurrentRig(), rigAfter);
        EXPECT_TRUE(SameShow(document.Show(), showAfter));
        EXPECT_TRUE(document.IsModified());
    }
}

// A refused operation reports neither done nor changed, carries a message, and leaves rig, show,
// revision and history as they were.
TEST_F(RigDocumentTest, RefusalsChangeNothingAndSayWhy)
{
    using Run = std::function<Outcome(ShowDocument&)>;
    // The message is a fragment to be found in the full text. Fixture numbers in messages count
    // from 1 while the calls count from 0, so index 3 is refused as "fixture 4" and index -1 as
    // "fixture 0".
    const struct {
        const char* what;
        Run run;
        std::string message;
    } cases[] = {
        {"a patch onto a fixture",
         [](ShowDocument& d) { return d.PatchFixtures({Dimmers("D", 8, 4)}); },
         "overlaps fixture \"B\" (10-12)"},
        {"a patch past 512",
         [](ShowDocument& d) { return d.PatchFixtures({Dimmers("D", 500, 14)}); },
         "passes channel 512"},
        {"a patch under a taken name",
         [](ShowDocument& d) { return d.PatchFixtures({Dimmers("C", 100, 1)}); },
         "the name \"C\" is taken"},
        {"a patch whose new fixtures overlap each other, the first one fitting",
         [](ShowDocument& d) {
             // D alone would fit at 100-103; E at 103 collides with it. New fixtures are therefore
             // checked against each other too, and D is not patched on its own.
             return d.PatchFixtures({Dimmers("D", 100, 4), Dimmers("E", 103, 1)});
         },
         "fixture \"E\" (103-103) overlaps fixture \"D\" (100-103)"},
        {"an empty patch", [](ShowDocument& d) { return d.PatchFixtures({}); },
         "no fixtures to patch"},
        {"removing a fixture that is none",
         [](ShowDocument& d) { return d.RemoveFixtures({0, 3}); }, "no fixture 4"},
        {"a rename to a taken name", [](ShowDocument& d) { return d.RenameFixture(0, "B"); },
         "the name \"B\" is taken"},
        {"a rename to nothing", [](ShowDocument& d) { return d.RenameFixture(0, ""); },
         "no name"},
        {"a move onto another fixture",
         [](ShowDocument& d) { return d.ReaddressFixture(0, 8, true); },
         "overlaps fixture \"B\" (10-12)"},
        {"a move past 512", [](ShowDocument& d) { return d.ReaddressFixture(2, 510, false); },
         "passes channel 512"},
        {"a move of a fixture that is none",
         [](ShowDocument& d) { return d.ReaddressFixture(-1, 100, false); }, "no fixture 0"},
        {"a wider mode that does not fit where the fixture stands",
         [](ShowDocument& d) { return d.ChangeFixtureMode(1, SpotMode("Wide", 9)); },
         "overlaps fixture \"C\" (20-23)"},
        {"an edit whose new address and wider mode together overlap",
         [](ShowDocument& d) {
             // Six channels at 15 reach 20, the first channel of C. Either change alone would fit,
             // 15-17 with the old mode or 10-15 at the old address, so the check has to use the
             // new address and the new mode together.
             const FixtureMode wide = SpotMode("Wide", 4);
             return d.EditFixture(1, "B", 15, &wide, true);
         },
         "overlaps fixture \"C\" (20-23)"},
        {"an edit to a taken name",
         [](ShowDocument& d) { return d.EditFixture(1, "A", 10, nullptr, false); },
         "the name \"A\" is taken"},
        {"a rig to load whose fixtures overlap",
         [](ShowDocument& d) {
             Rig rig;
             // X covers 1-5 and Y 5-6, so sharing the single channel 5 is enough for a refusal.
             rig.fixtures = {Dimmers("X", 1, 5), Dimmers("Y", 5, 2)};
             return d.LoadRig(rig);
         },
         "overlaps fixture \"X\" (1-5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        const Rig rigBefore = document.CurrentRig();
        const ShowData showBefore = document.Show();
        const uint64_t revisionBefore = document.Revision();
        // The number of entries is compared as well, since a refused operation must not leave an
        // entry in the history.
        const size_t entries = document.History().Size();

        const Outcome refused = c.run(document);
        EXPECT_FALSE(refused.done);
        EXPECT_FALSE(refused.changed);
        ASSERT_TRUE(refused.message.has_value());
        EXPECT_NE(refused.message->text.find(c.message), std::string::npos)
            << refused.message->text;
        EXPECT_EQ(document.CurrentRig(), rigBefore);
        EXPECT_TRUE(SameShow(document.Show(), showBefore));
        EXPECT_EQ(document.Revision(), revisionBefore);
        EXPECT_EQ(document.History().Size(), entries);
    }
}

// A change to the present value succeeds without being a change: done is true, changed is false,
// and there is no entry to undo.
TEST_F(RigDocumentTest, ARenameToItsOwnNameAddsNothing)
{
    Start();
    const uint64_t revision = document.Revision();
    const Outcome same = document.RenameFixture(1, "B");
    EXPECT_TRUE(same.done);
    EXPECT_FALSE(same.changed);
    EXPECT_EQ(document.Revision(), revision);
    EXPECT_FALSE(document.CanUndo());
}

TEST_F(RigDocumentTest, AMoveWithItsLevelsTakesThemToEveryStepAndTheFineTable)
{
    Start();
    // B (10-12) moves to 11-13, over its own channels: 11..13 get the levels 10..12 had,
    // 10 is left at 0, every other channel keeps its own.
    ASSERT_TRUE(document.ReaddressFixture(1, 11, true).done);
    EXPECT_EQ(document.CurrentRig().fixtures[1].address, 11);
    // Both used steps of memory 1 are checked, because a move applies to every step and not just
    // the first.
    for (const int slot : {0, 2}) {
        const uint8_t* levels = document.Memory(0).GetLevels(slot);
        // levels[9] is channel 10, which B has left. levels[10] to levels[12] are channels 11 to
        // 13 with the old 10, 11 and 12. Source and target overlap, so copying upwards one by one
        // in place would spread the 10 over all three.
        EXPECT_EQ(levels[9], 0) << "slot " << slot;
        EXPECT_EQ(levels[10], 10);
        EXPECT_EQ(levels[11], 11);
        EXPECT_EQ(levels[12], 12);
        // Channels 9 and 14 lie just outside the move on either side and keep their own levels.
        EXPECT_EQ(levels[8], 9);
        EXPECT_EQ(levels[13], 14);
    }
    EXPECT_FALSE(document.Memory(0).IsUsed(1)) << "a gap stays a gap";
    // Memory 5 is not the one checked above, so this shows that the move reaches the other
    // memories.
    const uint8_t* other = document.Memory(4).GetLevels(0);
    EXPECT_EQ(other[9], 0);
    EXPECT_EQ(other[12], 200);
    // The fine-channel table shifts just as the levels do: 1, 0x80 and 7 move up one place and the
    // vacated entry becomes 0.
    EXPECT_EQ(document.Show().mask16[9], 0);
    EXPECT_EQ(document.Show().mask16[10], 1);
    EXPECT_EQ(document.Show().mask16[11], 0x80);
    EXPECT_EQ(document.Show().mask16[12], 7);
}

TEST_F(RigDocumentTest, AnEditToAWiderModeMovesTheLevelsOfTheChannelsBothModesShare)
{
    Start();
    // B (10-12, three dimmers) becomes a spot of 2 + 2 channels at 30: 30..32 get 10..12's
    // levels, 33 keeps its own, and 10..12 are left at 0.
    const FixtureMode spot = SpotMode("Spot", 2);
    ASSERT_TRUE(document.EditFixture(1, "B", 30, &spot, true).done);
    const RigFixture& moved = document.CurrentRig().fixtures[1];
    EXPECT_EQ(moved.address, 30);
    EXPECT_EQ(moved.mode, "Spot");
    ASSERT_EQ(moved.channels.size(), 4u);
    // The fine link comes along with the new mode: channel 1 of the fixture refines its channel 0.
    EXPECT_EQ(moved.channels[1].fineOf, 0);
    const uint8_t* levels = document.Memory(0).GetLevels(0);
    EXPECT_EQ(levels[9], 0);
    EXPECT_EQ(levels[11], 0);
    // Levels go by position in the fixture and not by kind: the first dimmer's 10 lands on "Pan"
    // at channel 30, the third dimmer's 12 on channel 32.
    EXPECT_EQ(levels[29], 10);
    EXPECT_EQ(levels[31], 12);
    // The old mode has three channels, so the fourth channel of the new one has no level to
    // receive and channel 33 stays at 33.
    EXPECT_EQ(levels[32], 33);
    EXPECT_EQ(document.Show().mask16[29], 1);
    EXPECT_EQ(document.Show().mask16[30], 0x80);
}

// An import replaces the show but has no say over the rig, neither when it is done nor when it is
// undone; starting a new show drops both the rig and the history.
TEST_F(RigDocumentTest, NewEmptiesTheRigAndImportKeepsIt)
{
    Start();
    const Rig rig = document.CurrentRig();
    ASSERT_FALSE(rig.empty());
    std::vector<uint8_t> image(kImageSize);
    ASSERT_TRUE(EncodeImage(testsupport::TwoStepShow()->Ref(), image.data()));
    ASSERT_TRUE(document.Import(image.data()).changed);
    EXPECT_EQ(document.CurrentRig(), rig);
    ASSERT_TRUE(document.Undo().changed);
    EXPECT_EQ(document.CurrentRig(), rig);

    questions.answers = {Answer::No};  // "Save Changes" after the Import
    // Redo applies the import again, so the document has unsaved changes and New has to ask. The
    // queued No lets it go on without saving.
    ASSERT_TRUE(document.Redo().changed);
    ASSERT_TRUE(document.New(questions).done);
    EXPECT_TRUE(document.CurrentRig().empty());
    EXPECT_FALSE(document.CanUndo());
}

// Reads the raw bytes so that files can be compared exactly. A file that cannot be opened reads as
// empty.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text)
{
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete before anything reads it. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// The image a save writes of show.
std::vector<uint8_t> ImageOf(const ShowData& show)
{
    std::vector<uint8_t> image(kImageSize);
    // EXPECT is used because a fatal ASSERT returns without a value and does not compile in a
    // function that returns one. The cast is there because Ref() is called on a show passed as
    // const.
    EXPECT_TRUE(EncodeImage(const_cast<ShowData&>(show).Ref(), image.data()));
    return image;
}

// The rig file at path as read back; fails the test when it is not one.
Rig RigOnDisk(const std::string& path)
{
    Rig rig;
    std::string error;
    // A missing file fails here as well as an unreadable one, so callers also use this to check
    // that a rig file was written.
    EXPECT_EQ(ReadRigFile(path, &rig, &error), RigFileRead::Read) << error;
    return rig;
}

// Adds a temporary folder and a show that can be saved without a question. Tests check folder.Ok()
// before they build a path in it.
class RigFileDocumentTest : public RigDocumentTest {
protected:
    // The rig of Start() with a show never saved that the image holds whole (no gap, so no
    // question on a save).
    void StartSavable()
    {
        Start();
        // Adopt takes ownership of the show it is given, so the current one is copied and the copy
        // is changed.
        auto show = std::make_unique<ShowData>(document.Show());
        // Slot 1 is the gap that LevelledShow() leaves between slots 0 and 2; filling it makes the
        // steps continuous.
        show->memories[0].SetStep(1, 500, 1500, FilledLevels(9).data());
        document.Adopt(std::move(show), {}, true, {}, document.CurrentRig());
    }

    testsupport::TempFolder folder;
};

TEST_F(RigFileDocumentTest, SaveAndSaveAsWriteTheRigBesideTheShowAndOpenReadsItBack)
{
    ASSERT_TRUE(folder.Ok()) << folder.Error();
    StartSavable();
    const std::string path = folder.Path("Bar.cvn");
    ASSERT_TRUE(document.SaveSettingsFile(path, questions).done);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(RigOnDisk(path + ".rig"), document.CurrentRig());

    // A second document has nothing in memory from the first, so whatever it shows was read from
    // the files.
    ShowDocument opened;
    const Outcome open = opened.LoadSettingsFile(path);
    ASSERT_TRUE(open.done);
    EXPECT_FALSE(open.message.has_value());
    EXPECT_EQ(opened.CurrentRig(), document.CurrentRig());
    // The encoded images are compared because the image is what a save writes.
    EXPECT_EQ(ImageOf(opened.Show()), ImageOf(document.Show()));
    EXPECT_FALSE(opened.IsModified());

    // A rig change alone makes the show unsaved; Save puts it beside the show, keeping the
    // previous rig as the backup, and Save As takes the rig to the new name too.
    ASSERT_TRUE(opened.RenameFixture(0, "Front").done);
    EXPECT_TRUE(opened.IsModified());
    ASSERT_TRUE(opened.Save(questions).done);
    EXPECT_EQ(RigOnDisk(path + ".rig").fixtures[0].name, "Front");
    // The backup still has the old name "A", so the previous file was kept before the new one took
    // its place.
    EXPECT_EQ(RigOnDisk(path + ".rig~").fixtures[0].name, "A");
    ASSERT_TRUE(opened.SaveSettingsFile(folder.Path("Copy.cvn"), questions).done);
    EXPECT_EQ(RigOnDisk(folder.Path("Copy.cvn.rig")), opened.CurrentRig());

    // A show without a rig has no rig file; opening it gives an empty rig.
    ShowDocument plain;
    plain.Adopt(testsupport::TwoStepShow(), {}, true);
    ASSERT_TRUE(plain.SaveSettingsFile(folder.Path("Plain.cvn"), questions).done);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("Plain.cvn.rig")));
    ASSERT_TRUE(opened.LoadSettingsFile(folder.Path("Plain.cvn")).done);
    // The document held a rig until this load, so the empty rig shows that opening a show replaces
    // the old rig even without a rig file.
    EXPECT_TRUE(opened.CurrentRig().empty());
}

TEST_F(RigFileDocumentTest, SaveAsOntoAStaleRigFileEmptiesIt)
{
    ASSERT_TRUE(folder.Ok()) << folder.Error();
    const std::string path = folder.Path("Old.cvn");
    Rig stale;
    stale.fixtures = {Dimmers("Stale", 1, 2)};
    std::string error;
    // Puts a rig file where the save will look for one, without any show beside it.
    ASSERT_TRUE(WriteRigFile(stale, path + ".rig", &error)) << error;

    document.Adopt(testsupport::TwoStepShow(), {}, true);
    ASSERT_TRUE(document.SaveSettingsFile(path, questions).done);
    // An empty rig normally creates no file, but here one exists already. Left alone, it would be
    // read as the rig of the new show at the next open.
    EXPECT_TRUE(RigOnDisk(path + ".rig").empty()) << "the file beside a show is its rig";
    // The stale rig is kept as the writer keeps every file it replaces.
    EXPECT_EQ(RigOnDisk(path + ".rig~"), stale);
}

TEST_F(RigFileDocumentTest, ARigThatCannotBeWrittenStopsTheSaveNamingItsFile)
{
    ASSERT_TRUE(folder.Ok()) << folder.Error();
    StartSavable();
    const std::string path = folder.Path("Bar.cvn");
    // A directory in place of the rig file cannot be written as a file, which makes the save fail
    // whatever rights the user has.
    std::filesystem::create_directory(path + ".rig");
    const Outcome save = document.SaveSettingsFile(path, questions);
    EXPECT_FALSE(save.done);
    ASSERT_TRUE(save.message.has_value());
    EXPECT_NE(save.message->text.find("\"" + path + ".rig\""), std::string::npos)
        << save.message->text;
    EXPECT_EQ(save.message->caption, "Save Error");
    // This holds only as long as the rig is written before the show.
    EXPECT_FALSE(std::filesystem::exists(path)) << "the show is not written either";
    EXPECT_TRUE(document.IsModified());
    // The document has never been saved, so after the failure it must not have taken over the
    // path.
    EXPECT_TRUE(document.Path().empty());
}

// A file size limit makes a write fail part way, as a full disk does, for root too. Run in a
// child, which reports through its exit status: 0 when the save failed as expected.
int SaveUnderSizeLimit(ShowDocument& document, ShowQuestions& questions, const std::string& path,
                       rlim_t limit, const std::string& failingFile)
{
    // The limit applies to the whole process, and a lowered hard limit cannot be raised again
    // without privilege, so it is set in a child. The child works on a copy of the document, which
    // leaves the parent's unchanged for the next call.
    const pid_t child = fork();
    if (child == 0) {
        // By default this signal ends the process when the limit is passed. Ignored, it lets the
        // write return an error that the save can report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        const std::string pathBefore = document.Path();
        const Outcome save = document.SaveSettingsFile(path, questions);
        if (save.done)
            _exit(1);
        if (!save.message || save.message->caption != "Save Error" ||
            save.message->text.find("\"" + failingFile + "\"") == std::string::npos)
            _exit(2);
        // _exit skips destructors and exit handlers, so the child does not clean up what the
        // parent still uses or go on with the test run.
        _exit(document.IsModified() && document.Path() == pathBefore ? 0 : 3);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(RigFileDocumentTest, AWriteThatFailsPartWayIsTheOutcomeAndLeavesTheOldFiles)
{
    ASSERT_TRUE(folder.Ok()) << folder.Error();
    StartSavable();
    const std::string path = folder.Path("Bar.cvn");
    ASSERT_TRUE(document.SaveSettingsFile(path, questions).done);
    const std::string rigBefore = FileText(path + ".rig");
    const std::string showBefore = FileText(path);
    // Makes sure the file compared later has real content, since two empty strings would also be
    // equal.
    ASSERT_GT(rigBefore.size(), 400u);
    // Sixty more channels make the rig text longer than the first limit; the next check confirms
    // it, because a shorter text would be written without an error.
    ASSERT_TRUE(document.PatchFixtures({Dimmers("Wide", 100, 60)}).done);
    ASSERT_GT(RigFileText(document.CurrentRig()).size(), 4096u);

    // The rig cannot be written: nothing on disk changes.
    EXPECT_EQ(SaveUnderSizeLimit(document, questions, path, 4096, path + ".rig"), 0)
        << "1: the save succeeded, 2: the message, 3: the show looks saved";
    EXPECT_EQ(FileText(path + ".rig"), rigBefore);
    EXPECT_EQ(FileText(path), showBefore);

    // The rig is written, the show is not: the show stays unsaved and its file as it was.
    const std::string other = folder.Path("Other.cvn");
    // The larger limit lets the rig through and stops the show file, so the failure now falls
    // between the two writes.
    EXPECT_EQ(SaveUnderSizeLimit(document, questions, other, 32768, other), 0)
        << "1: the save succeeded, 2: the message, 3: the show looks saved";
    // A show write that fails part way must not leave a partial file under the new name.
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_EQ(RigOnDisk(other + ".rig"), document.CurrentRig());
}

TEST_F(RigFileDocumentTest, AnUnreadableRigOpensTheShowWithAnEmptyRigAndLeavesTheFile)
{
    ASSERT_TRUE(folder.Ok()) << folder.Error();
    StartSavable();
    const std::string path = folder.Path("Bar.cvn");
    ASSERT_TRUE(document.SaveSettingsFile(path, questions).done);
    const ShowData saved = document.Show();
    const std::string good = FileText(path + ".rig");
    // Gives an empty string when the text to replace is not found. The loop asserts that no case
    // is empty, so a change in the layout of the rig file fails the test instead of passing an
    // unedited rig.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
    };
    // With address 4, B covers 4-6 and meets A on 4 and 5. With address 510, C would need 510-513.
    // Both texts are valid JSON, so the rig itself is checked on reading and not just its syntax.
    const struct {
        const char* what;
        std::string text;
        std::string reason;
    } cases[] = {
        {"not JSON", "{\"format\": \"corvane-rig\",", "invalid JSON"},
        {"another version", replaced("\"version\": 1", "\"version\": 9"), "version"},
        {"overlapping fixtures", replaced("\"address\": 10", "\"address\": 4"),
         "overlaps fixture \"A\" (1-5)"},
        {"a fixture past 512", replaced("\"address\": 20", "\"address\": 510"),
         "passes channel 512"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.text.empty());
        WriteText(path + ".rig", c.text);
        ShowDocument opened;
        const Outcome open = opened.LoadSettingsFile(path);
        // The open counts as done although it carries a message: a bad rig file costs the rig but
        // not the show.
        ASSERT_TRUE(open.done);
        EXPECT_EQ(ImageOf(opened.Show()), ImageOf(saved));
        EXPECT_TRUE(opened.CurrentRig().empty());
        EXPECT_FALSE(opened.IsModified());
        ASSERT_TRUE(open.message.has_value());
        EXPECT_EQ(open.message->caption, "Open Error");
        EXPECT_NE(open.message->text.find("\"" + path + ".rig\""), std::string::npos)
            << open.message->text;
        EXPECT_NE(open.message->text.find(c.reason), std::string::npos) << open.message->text;
    }

    // Saved again without a rig, the file stays as it is; a rig saved takes its place.
    const std::string overlapping = cases[2].text;
    WriteText(path + ".rig", overlapping);
    ShowDocument opened;
    ASSERT_TRUE(opened.LoadSettingsFile(path).done);
    DeviceSettings settings = opened.Show().settings;
    // Changes the show but not the rig, so the following save has something to write while the rig
    // is still empty.
    settings.startupMemory = 3;
    ASSERT_TRUE(opened.ChangeSettings(settings).changed);
    ASSERT_TRUE(opened.Save(questions).done);
    // Unlike a Save As onto another show's rig, this save leaves the file alone, so a rig that
    // could not be read is not lost to an empty one.
    EXPECT_EQ(FileText(path + ".rig"), overlapping);
    // Channel 1 is free because the overlapping rig was never taken over.
    ASSERT_TRUE(opened.PatchFixtures({Dimmers("New", 1, 1)}).done);
    ASSERT_TRUE(opened.Save(questions).done);
    EXPECT_EQ(RigOnDisk(path + ".rig"), opened.CurrentRig());
    // The replaced text goes to the backup byte for byte, even though it could not be read as a
    // rig.
    EXPECT_EQ(FileText(path + ".rig~"), overlapping);
}

TEST(RigFileRead, TellsAMissingFileFromOneThatIsNoRig)
{
    testsupport::TempFolder folder;
    ASSERT_TRUE(folder.Ok()) << folder.Error();
    Rig rig;
    std::string error;
    EXPECT_EQ(ReadRigFile(folder.Path("none.rig"), &rig, &error), RigFileRead::Missing);
    // A directory exists but cannot be read as a rig, so it has to be refused with an error and
    // not taken for a missing file.
    std::filesystem::create_directory(folder.Path("folder.rig"));
    EXPECT_EQ(ReadRigFile(folder.Path("folder.rig"), &rig, &error), RigFileRead::Refused);
    EXPECT_FALSE(error.empty());
    WriteText(folder.Path("text.rig"), "not a rig");
    EXPECT_EQ(ReadRigFile(folder.Path("text.rig"), &rig, &error), RigFileRead::Refused);
    EXPECT_NE(error.find("invalid JSON"), std::string::npos) << error;
    // The suffix is added to the full file name and does not replace ".cvn".
    EXPECT_EQ(RigFilePath("/shows/Bar.cvn"), "/shows/Bar.cvn.rig");
}

}  // namespace
