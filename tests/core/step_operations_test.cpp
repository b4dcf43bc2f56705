/*
 * Runs the step operations of ShowDocument against small shows and checks the resulting slots,
 * history, change notices, messages and image pages. Steps are reduced to a slot and a tag, and
 * Describe turns both the expected slots and the real memory into text that can be compared. Most
 * tests are tables whose rows hold a function that prepares an empty show, which the document then
 * adopts before the operation runs. Snapshots taken after Adopt are what a refusal or an undo must
 * give back. The remaining tests compare the forecasts, page counts, questions and proposals with
 * what the operations really do.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/show_document.h"
#include "show/device_image.h"
#include "tests/support/show_builders.h"

namespace {

// A step in a memory: its slot, a tag that fills its levels (so where a step went can be told)
// and its times, by default made from the tag.
struct Slot {
    int slot;
    int tag;
    // -100 stands for "made from the tag". It has to differ from the special times, because rows
    // also give those explicitly.
    TimeValue fade = -100;
    TimeValue duration = -100;
};

// Without an explicit fade, tag 3 gives 300.
TimeValue FadeOf(const Slot& s)
{
    return s.fade == -100 ? s.tag * 100 : s.fade;
}

// Without an explicit duration, tag 3 gives 1000 + 3 * 100 = 1300.
TimeValue DurationOf(const Slot& s)
{
    return s.duration == -100 ? 1000 + s.tag * 100 : s.duration;
}

// The times must follow the same formulas as FadeOf and DurationOf. Rows rely on this: a step
// pasted as Tagged(8) is expected as {1, 8}, with no times written out.
CueStep Tagged(int tag)
{
    CueStep step;
    step.fadeTime = tag * 100;
    step.duration = 1000 + tag * 100;
    std::fill(step.levels, step.levels + kChannels, static_cast<uint8_t>(tag));
    return step;
}

// Clearing all slots first makes the list the whole content of the memory, so a later Fill of the
// same memory replaces an earlier one instead of adding to it.
void Fill(StepSlots& memory, const std::vector<Slot>& slots)
{
    for (int j = 0; j < kSlots; ++j)
        memory.ClearStep(j);
    for (const Slot& s : slots) {
        const auto levels = testsupport::FilledLevels(static_cast<uint8_t>(s.tag));
        memory.SetStep(s.slot, FadeOf(s), DurationOf(s), levels.data());
    }
}

// The memory's used slots in the form of Slot, for messages and comparison.
std::string Describe(const StepSlots& memory)
{
    // Channel 0 stands for all levels, since Fill and Tagged give every channel the tag. A step
    // with tag 2 in slot 1 reads "1:2(200,1200) ".
    std::string text;
    for (int j = 0; j < kSlots; ++j)
        if (memory.IsUsed(j))
            text += std::to_string(j) + ":" + std::to_string(memory.GetLevels(j)[0]) + "(" +
                    std::to_string(memory.GetFadeTime(j)) + "," +
                    std::to_string(memory.GetDuration(j)) + ") ";
    return text;
}

std::string Describe(const std::vector<Slot>& slots)
{
    // Going through a real StepSlots resolves the default times and puts the steps in slot order,
    // so the text has the same form as that of a document's memory.
    StepSlots memory;
    Fill(memory, slots);
    return Describe(memory);
}

std::vector<uint8_t> Image(const ShowDocument& document)
{
    std::vector<uint8_t> image(kImageSize);
    EncodeImage(document.ReadRef(), image.data());
    return image;
}

// The placeholder step an image gives back for a memory without steps.
void Placeholder(StepSlots& memory)
{
    // The placeholder is a dark step in slot 0 with fade 0 and no duration. Operations are
    // expected to treat a memory holding just this as having no steps.
    Fill(memory, {});
    const auto dark = testsupport::FilledLevels(0);
    memory.SetStep(0, 0, kNoTime, dark.data());
}

// Memories are indexed from 0, so the messages call this one memory 3.
constexpr int kMemory = 2;
const std::vector<Slot> kThree = {{0, 1}, {1, 2}, {2, 3}};
// Slots 2 to 4 are empty. Operations on this memory must keep or close the gap exactly as each row
// states.
const std::vector<Slot> kGapped = {{0, 1}, {1, 2}, {5, 3}, {6, 4}};

using Prepare = std::function<void(ShowData&)>;
using Run = std::function<Outcome(ShowDocument&)>;

// One row of the operation table. A refused operation has both a null name and a refusal; one that
// succeeds without changing anything has a null name and no refusal.
struct OperationCase {
    const char* what;
    Prepare prepare;             // the show before, besides an otherwise empty show
    Run run;
    std::vector<Slot> expected;  // memory kMemory afterwards
    const char* name;            // the history entry's name; null when nothing changes
    // A part of the expected message, or null when the operation must succeed.
    const char* refusal = nullptr;
};

// The slots are captured by value because the function runs long after the list passed in is gone.
Prepare Memory(const std::vector<Slot>& slots)
{
    return [slots](ShowData& show) { Fill(show.memories[kMemory], slots); };
}

// Steps in slots first..last of memory with tags from 10 up.
Prepare Steps(int memory, int first, int last, const Prepare& also = {})
{
    // The tags stay within 10..209, so they fit a level byte and stay apart from the small tags of
    // the pasted steps. also runs after the fill and can therefore set up further memories or
    // tables.
    return [=](ShowData& show) {
        std::vector<Slot> slots;
        for (int j = first; j <= last; ++j)
            slots.push_back({j, 10 + j % 200});
        Fill(show.memories[memory], slots);
        if (also)
            also(show);
    };
}

StepList List(const std::vector<int>& tags)
{
    StepList steps;
    for (int tag : tags)
        steps.push_back(Tagged(tag));
    return steps;
}

// before is a slot index, and -1 pastes after the last step. The steps are built when the function
// runs.
Run Paste(int before, const std::vector<int>& tags)
{
    return [=](ShowDocument& d) { return d.PasteSteps(kMemory, before, List(tags)); };
}

Run Replace(int first, const std::vector<int>& tags)
{
    return [=](ShowDocument& d) { return d.ReplaceSteps(kMemory, first, List(tags)); };
}

Run Chase(int first, bool replace, const std::vector<int>& tags)
{
    // The caption is checked here because a table row can name only a part of the message text; a
    // refused chase must carry its own caption, though it shares the wording of paste and replace.
    return [=](ShowDocument& d) {
        const Outcome outcome = d.BuildChase(kMemory, first, replace, List(tags));
        if (outcome.message) {
            EXPECT_EQ(outcome.message->caption, "Build Chase");
        }
        return outcome;
    };
}

Run Move(const std::vector<int>& slots, int direction, const std::vector<int>& expectedMoved)
{
    // moved receives the slots the selection occupies afterwards, in ascending order. Moving {0,
    // 5, 3} down in kGapped expects {1, 6}, since the empty slot 3 is dropped and a step moves to
    // the next used slot, not into the gap.
    return [=](ShowDocument& d) {
        std::vector<int> moved;
        const Outcome outcome = d.MoveSteps(kMemory, slots, direction, &moved);
        EXPECT_EQ(moved, expectedMoved);
        return outcome;
    };
}

Run Times(const std::vector<int>& slots, TimeChange fade, TimeChange duration)
{
    return [=](ShowDocument& d) { return d.SetTimes(kMemory, slots, fade, duration); };
}

// A default TimeChange leaves the time alone; the row that sets only the fade expects the
// durations unchanged.
TimeChange Keep()
{
    return {};
}

TimeChange SetTo(TimeValue time)
{
    return {TimeChange::How::Set, time, 100};
}

// Rows expect scaled fades in whole steps of 100: 1500 at 50 % is 750 and becomes 800, and 100 at
// 50 % stays 100. Special durations are expected to pass through unscaled, and a fade beyond the
// longest stops at kMaxWordTime.
TimeChange Scale(int percent)
{
    return {TimeChange::How::Scale, 0, percent};
}

// Slots 0..97 used but for a gap at 50, which keeps the steps after it out of the image's pages.
std::vector<Slot> NearlyFull()
{
    // The last used slot is 97, so a paste at the front can push the steps up by two at most, to
    // slot 99. The gap is not used to make more room.
    std::vector<Slot> slots;
    for (int j = 0; j <= 97; ++j)
        if (j != 50)
            slots.push_back({j, 10 + j});
    return slots;
}

// A show whose pages are exactly used up: memory 1 holds 97 steps, each other memory its
// placeholder page.
void FullPages(ShowData& show)
{
    // A memory without steps still costs one page, so 97 steps and 29 placeholders make 97 + 29 =
    // 126 pages.
    Steps(0, 0, 96)(show);
    EXPECT_EQ(CountImagePages(show.Ref()).used, kStepPages) << "the pages are used up";
}

// The rows are built on each call, and some expected lists by a lambda called on the spot. In
// refused rows the expected list is the memory as it was before. Steps(0, 0, 96, Memory({{0, 1}}))
// uses up the pages as well: 97 + 1 + 28 = 126, so one further step is one page too many.
std::vector<OperationCase> Cases()
{
    return {
        // Paste
        {"paste before a row", Memory(kThree), Paste(1, {8, 9}),
         {{0, 1}, {1, 8}, {2, 9}, {3, 2}, {4, 3}}, "Paste 2 Steps"},
        {"paste at the end", Memory(kThree), Paste(-1, {8}), {{0, 1}, {1, 2}, {2, 3}, {3, 8}},
         "Paste Step"},
        {"paste into an empty memory", Memory({}), Paste(5, {8, 9}), {{0, 8}, {1, 9}},
         "Paste 2 Steps"},
        {"paste over the placeholder", [](ShowData& s) { Placeholder(s.memories[kMemory]); },
         Paste(-1, {8, 9}), {{0, 8}, {1, 9}}, "Paste 2 Steps"},
        {"paste before a step after a gap", Memory(kGapped), Paste(5, {8}),
         {{0, 1}, {1, 2}, {5, 8}, {6, 3}, {7, 4}}, "Paste Step"},
        {"paste into a gap", Memory(kGapped), Paste(3, {8, 9}),
         {{0, 1}, {1, 2}, {3, 8}, {4, 9}, {7, 3}, {8, 4}}, "Paste 2 Steps"},
        {"paste up to slot 100", Memory(NearlyFull()), Paste(0, {8, 9}),
         [] {
             // The two pasted steps take slots 0 and 1 and the others move up by two with their
             // gap: slot 49 goes to 51, slot 51 to 53 and slot 97 to 99.
             std::vector<Slot> slots = {{0, 8}, {1, 9}};
             for (const Slot& s : NearlyFull())
                 slots.push_back({s.slot + 2, s.tag});
             return slots;
         }(),
         "Paste 2 Steps"},
        {"paste past slot 100", Memory(NearlyFull()), Paste(0, {8, 9, 7}), NearlyFull(),
         nullptr, "The 3 steps do not fit: only 2 steps fit before the memory passes step 100."},
        {"paste at the end of a full memory", Steps(kMemory, 3, 99), Paste(-1, {8}),
         [] {
             // Slots 0 to 2 are free, but a paste at the end needs a slot after the last step, and
             // that is already slot 99.
             std::vector<Slot> slots;
             for (int j = 3; j <= 99; ++j)
                 slots.push_back({j, 10 + j});
             return slots;
         }(),
         nullptr, "The 1 step does not fit: no step fits"},
        {"paste past the pages", Steps(0, 0, 96, Memory({{0, 1}})), Paste(0, {8}), {{0, 1}},
         nullptr,
         "this needs 1 more step page, and 0 are left of the 126."},
        {"paste past the pages the preheat leaves",
         Steps(0, 0, 93,
               [](ShowData& s) {
                   // Using the preheat table lowers the limit from 126 to 125 pages. Memory 1
                   // takes 94, this memory 3 and the other 28 one each, which is 125, so nothing
                   // is left.
                   s.preheat[7] = 1;
                   Fill(s.memories[kMemory], kThree);
               }),
         Paste(-1, {8, 9}), kThree, nullptr,
         "this needs 2 more step pages, and 0 are left of the 125."},
        {"paste over a placeholder takes its page", FullPages, Paste(-1, {8}), {{0, 8}},
         "Paste Step"},
        // Replace
        {"replace from a row", Memory(kGapped), Replace(1, {8, 9}),
         {{0, 1}, {1, 8}, {2, 9}, {5, 3}, {6, 4}}, "Replace 2 Steps"},
        {"replace past the last step", Memory(kThree), Replace(2, {8, 9}),
         {{0, 1}, {1, 2}, {2, 8}, {3, 9}}, "Replace 2 Steps"},
        {"replace over the placeholder", [](ShowData& s) { Placeholder(s.memories[kMemory]); },
         Replace(0, {8}), {{0, 8}}, "Replace Step"},
        {"replace up to slot 100", Memory(kThree), Replace(98, {8, 9}),
         {{0, 1}, {1, 2}, {2, 3}, {98, 8}, {99, 9}}, "Replace 2 Steps"},
        {"replace past slot 100", Memory(kThree), Replace(98, {8, 9, 7}), kThree, nullptr,
         "The 3 steps do not fit: only 2 steps fit from step 99 to step 100."},
        {"replace past the pages", Steps(0, 0, 96, Memory({{0, 1}})), Replace(0, {8, 9}),
         {{0, 1}}, nullptr, "this needs 1 more step page, and 0 are left of the 126."},
        // Build Chase: inserted as a paste, or replacing, under a name of its own
        {"build a chase inserted before a row", Memory(kThree), Chase(1, false, {8, 9}),
         {{0, 1}, {1, 8}, {2, 9}, {3, 2}, {4, 3}}, "Build Chase"},
        {"build a chase over steps", Memory(kThree), Chase(1, true, {8, 9}),
         {{0, 1}, {1, 8}, {2, 9}}, "Build Chase"},
        {"build a chase over the placeholder", [](ShowData& s) { Placeholder(s.memories[kMemory]); },
         Chase(0, true, {8}), {{0, 8}}, "Build Chase"},
        {"build a chase past slot 100", Memory(NearlyFull()), Chase(97, false, {8, 9, 7}),
         NearlyFull(), nullptr,
         "The 3 steps do not fit: only 2 steps fit before the memory passes step 100."},
        {"build a chase past the pages", Steps(0, 0, 96, Memory({{0, 1}})), Chase(1, true, {8}),
         {{0, 1}}, nullptr, "this needs 1 more step page, and 0 are left of the 126."},
        // Cut
        {"cut", Memory(kThree),
         [](ShowDocument& d) {
             // The selection is out of order and includes the empty slot 7. The cut steps must
             // still come in slot order without it, and the step left in slot 1 is not moved up.
             StepList cut;
             const Outcome outcome = d.CutSteps(kMemory, {2, 0, 7}, &cut);
             EXPECT_EQ(cut.size(), 2u);
             // EXPECT_EQ above does not stop on a wrong size, so this guard keeps the indexing
             // within the list.
             if (cut.size() == 2) {
                 EXPECT_EQ(cut[0].levels[0], 1);
                 EXPECT_EQ(cut[1].levels[0], 3);
                 EXPECT_EQ(cut[1].duration, 1300);
             }
             return outcome;
         },
         {{1, 2}}, "Cut 2 Steps"},
        // Insert
        {"insert before a row", Memory(kThree),
         [](ShowDocument& d) {
             // The times 700 and 1700 are those made from tag 7, so the expected list can say just
             // {1, 7}.
             const auto levels = testsupport::FilledLevels(7);
             return d.InsertStep(kMemory, 1, 700, 1700, levels.data());
         },
         {{0, 1}, {1, 7}, {2, 2}, {3, 3}}, "Insert Step"},
        {"insert with slot 100 used", Memory({{0, 1}, {99, 2}}),
         [](ShowDocument& d) {
             // Inserting would push the step in slot 99 out of the memory. It is refused although
             // slots 2 to 98 are free.
             const auto levels = testsupport::FilledLevels(7);
             return d.InsertStep(kMemory, 1, 700, 1700, levels.data());
         },
         {{0, 1}, {99, 2}}, nullptr, "No step can be inserted: step 100 is in use"},
        // Move
        {"move up", Memory(kGapped), Move({1}, -1, {0}), {{0, 2}, {1, 1}, {5, 3}, {6, 4}},
         "Move Steps"},
        {"move up at the top", Memory(kGapped), Move({0, 5}, -1, {0, 5}), kGapped, nullptr},
        {"move down at the bottom", Memory(kGapped), Move({6}, 1, {6}), kGapped, nullptr},
        {"move down across a gap", Memory(kGapped), Move({1}, 1, {5}),
         {{0, 1}, {1, 3}, {5, 2}, {6, 4}}, "Move Steps"},
        {"move up across a gap", Memory(kGapped), Move({5, 6}, -1, {1, 5}),
         {{0, 1}, {1, 3}, {5, 4}, {6, 2}}, "Move Steps"},
        {"move apart steps down", Memory(kGapped), Move({0, 5, 3}, 1, {1, 6}),
         {{0, 2}, {1, 1}, {5, 4}, {6, 3}}, "Move Steps"},
        // Set Times
        {"set the fade", Memory({{0, 1, 2000, 5000}, {1, 2, 0, kTimeStop}, {4, 3}}),
         Times({0, 1}, SetTo(2000), Keep()),
         {{0, 1, 2000, 5000}, {1, 2, 2000, kTimeStop}, {4, 3}}, "Set Times"},
        {"set both", Memory({{0, 1, 2000, 5000}, {1, 2, 0, kTimeStop}}),
         Times({0, 1, 9}, SetTo(0), SetTo(kTimeOff)), {{0, 1, 0, kTimeOff}, {1, 2, 0, kTimeOff}},
         "Set Times"},
        {"scale by a percentage",
         Memory({{0, 1, 2000, 5000}, {1, 2, 1500, kTimeStop}, {2, 3, 0, kTimeOff},
                 {3, 4, 100, kOlderStopDuration}, {4, 5, 6553200, 150}}),
         Times({0, 1, 2, 3, 4}, Scale(50), Scale(1000)),
         {{0, 1, 1000, 50000},
          {1, 2, 800, kTimeStop},
          {2, 3, 0, kTimeOff},
          {3, 4, 100, kOlderStopDuration},
          {4, 5, 3276600, 1500}},
         "Set Times"},
        {"scale up to the longest", Memory({{0, 1, 6553200, 100000}}),
         Times({0}, Scale(1000), Scale(10)), {{0, 1, kMaxWordTime, 10000}}, "Set Times"},
        {"scale by too little", Memory(kThree), Times({0}, Scale(9), Keep()), kThree, nullptr,
         "The fade can be scaled by 10 to 1000 %, not by 9 %."},
        {"scale by too much", Memory(kThree), Times({0}, Keep(), Scale(1001)), kThree, nullptr,
         "The duration can be scaled by 10 to 1000 %, not by 1001 %."},
        {"a fade of STOP", Memory(kThree), Times({0}, SetTo(kTimeStop), Keep()), kThree, nullptr,
         "The fade cannot be set to STOP: a fade is a time"},
        {"a duration of none", Memory(kThree), Times({0}, Keep(), SetTo(kNoTime)), kThree,
         nullptr, "The duration cannot be set to -: a duration is STOP, OFF or a time"},
        // Copy Memory
        {"copy a memory over one with steps",
         [](ShowData& s) {
             Fill(s.memories[7], kGapped);
             Fill(s.memories[kMemory], kThree);
         },
         [](ShowDocument& d) { return d.CopyMemory(7, kMemory); }, kGapped, "Copy Memory"},
        {"copy a memory past the pages",
         [](ShowData& s) {
             // FullPages must come first, because it checks for exactly 126 pages. The second step
             // in memory 8 then makes 127, and the message must report 0 pages left, not a
             // negative number.
             FullPages(s);
             Fill(s.memories[7], {{0, 1}, {1, 2}});
         },
         [](ShowDocument& d) { return d.CopyMemory(7, kMemory); }, {}, nullptr,
         "this needs 1 more step page, and 0 are left of the 126."},
    };
}

TEST(StepOperations, EachIsOneEntryThatUndoesAndRedoesByteForByte)
{
    for (const OperationCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        ShowDocument document;
        auto show = NewEmptyShow();
        c.prepare(*show);
        document.Adopt(std::move(show), "", false);
        // A copy, not a reference, so it keeps the state from before the operation for the
        // comparisons below.
        const ShowData before = document.Show();
        const auto imageBefore = Image(document);
        const ImagePages pagesBefore = document.Pages();
        int heard = 0;
        // Each change must be announced once and as a change of a single memory: the operation,
        // its undo and its redo bring heard to 3, and a refusal leaves it at 0.
        document.SetChangeListener([&heard](const Outcome& o) {
            EXPECT_EQ(o.scope, ChangeScope::Memory);
            ++heard;
        });

        const Outcome outcome = c.run(document);
        if (c.refusal) {
            EXPECT_FALSE(outcome.done);
            ASSERT_TRUE(outcome.message.has_value());
            EXPECT_NE(outcome.message->text.find(c.refusal), std::string::npos)
                << outcome.message->text;
        } else {
            EXPECT_TRUE(outcome.done);
            EXPECT_FALSE(outcome.message.has_value()) << outcome.message->text;
        }
        // This branch takes refusals and operations with nothing to do alike; both must leave no
        // history entry and no modified mark.
        if (!c.name) {
            EXPECT_FALSE(outcome.changed);
            EXPECT_TRUE(SameShow(document.Show(), before));
            EXPECT_FALSE(document.CanUndo());
            EXPECT_FALSE(document.IsModified());
            EXPECT_EQ(heard, 0);
            if (!c.expected.empty()) {
                EXPECT_EQ(Describe(document.Memory(kMemory)), Describe(c.expected));
            }
            continue;
        }
        EXPECT_TRUE(outcome.changed);
        EXPECT_EQ(outcome.memory, kMemory);
        EXPECT_EQ(heard, 1);
        EXPECT_TRUE(document.IsModified());
        ASSERT_STREQ(document.UndoName(), c.name);
        EXPECT_EQ(Describe(document.Memory(kMemory)), Describe(c.expected));
        // The other 29 memories must be untouched; kMemory itself is compared through Describe
        // above.
        for (int m = 0; m < kMemories; ++m) {
            EXPECT_TRUE(m == kMemory || SameSlots(document.Memory(m), before.memories[m])) << m;
        }
        // The pages may exceed the limit afterwards only if they already did before, and then they
        // must not grow.
        EXPECT_LE(document.Pages().used, std::max(pagesBefore.used, document.Pages().limit));
        const ShowData after = document.Show();
        const auto imageAfter = Image(document);

        // Undo must restore the encoded image too, not just the show, and must clear the modified
        // mark, since the show is again as adopted.
        EXPECT_TRUE(document.Undo().changed);
        EXPECT_TRUE(SameShow(document.Show(), before));
        EXPECT_EQ(Image(document), imageBefore);
        EXPECT_FALSE(document.IsModified());
        ASSERT_STREQ(document.RedoName(), c.name);

        EXPECT_TRUE(document.Redo().changed);
        EXPECT_TRUE(SameShow(document.Show(), after));
        EXPECT_EQ(Image(document), imageAfter);
        EXPECT_TRUE(document.IsModified());
        EXPECT_EQ(heard, 3);
    }
}

// FitSteps foretells what the operation does: the same refusal, and the pages it leaves.
TEST(StepOperations, FitStepsSaysWhatBuildChaseWillDo)
{
    const struct {
        const char* what;
        Prepare prepare;
        int first;
        bool replace;
        int count;
        // 0 means that the count is not checked. Otherwise it is the steps plus one page per
        // memory without steps: four steps inserted into an empty memory give 4 + 29 = 33, and
        // replacing from slot 2 with three steps leaves five, so 5 + 29 = 34.
        int pagesAfter;
    } cases[] = {
        {"inserted into an empty memory", Memory({}), 0, false, 4, 33},
        {"replacing two of three steps", Memory(kThree), 1, true, 2, 32},
        {"replacing past the last step", Memory(kThree), 2, true, 3, 34},
        {"past slot 100", Memory(NearlyFull()), 0, false, 3, 0},
        {"past the pages", Steps(0, 0, 96, Memory({{0, 1}})), 1, false, 1, 127},
        {"a full show, replacing the memory's own", Steps(0, 0, 95, Memory({{0, 1}, {1, 2}})), 0,
         true, 2, 126},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowDocument document;
        auto show = NewEmptyShow();
        c.prepare(*show);
        document.Adopt(std::move(show), "", false);
        StepList steps;
        for (int k = 0; k < c.count; ++k)
            steps.push_back(Tagged(20 + k));

        // The forecast must be taken before BuildChase runs, with the same arguments, or it would
        // describe a different starting memory.
        const StepsFit fit = document.FitSteps(kMemory, c.first, c.replace, steps);
        EXPECT_EQ(fit.before.used, document.Pages().used);
        if (c.pagesAfter != 0) {
            EXPECT_EQ(fit.after.used, c.pagesAfter);
        }
        const ShowData before = document.Show();
        const Outcome outcome = document.BuildChase(kMemory, c.first, c.replace, steps);
        // An empty problem promises success and any other text a refusal, in exactly the words
        // that BuildChase then uses.
        EXPECT_EQ(outcome.done, fit.problem.empty());
        if (fit.problem.empty()) {
            EXPECT_EQ(document.Pages().used, fit.after.used);
        } else {
            ASSERT_TRUE(outcome.message.has_value());
            EXPECT_EQ(outcome.message->text, fit.problem);
            EXPECT_TRUE(SameShow(document.Show(), before));
        }
    }
}

TEST(StepOperations, CopyGivesTheSelectedStepsInSlotOrder)
{
    ShowDocument document;
    auto show = NewEmptyShow();
    Fill(show->memories[kMemory], kGapped);
    document.Adopt(std::move(show), "", false);
    const StepList copied = document.CopySteps(kMemory, {6, 3, 0, 6});
    ASSERT_EQ(copied.size(), 2u) << "the empty slot 3 and the second 6 are passed over";
    EXPECT_EQ(copied[0].levels[0], 1);
    EXPECT_EQ(copied[1].levels[0], 4);
    EXPECT_EQ(copied[1].fadeTime, 400);
    EXPECT_FALSE(document.IsModified());
}

// The 30 memories of an empty show cost a page each. Ten steps in one memory make 10 + 29 = 39,
// and a step after a gap adds nothing. In the last row 100 + 29 = 129 pages meet a limit that the
// tables in use have lowered to 123.
TEST(StepOperations, ThePagesAreTheEncodersCount)
{
    const struct {
        const char* what;
        Prepare prepare;
        const char* text;
    } cases[] = {
        {"an empty show", [](ShowData&) {}, "Pages 30 of 126"},
        {"every placeholder counted", Steps(4, 0, 9), "Pages 39 of 126"},
        {"steps after a gap not kept", Memory({{0, 1}, {5, 2}}), "Pages 30 of 126"},
        {"the tables in use", Steps(0, 0, 99, [](ShowData& s) {
             s.preheat[0] = 1;
             s.settings.maskPresent = 1;
             s.mask16[3] = 1;
         }),
         "Pages 129 of 123: will not fit"},
    };
    for (const auto& c : cases) {
        ShowDocument document;
        auto show = NewEmptyShow();
        c.prepare(*show);
        document.Adopt(std::move(show), "", false);
        const ImagePages pages = document.Pages();
        EXPECT_EQ(ImagePagesText(pages), c.text) << c.what;
        std::vector<uint8_t> image(kImageSize);
        int limit = 0;
        // The encoder must succeed exactly when the page count is within the limit, which ties the
        // displayed text to the real result.
        EXPECT_EQ(EncodeImage(document.ReadRef(), image.data(), &limit), pages.used <= pages.limit)
            << c.what;
    }
}

// Answers every question with answer and keeps what was asked.
class ScriptedQuestions : public ShowQuestions {
public:
    // The answer is fixed for the life of the object, so a second question would get the same one;
    // the tests read asked to see how many there were.
    explicit ScriptedQuestions(Answer answer) : m_answer(answer) {}
    Answer Ask(const Question& question) override
    {
        asked.push_back(question);
        return m_answer;
    }
    std::string ChooseSavePath(const std::string&) override { return {}; }

    std::vector<Question> asked;

private:
    Answer m_answer;
};

TEST(StepOperations, CopyMemoryAsksOnlyBeforeItReplacesStepsAndNoKeepsThem)
{
    const struct {
        const char* what;
        Prepare target;  // memory kMemory before
        // Rows without a question carry No on purpose: the copy must go ahead all the same, which
        // shows that the answer was not consulted.
        Answer answer;
        const char* question;  // null: none asked
        bool copied;
    } cases[] = {
        {"an empty memory", Memory({}), Answer::No, nullptr, true},
        {"a placeholder", [](ShowData& s) { Placeholder(s.memories[kMemory]); }, Answer::No,
         nullptr, true},
        {"steps, Yes", Memory(kThree), Answer::Yes,
         "Memory 3 holds 3 steps. Replace them with the 4 steps of memory 8?", true},
        {"one step, No", Memory({{4, 1}}), Answer::No,
         "Memory 3 holds 1 step. Replace it with the 4 steps of memory 8?", false},
        {"steps, closed", Memory(kThree), Answer::Cancel, "Memory 3 holds 3 steps.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowDocument document;
        auto show = NewEmptyShow();
        Fill(show->memories[7], kGapped);
        c.target(*show);
        document.Adopt(std::move(show), "", false);
        const ShowData before = document.Show();
        ScriptedQuestions questions(c.answer);
        const Outcome outcome = document.CopyMemory(7, kMemory, questions);
        // This must be an ASSERT, because front() below needs a question to be there.
        ASSERT_EQ(questions.asked.size(), c.question ? 1u : 0u);
        if (c.question) {
            const Question& asked = questions.asked.front();
            EXPECT_EQ(asked.kind, Question::Kind::ReplaceMemory);
            EXPECT_EQ(asked.caption, "Replace Memory");
            // Only the beginning is compared, so a row may give the whole question or just its
            // first sentence.
            EXPECT_EQ(asked.text.rfind(c.question, 0), 0u) << asked.text;
            EXPECT_TRUE(asked.noDefault);
        }
        // Both No and closing the question must leave the target memory as it was and the document
        // unmodified.
        EXPECT_EQ(outcome.done, c.copied);
        EXPECT_EQ(document.IsModified(), c.copied);
        EXPECT_EQ(Describe(document.Memory(kMemory)),
                  c.copied ? Describe(kGapped) : Describe(before.memories[kMemory]));
    }
}

TEST(StepOperations, InsertStepProposesTheSelectedSlotOrAddStepsAndRefusesAFullMemory)
{
    const struct {
        const char* what;
        Prepare prepare;
        // The selected slot, or -1 for none. With none, the proposal is the slot after the last
        // used one: 7 for kGapped, whose last step is in slot 6.
        int before;
        int index;  // proposed; -1 when refused
    } cases[] = {
        {"before a row", Memory(kGapped), 5, 5},
        {"no row: after the last step", Memory(kGapped), -1, 7},
        {"an empty memory", Memory({}), -1, 0},
        {"before the placeholder", [](ShowData& s) { Placeholder(s.memories[kMemory]); }, 0, 0},
        {"slot 100 used", Memory({{0, 1}, {99, 2}}), 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowDocument document;
        auto show = NewEmptyShow();
        c.prepare(*show);
        document.Adopt(std::move(show), "", false);
        const StepProposal proposal = document.ProposeInsertStep(kMemory, c.before);
        EXPECT_EQ(proposal.index, c.index);
        const Outcome can = document.CanInsertStep(kMemory);
        // CanInsertStep only reports whether an insert is possible, so done may be true while
        // changed must stay false.
        EXPECT_EQ(can.done, c.index >= 0);
        EXPECT_FALSE(can.changed);
        if (c.index < 0) {
            ASSERT_TRUE(can.message.has_value());
            // The same words InsertStep refuses with.
            const auto levels = testsupport::FilledLevels(7);
            const Outcome refused = document.InsertStep(kMemory, 0, 0, 1000, levels.data());
            ASSERT_TRUE(refused.message.has_value());
            EXPECT_EQ(can.message->text, refused.message->text);
        } else {
            // The proposed times are the same whether the memory holds steps, a placeholder or
            // nothing.
            EXPECT_EQ(proposal.fadeTime, 2000);
            EXPECT_EQ(proposal.duration, 5000);
        }
    }
}

}  // namespace
