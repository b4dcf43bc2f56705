/*
 * Exercises ShowDocument through its public calls: editing operations, undo and redo, the
 * questions asked before something is lost, saving, loading and recovery. A scripted ShowQuestions
 * hands out queued answers and logs what was asked, so a test sets the user's replies before a
 * call and checks the wording after it. The fixture adopts a filled show under a path in a
 * temporary folder before each test, and comparisons use both the show in memory and the bytes a
 * save writes. Answers left in the queue stay there for the next question, which is why several
 * tests check that it has run empty.
 */
#include "document/show_document.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "files/settings_file.h"
#include "show/device_image.h"
#include "show/little_endian.h"
#include "tests/support/show_builders.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::FilledLevels;

// Answers the document's questions from a script and notes what was asked.
class ScriptedQuestions : public ShowQuestions {
public:
    // Used from the front, one for each Ask. Tests assign the whole queue just before the call
    // that asks.
    std::deque<Answer> answers;
    // Grows over a whole test, so a test that counts questions clears it first or counts on from
    // the earlier ones.
    std::vector<Question> asked;
    std::deque<std::string> savePaths;
    int savePathsAsked = 0;

    Answer Ask(const Question& question) override
    {
        // Logged before the script is checked, so an unexpected question is also visible to the
        // test's own checks.
        asked.push_back(question);
        // A missing answer fails the test but returns Cancel, so the document gives up the
        // operation and the rest of the test can still run.
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << question.text;
            return Answer::Cancel;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::string ChooseSavePath(const std::string& proposedName) override
    {
        ++savePathsAsked;
        // Checked here so that each path through the file dialog also verifies the name it
        // proposes.
        EXPECT_EQ(proposedName, "settings.cvn");
        // An empty path stands for a dialog the user cancelled; SaveChangesAnswers gets that case
        // by queueing no path.
        if (savePaths.empty())
            return {};
        std::string path = savePaths.front();
        savePaths.pop_front();
        return path;
    }
};

// Encodes the show in memory, without a file. A failed encode marks the test as failed and still
// returns the buffer.
std::vector<uint8_t> Image(const ShowDocument& document)
{
    std::vector<uint8_t> image(kImageSize);
    EXPECT_TRUE(EncodeImage(document.ReadRef(), image.data()));
    return image;
}

// A show with something in every part an operation touches: two memories of steps, all three
// tables and options that differ from the empty show's.
std::unique_ptr<ShowData> FullShow()
{
    auto show = testsupport::TwoStepShow();
    // Each step gets its own times: step 0 has a fade of 0 and a duration of 1000 ms, step 4 a
    // fade of 400 and a duration of 1400. The dialog test relies on step 2 having 200 and 1200.
    for (int step = 0; step < 5; ++step) {
        const auto levels = FilledLevels(static_cast<uint8_t>(step * 20), 1, 8, 255);
        show->memories[4].SetStep(step, step * 100, 1000 + step * 100, levels.data());
    }
    // Tests read back preheat[0] as 30 and mask[0] as 250 to tell these tables from cleared ones,
    // so the values are part of what they expect.
    std::fill(show->preheat, show->preheat + 10, 30);
    std::fill(show->mask, show->mask + 4, 250);
    show->settings.maskPresent = 1;
    show->mask16[0] = 1;
    show->mask16[1] = 0x80;
    show->settings.mask16Present = 1;
    show->settings.fadeTable = 2;
    return show;
}

// Every operation that changes the show, each run on FullShow() with the answers it needs.
struct OperationCase {
    const char* name;  // as Undo and Redo name it
    // Receives the questions as well, so an operation that asks can queue its own answer right
    // before the call.
    std::function<Outcome(ShowDocument&, ScriptedQuestions&)> run;
};

// At namespace scope, so the lambdas below need no capture and the pointers from data() stay valid
// for the whole run.
const std::vector<uint8_t> kLit = FilledLevels(0, 100, 200, 128);
// StoreMask refuses some levels, as FilledLevels(191) shows further down; these are accepted.
const std::vector<uint8_t> kMaskLevels = FilledLevels(0, 1, 3, 200);

std::vector<OperationCase> ChangingOperations()
{
    return {
        {"Record Step", [](ShowDocument& d, ScriptedQuestions&) {
             // The arguments are memory, step, fade time, duration and levels. Step 0 of memory 0
             // is already in use, so this overwrites a step, and undo has to bring the old one
             // back.
             return d.RecordStep(0, 0, 700, 800, kLit.data()); }},
        {"Add Step", [](ShowDocument& d, ScriptedQuestions&) {
             // FullShow uses steps 0 to 4 of memory 4, so 5 is the next free step and the add
             // leaves no gap that would make SavedBytes run into a question.
             return d.AddStep(4, 5, 2000, 5000, kLit.data()); }},
        {"Delete Step", [](ShowDocument& d, ScriptedQuestions& q) {
             q.answers = {Answer::Yes};
             return d.DeleteStep(4, 4, q); }},
        {"Clear Memory", [](ShowDocument& d, ScriptedQuestions& q) {
             q.answers = {Answer::Yes};
             return d.ClearMemory(4, q); }},
        {"Preheat Store", [](ShowDocument& d, ScriptedQuestions&) {
             return d.StorePreheat(kLit.data()); }},
        {"Preheat Clear", [](ShowDocument& d, ScriptedQuestions&) { return d.ClearPreheat(); }},
        {"Mask Store", [](ShowDocument& d, ScriptedQuestions&) {
             return d.StoreMask(kMaskLevels.data()); }},
        {"Mask Clear", [](ShowDocument& d, ScriptedQuestions&) { return d.ClearMask(); }},
        {"16 Bit", [](ShowDocument& d, ScriptedQuestions&) {
             // The table is gone when the lambda returns, so the undo and redo that follow work
             // only if the document keeps its own copy.
             uint8_t table[kChannels] = {};
             table[9] = 2;
             table[11] = 0x80;
             return d.SetFineChannels(table, true); }},
        {"Settings", [](ShowDocument& d, ScriptedQuestions&) {
             // Starts from the current settings, so only two fields change; a default
             // DeviceSettings would also reset the flags and options that FullShow sets.
             DeviceSettings settings = d.Show().settings;
             settings.playbackOption = 1;
             settings.groups[3] = 7;
             return d.ChangeSettings(settings); }},
        {"Import", [](ShowDocument& d, ScriptedQuestions&) {
             std::vector<uint8_t> image(kImageSize);
             // The imported show lacks all that FullShow adds, so undoing the import has to
             // restore memory 4, the tables and the options together.
             auto other = testsupport::TwoStepShow();
             other->settings.startupMemory = 4;
             EncodeImage(other->Ref(), image.data());
             return d.Import(image.data()); }},
    };
}

class ShowDocumentTest : public ::testing::Test {
protected:
    // With false the show starts unmodified, which the IsModified checks build on. Adopt writes no
    // file: show.cvn exists only once a test saves.
    void SetUp() override { document.Adopt(FullShow(), folder.Path("show.cvn"), false); }

    // The show as the image encodes it and as a save writes it.
    std::vector<char> SavedBytes()
    {
        // Has no answers, so a show that a save can't keep in full fails the calling test here.
        ScriptedQuestions none;
        const std::string path = folder.Path("check.cvn");
        // Saves through a second document with a copy of the show, so the document under test
        // keeps its path, history and modified state. That lets a test call this between an
        // operation and its undo.
        ShowDocument copy;
        auto show = std::make_unique<ShowData>(document.Show());
        copy.Adopt(std::move(show), path, true);
        EXPECT_TRUE(copy.Save(none).done);
        std::vector<char> bytes(kImageSize);
        FILE* file = fopen(path.c_str(), "rb");
        // The ASSERT macros need a function that returns void, so a failed open is noted with
        // EXPECT and the read is guarded by hand; the bytes then stay zero.
        EXPECT_NE(file, nullptr);
        if (file) {
            EXPECT_EQ(fread(bytes.data(), 1, bytes.size(), file), bytes.size());
            fclose(file);
        }
        return bytes;
    }

    // Declared before the document and therefore destroyed after it.
    testsupport::TempFolder folder;
    ShowDocument document;
    ScriptedQuestions questions;
};

TEST_F(ShowDocumentTest, EachOperationUndoesAndRedoesByteForByte)
{
    for (const OperationCase& op : ChangingOperations()) {
        SCOPED_TRACE(op.name);
        // Each operation starts from a fresh, unmodified show, so no result feeds the next
        // operation and the check for the loaded revision holds in each round.
        document.Adopt(FullShow(), folder.Path("show.cvn"), false);
        const ShowData before = document.Show();
        // Kept next to the copy in memory because the two can differ: SameShow compares the show
        // itself, the bytes only what a save stores of it.
        const auto savedBefore = SavedBytes();

        const Outcome done = op.run(document, questions);
        EXPECT_TRUE(done.done);
        EXPECT_TRUE(done.changed);
        EXPECT_TRUE(document.IsModified());
        // Fatal, unlike the checks around it: without the expected entry on top, the Undo below
        // would reverse something else and the later failures would mislead.
        ASSERT_STREQ(document.UndoName(), op.name);
        EXPECT_EQ(document.RedoName(), nullptr);
        const ShowData after = document.Show();
        // Has to be taken before the Undo, as the redone show is compared with it.
        const auto savedAfter = SavedBytes();
        EXPECT_FALSE(SameShow(before, after));

        EXPECT_TRUE(document.Undo().changed);
        EXPECT_TRUE(SameShow(document.Show(), before));
        EXPECT_EQ(SavedBytes(), savedBefore);
        EXPECT_FALSE(document.IsModified()) << "back at the loaded revision";
        ASSERT_STREQ(document.RedoName(), op.name);

        EXPECT_TRUE(document.Redo().changed);
        EXPECT_TRUE(SameShow(document.Show(), after));
        EXPECT_EQ(SavedBytes(), savedAfter);
        EXPECT_TRUE(document.IsModified());
        // An answer still queued means the operation never asked its question.
        EXPECT_TRUE(questions.answers.empty());
    }
}

TEST_F(ShowDocumentTest, OperationsThatChangeNothingAddNoEntry)
{
    using Run = std::function<void(ShowDocument&, ScriptedQuestions&)>;
    const Run nothing = [](ShowDocument&, ScriptedQuestions&) {};
    // Taken from the show SetUp adopted, before the loop replaces it. The lambdas hold it by
    // reference and run only inside this test.
    const std::vector<uint8_t> image = Image(document);
    struct Case {
        const char* name;
        Run prepare;  // brings the show where the operation changes nothing
        Run noOp;
    } const cases[] = {
        {"settings unchanged", nothing, [](ShowDocument& d, ScriptedQuestions&) {
             d.ChangeSettings(d.Show().settings); }},
        {"clear of an empty memory", nothing, [](ShowDocument& d, ScriptedQuestions& q) {
             q.answers = {Answer::Yes};
             // FullShow puts nothing in memory 9. The answer is Yes so that a refusal can't be the
             // reason nothing changes, and the empty queue checked below shows that the question
             // comes even for an empty memory.
             d.ClearMemory(9, q); }},
        {"Delete Cue 0", nothing, [](ShowDocument& d, ScriptedQuestions& q) {
             q.answers = {Answer::Yes};
             // The question counts steps from one, so index -1 is Cue 0, which is no step. The
             // delete is confirmed and still must change nothing.
             d.DeleteStep(0, -1, q); }},
        {"an empty preheat cleared", [](ShowDocument& d, ScriptedQuestions&) { d.ClearPreheat(); },
         [](ShowDocument& d, ScriptedQuestions&) { d.ClearPreheat(); }},
        {"a step stored as it is", nothing, [](ShowDocument& d, ScriptedQuestions&) {
             // Feeds the step its own values through a reference into the document, so the levels
             // passed in come from the show being written to.
             const StepSlots& m = d.Memory(0);
             d.RecordStep(0, 0, m.GetFadeTime(0), m.GetDuration(0), m.GetLevels(0)); }},
        {"a step past the last", nothing, [](ShowDocument& d, ScriptedQuestions&) {
             // Valid steps run from 0 to kSlots - 1, so kSlots is the first index out of range.
             d.AddStep(0, kSlots, 0, 0, kLit.data()); }},
        {"an Import of the show imported", [&image](ShowDocument& d, ScriptedQuestions&) {
             // The first import may change the show, as an image need not keep everything in it.
             // After that the show is what the image decodes to, and a second import has nothing
             // to change.
             d.Import(image.data()); },
         [&image](ShowDocument& d, ScriptedQuestions&) { d.Import(image.data()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.Adopt(FullShow(), folder.Path("show.cvn"), false);
        c.prepare(document, questions);
        // Read after prepare, whose own entries are expected and must not count against the
        // operation.
        const size_t entries = document.History().Size();
        const uint64_t revision = document.Revision();
        c.noOp(document, questions);
        EXPECT_EQ(document.History().Size(), entries);
        // The revision matters as well as the entry count: IsModified follows it, so a step up
        // without a change could show an untouched show as modified.
        EXPECT_EQ(document.Revision(), revision);
        EXPECT_TRUE(questions.answers.empty());
    }
}

TEST_F(ShowDocumentTest, ModifiedFollowsTheSavedRevision)
{
    document.RecordStep(1, 0, 0, 1000, kLit.data());
    document.RecordStep(1, 1, 0, 1000, kLit.data());
    // Saving keeps the history, so the saved state lies two entries deep and undo can go back past
    // it.
    ASSERT_TRUE(document.Save(questions).done);
    EXPECT_FALSE(document.IsModified());

    document.Undo();
    EXPECT_TRUE(document.IsModified()) << "undone past the save";
    document.Redo();
    EXPECT_FALSE(document.IsModified()) << "redone to the saved state";

    document.Undo();
    // One undo and one new record make two entries again, the same depth as at the save but with a
    // different fade time. Comparing depths alone would wrongly report the show as saved.
    document.RecordStep(1, 1, 500, 1000, kLit.data());
    EXPECT_TRUE(document.IsModified()) << "a new change where the saved state was undone";
    document.Undo();
    document.Undo();
    // This is the show as first adopted, but the file holds the later save, and the new record
    // dropped the redo branch that led back to it.
    EXPECT_TRUE(document.IsModified());
    EXPECT_FALSE(document.CanUndo());
}

TEST_F(ShowDocumentTest, ANewOperationAfterUndoDropsTheRedoBranch)
{
    document.RecordStep(1, 0, 0, 1000, kLit.data());
    document.RecordStep(1, 1, 0, 1000, kLit.data());
    document.Undo();
    ASSERT_TRUE(document.CanRedo());
    document.ClearPreheat();
    EXPECT_FALSE(document.CanRedo());
    // The first Record Step and Preheat Clear; the record that was undone is gone.
    EXPECT_EQ(document.History().Size(), 2u);
    EXPECT_STREQ(document.UndoName(), "Preheat Clear");
    document.Undo();
    EXPECT_STREQ(document.UndoName(), "Record Step");
    // Step 1 belonged to the dropped branch, so undoing Preheat Clear must not bring it back.
    EXPECT_FALSE(document.Memory(1).IsUsed(1));
}

TEST(ShowDocumentHistory, TheBudgetDropsTheOldestEntriesFirst)
{
    // Room for three step entries, not four.
    const size_t stepEntry = sizeof(HistoryEntry);
    // The budget is in bytes. If an entry took 600, it would be 2100: three entries fit with 1800,
    // a fourth would need 2400. The half entry keeps the test away from the exact limit.
    ShowDocument document(stepEntry * 3 + stepEntry / 2);
    for (int step = 0; step < 5; ++step)
        document.RecordStep(0, step, 0, 1000 + step, kLit.data());
    EXPECT_EQ(document.History().Size(), 3u);
    // The peak is checked because the size at the end would hide a moment in which the new entry
    // was added before the oldest was dropped.
    EXPECT_LE(document.History().PeakBytes(), document.History().Budget());
    // Undoes the records of steps 4, 3 and 2. Steps 0 and 1 were recorded by the two dropped
    // entries, so nothing can take them back.
    while (document.CanUndo())
        document.Undo();
    EXPECT_TRUE(document.Memory(0).IsUsed(1)) << "the two oldest changes stay";
    EXPECT_FALSE(document.Memory(0).IsUsed(2));
    EXPECT_LT(stepEntry, 1024u) << "a step's entry stays under 1 KiB";

    // An Import keeps the whole show: more than this budget, so it is not kept at all.
    std::vector<uint8_t> image(kImageSize);
    auto other = testsupport::TwoStepShow();
    EncodeImage(other->Ref(), image.data());
    EXPECT_TRUE(document.Import(image.data()).changed);
    EXPECT_FALSE(document.CanUndo());
    // The three undone records could still be redone before the import. They must go too, since
    // they describe changes to a show that has been replaced.
    EXPECT_FALSE(document.CanRedo());
}

TEST_F(ShowDocumentTest, UndoAndRedoSayWhatChanged)
{
    // One operation for each scope: a single step, a whole memory and the tables.
    document.AddStep(4, 5, 0, 1000, kLit.data());
    questions.answers = {Answer::Yes};
    document.ClearMemory(0, questions);
    document.ClearMask();

    struct Expected {
        // The undos come newest first, so the rows run against the order of the calls above. A -1
        // marks what the scope doesn't name: a table change has no memory, a memory change no
        // step.
        ChangeScope scope;
        int memory;
        int step;
    } const undone[] = {{ChangeScope::Tables, -1, -1}, {ChangeScope::Memory, 0, -1},
                        {ChangeScope::Step, 4, 5}};
    for (const Expected& e : undone) {
        const Outcome outcome = document.Undo();
        EXPECT_EQ(outcome.scope, e.scope);
        EXPECT_EQ(outcome.memory, e.memory);
        EXPECT_EQ(outcome.step, e.step);
    }
    EXPECT_FALSE(document.Undo().done) << "nothing left to undo";
    // Redo starts with the oldest undone operation, which is the AddStep at index 5.
    EXPECT_EQ(document.Redo().step, 5);
}

TEST_F(ShowDocumentTest, QuestionsBeforeDeleteAndClear)
{
    struct Case {
        Answer answer;
        bool cleared;
    } const cases[] = {{Answer::No, false}, {Answer::Cancel, false}, {Answer::Yes, true}};
    for (const Case& c : cases) {
        document.Adopt(FullShow(), {}, false);
        questions.asked.clear();
        // The same answer twice, first for the delete and then for the clear.
        questions.answers = {c.answer, c.answer};
        document.DeleteStep(4, 3, questions);
        document.ClearMemory(0, questions);
        ASSERT_EQ(questions.asked.size(), 2u);
        EXPECT_EQ(questions.asked[0].caption, "Delete Cue ?");
        // Indexes count from zero and the texts from one: step 3 is Cue 4, and memory 0 is Cuelist
        // 1 below.
        EXPECT_EQ(questions.asked[0].text, "Delete Cue 4");
        EXPECT_FALSE(questions.asked[0].noDefault);
        EXPECT_EQ(questions.asked[1].caption, "Clear Cuelist ?");
        EXPECT_EQ(questions.asked[1].text, "Clear Cuelist 1");
        // Clearing a whole memory makes the harmless answer the default; deleting one step
        // doesn't.
        EXPECT_TRUE(questions.asked[1].noDefault);
        // Step 4 was in use behind the deleted one. That step 3 reads as unused after Yes shows
        // that a delete empties the slot and doesn't move later steps down.
        EXPECT_EQ(document.Memory(4).IsUsed(3), !c.cleared);
        EXPECT_EQ(document.Memory(0).IsUsed(0), !c.cleared);
    }
}

// The "Save Changes" question before each way of leaving a changed show, and where each answer
// leads: Save saves first and goes on only when the save succeeded.
TEST_F(ShowDocumentTest, SaveChangesAnswers)
{
    struct Case {
        const char* name;
        bool titled;
        std::deque<Answer> answers;        // Save Changes, then any Steps Left Out
        std::deque<std::string> savePaths; // for an untitled show
        bool leftOutSteps;
        bool goesOn;
        bool saved;
    } const cases[] = {
        {"Save, titled", true, {Answer::Yes}, {}, false, true, true},
        {"Don't Save", true, {Answer::No}, {}, false, true, false},
        {"Cancel", true, {Answer::Cancel}, {}, false, false, false},
        {"Save, untitled, path chosen", false, {Answer::Yes}, {"chosen.cvn"}, false, true, true},
        {"Save, untitled, file dialog cancelled", false, {Answer::Yes}, {}, false, false, false},
        {"Save, steps left out, Yes", true, {Answer::Yes, Answer::Yes}, {}, true, true, true},
        {"Save, steps left out, No", true, {Answer::Yes, Answer::No}, {}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path("show.cvn");
        // Both files go before each case, so a file found afterwards was written by this case.
        std::remove(path.c_str());
        std::remove(folder.Path("chosen.cvn").c_str());
        document.Adopt(FullShow(), c.titled ? path : std::string(), false);
        // Either branch leaves the show modified. Step 3 alone in memory 7 has empty steps before
        // it, which a save leaves out, so that branch brings a second question after Save Changes.
        if (c.leftOutSteps)
            document.AddStep(7, 3, 0, 1000, kLit.data());  // after a gap
        else
            document.ClearPreheat();
        questions.asked.clear();
        questions.answers = c.answers;
        questions.savePaths.clear();
        for (const std::string& name : c.savePaths)
            questions.savePaths.push_back(folder.Path(name));

        const Outcome outcome = document.ConfirmLeaving(Leaving::Close, questions);
        EXPECT_EQ(outcome.done, c.goesOn);
        // After Don't Save the caller may go on, yet the show still counts as modified:
        // ConfirmLeaving only gives permission and discards nothing itself.
        EXPECT_EQ(document.IsModified(), !c.saved);
        const std::string written = c.titled ? path : folder.Path("chosen.cvn");
        EXPECT_EQ(access(written.c_str(), F_OK) == 0, c.saved);
        ASSERT_FALSE(questions.asked.empty());
        const Question& asked = questions.asked[0];
        EXPECT_EQ(asked.caption, "Save Changes");
        // The text uses the file name without its extension, so show.cvn appears as "show"; a show
        // without a path is "Untitled".
        EXPECT_EQ(asked.text, std::string("Save the changes to \"") +
                                  (c.titled ? "show" : "Untitled") + "\" before closing?");
        EXPECT_TRUE(asked.withCancel);
        EXPECT_FALSE(asked.noDefault) << "Save is the default";
        EXPECT_TRUE(questions.answers.empty());
    }
}

TEST_F(ShowDocumentTest, LeavingAnUnchangedShowAsksNothing)
{
    const Leaving ways[] = {Leaving::Close, Leaving::New, Leaving::Open, Leaving::Import};
    // No answers are queued, so a question would also fail inside Ask.
    for (Leaving leaving : ways)
        EXPECT_TRUE(document.ConfirmLeaving(leaving, questions).done);
    EXPECT_TRUE(document.New(questions).done);
    EXPECT_TRUE(questions.asked.empty());
}

TEST_F(ShowDocumentTest, TheQuestionNamesWhatComesNext)
{
    struct Case {
        Leaving leaving;
        const char* words;
    } const cases[] = {{Leaving::New, "before starting a new show?"},
                       {Leaving::Open, "before opening another show?"},
                       {Leaving::Import, "before importing the controller's show?"}};
    // One change serves all three cases, because each Cancel leaves the show modified and the next
    // call has to ask again.
    document.ClearPreheat();
    for (const Case& c : cases) {
        questions.answers = {Answer::Cancel};
        EXPECT_FALSE(document.ConfirmLeaving(c.leaving, questions).done);
        // The log isn't cleared between cases, so the newest question is at the back.
        EXPECT_EQ(questions.asked.back().text,
                  std::string("Save the changes to \"show\" ") + c.words);
    }
    EXPECT_TRUE(document.IsModified());
}

TEST_F(ShowDocumentTest, NewAndOpenStartANewHistory)
{
    const std::string path = folder.Path("show.cvn");
    // Puts the full show on disk with its preheat still in it. The clear that follows is never
    // saved, which lets the last check tell the file's show from the edited one.
    ASSERT_TRUE(document.Save(questions).done);
    document.ClearPreheat();

    questions.answers = {Answer::No};
    const Outcome reset = document.New(questions);
    EXPECT_TRUE(reset.done);
    EXPECT_FALSE(document.CanUndo());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.Path(), "");
    EXPECT_EQ(document.DisplayName(), "Untitled");
    EXPECT_FALSE(document.Memory(0).IsUsed(0));

    document.ClearMask();
    // Receives no ShowQuestions and so can't ask about unsaved changes; a caller has to settle
    // that first, with ConfirmLeaving.
    const Outcome opened = document.LoadSettingsFile(path);
    EXPECT_TRUE(opened.done);
    EXPECT_EQ(opened.scope, ChangeScope::Show);
    EXPECT_FALSE(document.CanUndo());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.Path(), path);
    EXPECT_TRUE(document.Memory(4).IsUsed(4));
    EXPECT_EQ(document.Show().preheat[0], 30) << "the saved show, before Preheat Clear";
}

TEST_F(ShowDocumentTest, FailuresLeaveTheShowAndSayWhy)
{
    document.ClearPreheat();
    // Taken after a real change, so the failures below must keep both the revision and the
    // modified state, not just leave a fresh show alone.
    const uint64_t revision = document.Revision();

    const Outcome missing = document.LoadSettingsFile(folder.Path("missing.cvn"));
    EXPECT_FALSE(missing.done);
    // Fatal, because the next lines dereference the message.
    ASSERT_TRUE(missing.message);
    EXPECT_EQ(missing.message->caption, "Open Error");
    EXPECT_EQ(missing.message->text, "Cannot read the file \"" + folder.Path("missing.cvn") +
                                         "\": No such file or directory.");

    const Outcome unsaved = document.SaveSettingsFile(folder.Path("no/such/folder.cvn"), questions);
    EXPECT_FALSE(unsaved.done);
    ASSERT_TRUE(unsaved.message);
    EXPECT_EQ(unsaved.message->caption, "Save Error");

    const Outcome refused = document.StorePreheat(FilledLevels(255).data());
    EXPECT_FALSE(refused.done);
    ASSERT_TRUE(refused.message);
    EXPECT_EQ(refused.message->caption, "Message");

    EXPECT_EQ(document.Revision(), revision);
    // Neither the failed load nor the failed save may leave its path behind, or the next plain
    // Save would go to the wrong file.
    EXPECT_EQ(document.Path(), folder.Path("show.cvn"));
    EXPECT_TRUE(document.IsModified());
}

// A show file in the older layout: times in milliseconds, any of them. Memory 1 holds a step of
// 2 hours and one with a 1 234 ms fade, neither of which a save can keep.
void WriteOlderFile(const std::string& path)
{
    // A fill of 0xFF reads as unused, so only the two steps written below exist; the later test
    // relies on step 3 being empty.
    std::vector<uint8_t> image(kImageSize, 0xFF);
    image[kVersionOffset] = kImageVersionOlder;
    // Fade and duration in pairs: 2000 and 7200000 for the first step, 1234 and 5000 for the
    // second.
    const int32_t times[] = {2000, 7200000, 1234, 5000};
    // i / 2 picks the step and i % 2 its fade or duration, four bytes apart. For i = 2, the fade
    // of 1234, the offset is one stride plus 0.
    for (int i = 0; i < 4; ++i)
        StoreLE32(image.data() + (i / 2) * kOlderTimePlaceStride + (i % 2) * 4,
                  static_cast<uint32_t>(times[i]));
    std::fill_n(image.begin() + kOlderLevelsOffset, 2 * kPageSize, 0);
    FILE* file = fopen(path.c_str(), "wb");
    // Returns from this helper only. The test goes on and then stops at its own check of the load.
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fwrite(image.data(), 1, image.size(), file), image.size());
    fclose(file);
}

TEST_F(ShowDocumentTest, SaveAndExportAskBeforeTheyChangeTimes)
{
    const std::string older = folder.Path("older.cvn");
    WriteOlderFile(older);
    ASSERT_TRUE(document.LoadSettingsFile(older).done);
    // Two hours is cut to kMaxWordTime, 6553.2 s or 1h49:13.2, and 1234 ms becomes 1200, a whole
    // tenth of a second. Save and export give the same list and differ only in the closing
    // question.
    const std::string times =
        "These times would change:\n\n"
        "Memory 1: step 1's duration 2h00:00 becomes 1h49:13.2; step 2's fade 1.234s becomes "
        "1.2s.\n\n";

    const std::string saved = folder.Path("saved.cvn");
    questions.answers = {Answer::No};
    const Outcome no = document.SaveSettingsFile(saved, questions);
    EXPECT_FALSE(no.done);
    // The user declined, so there is no error to report; a message is for failures.
    EXPECT_FALSE(no.message);
    ASSERT_EQ(questions.asked.size(), 1u);
    // The kind stays StepsLeftOut even when only times change; the caption and text tell the two
    // apart.
    EXPECT_EQ(questions.asked[0].kind, Question::Kind::StepsLeftOut);
    EXPECT_EQ(questions.asked[0].caption, "Times Changed");
    EXPECT_EQ(questions.asked[0].text, times + "Save anyway?");
    EXPECT_TRUE(questions.asked[0].noDefault);
    EXPECT_FALSE(std::filesystem::exists(saved));
    EXPECT_EQ(document.Path(), older);

    std::vector<uint8_t> image(kImageSize);
    questions.answers = {Answer::No};
    EXPECT_FALSE(document.EncodeForExport(image.data(), questions).done);
    EXPECT_EQ(questions.asked.back().text, times + "Export anyway?");

    questions.answers = {Answer::Yes};
    EXPECT_TRUE(document.SaveSettingsFile(saved, questions).done);
    EXPECT_EQ(document.Path(), saved);
    auto back = std::make_unique<ShowData>();
    ShowRef ref = back->Ref();
    // Reads the file directly and not through the document, so the checks below see what was
    // really stored.
    ASSERT_TRUE(LoadShowFile(ref, saved));
    EXPECT_EQ(back->memories[0].GetDuration(0), kMaxWordTime);
    EXPECT_EQ(back->memories[0].GetFadeTime(1), 1200);

    // Steps left out as well: one question names both.
    document.RecordStep(0, 5, 0, 1000, kLit.data());
    // The confirmed save changed the times in the file only. The document still holds 2 hours and
    // 1.234 s, so the same list comes up again.
    questions.answers = {Answer::No};
    EXPECT_FALSE(document.Save(questions).done);
    EXPECT_EQ(questions.asked.back().caption, "Steps Left Out");
    EXPECT_EQ(questions.asked.back().text,
              "These steps would be left out:\n\n"
              "Memory 1: step 6 comes after step 3, which is empty.\n\n" +
                  times + "Save anyway?");
    // The refused save, the refused export, the confirmed save and this one: each attempt asks
    // once, even when steps and times are both affected.
    EXPECT_EQ(questions.asked.size(), 4u);
}

TEST_F(ShowDocumentTest, ARefusedMaskStoreClearsTheMaskAndCanBeUndone)
{
    const Outcome outcome = document.StoreMask(FilledLevels(191).data());
    // The one outcome here that is not done and yet changed: the new mask is refused, but the old
    // one is gone. A caller that looks only at done would miss the change.
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(outcome.changed);
    ASSERT_TRUE(outcome.message);
    EXPECT_EQ(document.Show().settings.maskPresent, 0);
    document.Undo();
    EXPECT_EQ(document.Show().settings.maskPresent, 1);
    EXPECT_EQ(document.Show().mask[0], 250);
}

TEST_F(ShowDocumentTest, ListenerSeesEveryChangeIncludingUndo)
{
    std::vector<ChangeScope> seen;
    document.SetChangeListener([&seen](const Outcome& o) { seen.push_back(o.scope); });
    document.RecordStep(0, 3, 0, 1000, kLit.data());
    document.ChangeSettings(document.Show().settings);  // no change, no call
    document.Undo();
    document.Redo();
    // No declines the save, so New goes ahead and the listener hears of the whole show being
    // replaced.
    questions.answers = {Answer::No};
    document.New(questions);
    const std::vector<ChangeScope> expected = {ChangeScope::Step, ChangeScope::Step,
                                               ChangeScope::Step, ChangeScope::Show};
    EXPECT_EQ(seen, expected);
}

// The window's views and its recovery copy learn from the listener that a saved show is no
// longer modified; a save that fails tells nothing.
TEST_F(ShowDocumentTest, ListenerHearsOfASaveThatWorked)
{
    // Made before the listener is set, so the only call it can receive is the one for the save.
    ASSERT_TRUE(document.ClearPreheat().changed);
    std::vector<bool> modifiedWhenHeard;
    document.SetChangeListener([&](const Outcome& o) {
        EXPECT_EQ(o.scope, ChangeScope::None);
        EXPECT_FALSE(o.changed);
        // Read inside the call on purpose: it shows that the document already counts as saved when
        // the listener runs.
        modifiedWhenHeard.push_back(document.IsModified());
    });
    EXPECT_FALSE(document.SaveSettingsFile(folder.Path("no-such-folder/show.cvn"), questions).done);
    EXPECT_TRUE(modifiedWhenHeard.empty());
    EXPECT_TRUE(document.Save(questions).done);
    // Comparing the whole vector also checks that the save was announced exactly once.
    EXPECT_EQ(modifiedWhenHeard, std::vector<bool>{false});
}

TEST_F(ShowDocumentTest, TheProposalsOfTheStoreStepDialog)
{
    StepProposal record = document.ProposeRecordStep(4, 2);
    EXPECT_EQ(record.index, 2);
    // The values of step 2 of memory 4 in FullShow: a fade of 2 * 100 and a duration of 1000 + 2 *
    // 100.
    EXPECT_EQ(record.fadeTime, 200);
    EXPECT_EQ(record.duration, 1200);
    // With no step selected in an empty memory, the proposal falls back to step 0 and a default
    // fade.
    record = document.ProposeRecordStep(9, -1);
    EXPECT_EQ(record.index, 0);
    EXPECT_EQ(record.fadeTime, 2000);
    EXPECT_EQ(document.ProposeAddStep(4).index, 5);
    EXPECT_EQ(document.ProposeAddStep(4).duration, 5000);
    document.AddStep(9, kSlots - 1, 0, 0, kLit.data());
    // Add Step proposes the place after the last used step. With the final slot taken there is
    // none, so the answer is -1 even though the slots before it are empty.
    EXPECT_EQ(document.ProposeAddStep(9).index, -1);
}

TEST_F(ShowDocumentTest, AddStepOnTheEmptyMemorysPlaceholderProposesStepOne)
{
    const std::vector<uint8_t> dark(kChannels, 0);
    // Only the placeholder an image gives back for an empty memory is taken over; a dark step
    // that has a duration, or a lit step without one, is a step of the user's.
    struct Case {
        const char* name;
        TimeValue duration;
        const uint8_t* levels;
        int proposed;
    } cases[] = {
        {"placeholder", kNoTime, dark.data(), 0},
        {"dark step with a duration", 1000, dark.data(), 1},
        {"lit step without a duration", kNoTime, kLit.data(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites step 0 of the same memory in each case, so it stays the only step there and
        // the proposal depends on it alone.
        document.RecordStep(12, 0, 0, c.duration, c.levels);
        EXPECT_EQ(document.ProposeAddStep(12).index, c.proposed);
    }

    // Added there, step 1 replaces the placeholder and is kept by the next save.
    document.RecordStep(12, 0, 0, kNoTime, dark.data());
    const StepProposal proposal = document.ProposeAddStep(12);
    // The proposed index is 0, so this add writes over the placeholder. Were it placed at 1, the
    // dark step without a duration would stay in front of it.
    document.AddStep(12, proposal.index, proposal.fadeTime, proposal.duration, kLit.data());
    const StepSlots& memory = document.Memory(12);
    EXPECT_EQ(memory.GetDuration(0), proposal.duration);
    EXPECT_TRUE(std::equal(kLit.begin(), kLit.end(), memory.GetLevels(0)));
    EXPECT_TRUE(FindLeftOutSteps(memory).later.empty());
}

// The bytes of the file at path; empty when there is none.
std::vector<char> FileBytes(const std::string& path)
{
    std::vector<char> bytes;
    // Reads to the end whatever the length, unlike SavedBytes, because one case cuts the file to a
    // single byte.
    if (FILE* file = fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t got = 0;
        while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + got);
        fclose(file);
    }
    return bytes;
}

void WriteBytes(const std::string& path, const std::vector<char>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    fclose(file);
}

// What another program does to the show's file between this document's load and its save.
struct Meanwhile {
    const char* what;
    std::function<void(const std::string& path)> act;
    // Decides what the test expects: true means the save must ask, false that it must go through
    // without a question.
    bool changesBytes;
};

std::vector<Meanwhile> WritesMeanwhile()
{
    return {
        {"nothing", [](const std::string&) {}, false},
        {"a second editor saves its changes",
         [](const std::string& path) {
             // Loads the file as it is now, so its own save finds nothing changed and needs no
             // answer.
             ShowDocument other;
             ScriptedQuestions none;
             ASSERT_TRUE(other.LoadSettingsFile(path).done);
             other.StorePreheat(FilledLevels(40, 1, 20, 60).data());
             ASSERT_TRUE(other.Save(none).done);
         },
         true},
        {"a program rewrites one byte in place, same size and file",
         [](const std::string& path) {
             std::vector<char> bytes = FileBytes(path);
             // Flips one bit of the last byte, a change that the file's size can't reveal.
             bytes[kImageSize - 1] = static_cast<char>(bytes[kImageSize - 1] ^ 1);
             // The mode r+b writes into the existing file without cutting it first, so the inode
             // stays the same; wb would empty it before writing.
             FILE* file = fopen(path.c_str(), "r+b");
             ASSERT_NE(file, nullptr);
             EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
             fclose(file);
         },
         true},
        {"a program cuts it short", [](const std::string& path) { WriteBytes(path, {'x'}); },
         true},
        {"the same bytes written again under a new inode",
         [](const std::string& path) {
             const std::vector<char> bytes = FileBytes(path);
             const std::string copy = path + ".copy";
             WriteBytes(copy, bytes);
             // The rename puts a new file under the old name. Its inode differs while its bytes
             // don't, so a save that judged by the inode alone would ask for no reason.
             ASSERT_EQ(rename(copy.c_str(), path.c_str()), 0);
         },
         false},
        {"removed", [](const std::string& path) { ASSERT_EQ(unlink(path.c_str()), 0); }, false},
    };
}

// Two editors on one file: a save asks "File Changed" before it overwrites changes another
// program saved there since this show was opened or saved, and Cancel (the default) keeps them.
// A file written again with the same bytes, or removed, loses nothing and is not asked about.
TEST_F(ShowDocumentTest, SaveAsksBeforeOverwritingAFileChangedSinceItWasOpenedOrSaved)
{
    const std::string path = folder.Path("show.cvn");
    for (const Meanwhile& m : WritesMeanwhile()) {
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            // Without changed bytes there is no question to answer, so a second round would repeat
            // the first.
            if (!m.changesBytes && answer == Answer::Yes)
                continue;
            SCOPED_TRACE(testing::Message()
                         << m.what << (answer == Answer::Yes ? ", Overwrite" : ""));
            // The file of the previous round may still be there. A show adopted without a stamp is
            // saved over it without a question, which gives each round the same start.
            document.Adopt(FullShow(), path, true);
            ASSERT_TRUE(document.Save(questions).done);
            // Loading notes the state of the file that the save further down compares against.
            ASSERT_TRUE(document.LoadSettingsFile(path).done);
            document.ClearPreheat();
            m.act(path);
            // Read after the other program's write and before the save, as these are the bytes a
            // cancelled save must leave alone.
            const std::vector<char> theirs = FileBytes(path);

            questions.asked.clear();
            if (m.changesBytes)
                questions.answers = {answer};
            const Outcome saved = document.Save(questions);
            EXPECT_TRUE(questions.answers.empty());
            if (!m.changesBytes) {
                EXPECT_TRUE(questions.asked.empty());
                EXPECT_TRUE(saved.done);
                continue;
            }
            ASSERT_EQ(questions.asked.size(), 1u);
            const Question& asked = questions.asked[0];
            EXPECT_EQ(asked.kind, Question::Kind::FileChanged);
            EXPECT_EQ(asked.caption, "File Changed");
            EXPECT_EQ(asked.text, "The file \"" + path +
                                      "\" was changed by another program since this show was "
                                      "opened or saved.\n\nOverwrite it? The changes made there "
                                      "would be lost.");
            EXPECT_TRUE(asked.noDefault) << "Cancel is the default";
            EXPECT_EQ(saved.done, answer == Answer::Yes);
            EXPECT_EQ(document.IsModified(), answer != Answer::Yes);
            if (answer == Answer::Yes) {
                // SavedBytes encodes this document's show, so a match means that nothing of the
                // other program's version is left.
                EXPECT_EQ(FileBytes(path), SavedBytes());
            } else {
                EXPECT_FALSE(saved.message) << "a cancelled save says nothing";
                EXPECT_EQ(FileBytes(path), theirs) << "their changes are kept";
            }
        }
    }

    // Once this document has saved, its own file is what it last saved: no question, also for
    // Save As to the same file, and none for Save As to another file.
    document.ClearMask();
    questions.asked.clear();
    EXPECT_TRUE(document.Save(questions).done);
    document.ClearPreheat();
    EXPECT_TRUE(document.SaveSettingsFile(path, questions).done);
    EXPECT_TRUE(questions.asked.empty());
    // Save As to the same file asks as Save does, and so does its other name.
    WriteBytes(path, {'x'});
    document.ClearMask();
    questions.answers = {Answer::No};
    EXPECT_FALSE(document.SaveSettingsFile(path, questions).done);
    const std::string link = folder.Path("link.cvn");
    // The link has another path but leads to the same file, so comparing path strings wouldn't be
    // enough to notice the change.
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    questions.answers = {Answer::No};
    EXPECT_FALSE(document.SaveSettingsFile(link, questions).done);
    EXPECT_EQ(questions.asked.size(), 2u);
    EXPECT_TRUE(document.SaveSettingsFile(folder.Path("other.cvn"), questions).done);
    // Still two: a save to a different file overwrites nothing and doesn't ask, even though the
    // show's own file has changed.
    EXPECT_EQ(questions.asked.size(), 2u);
    EXPECT_EQ(FileBytes(path), std::vector<char>{'x'});
}

// A recovered show keeps the stamp of its file as the editor that left it had loaded or saved
// it: a file changed since is asked about at the next save, one left alone is not.
TEST_F(ShowDocumentTest, ARecoveredShowStillSeesAChangeToItsFileSinceTheCrash)
{
    const std::string path = folder.Path("show.cvn");
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed since" : "left alone");
        document.Adopt(FullShow(), path, true);
        ASSERT_TRUE(document.Save(questions).done);
        ASSERT_TRUE(document.DiskStamp().exists);
        // A copy of what the first editor knew of its file, taken before anyone else writes to it.
        const FileStamp left = document.DiskStamp();
        if (changed) {
            ShowDocument other;
            ASSERT_TRUE(other.LoadSettingsFile(path).done);
            other.ClearMask();
            ASSERT_TRUE(other.Save(questions).done);
        }
        ShowDocument recovered;
        // Hands over the old stamp as the fourth argument. Without it the recovered document would
        // have nothing to compare the file with and would save over the other program's changes.
        recovered.Adopt(FullShow(), path, true, left);
        questions.asked.clear();
        questions.answers = {};
        if (changed)
            questions.answers = {Answer::No};
        // The No given in the changed case stops the save. In the other case the queue is empty,
        // so a needless question would fail inside Ask.
        EXPECT_EQ(recovered.Save(questions).done, !changed);
        EXPECT_EQ(questions.asked.size(), changed ? 1u : 0u);
    }
}

}  // namespace
