/*
 * Checks how a selection tracks the current memory, the current step and a separate set of
 * selected rows for each memory. The calls that change a selection hand back a new one, so the
 * cases chain them from the common start built by Picked and compare the result with it. Picking a
 * row, showing a page or commanding another memory can move the current memory and step. A change
 * of the document may drop rows but moves neither, while undo and redo can move both.
 */
#include "document/selection.h"

#include <initializer_list>

#include <gtest/gtest.h>

#include "tests/support/show_builders.h"

namespace {

// A row has the number of its step, so the same integers serve as steps and as rows; an empty list
// gives an empty set.
SelectedRows RowsOf(std::initializer_list<int> steps)
{
    SelectedRows rows;
    for (int step : steps)
        rows.set(step);
    return rows;
}

// Memory 3 current at step 5, with rows 2 and 5 selected there and row 7 in memory 8.
Selection Picked()
{
    // PickRow comes last so that its memory and step are the current ones, while the row set
    // before in memory 8 shows whether calls on memory 3 disturb other lists.
    return Selection().RowsChanged(8, RowsOf({7})).PickRow(3, 5, RowsOf({2, 5}));
}

TEST(Selection, StartsOnTheFirstMemoryWithoutAStepOrRows)
{
    const Selection selection;
    EXPECT_EQ(selection.Memory(), 0);
    EXPECT_EQ(selection.Step(), -1);
    for (int m = 0; m < kMemories; ++m)
        EXPECT_TRUE(selection.Rows(m).none()) << "memory " << m;
    EXPECT_EQ(selection.FirstRow(0), -1);
}

TEST(Selection, ThePickedRowIsCurrentAndOnlyADeselectionKeepsIt)
{
    const Selection picked = Picked();
    EXPECT_EQ(picked.Memory(), 3);
    EXPECT_EQ(picked.Step(), 5);
    EXPECT_EQ(picked.Rows(3), RowsOf({2, 5}));
    EXPECT_EQ(picked.FirstRow(3), 2);
    EXPECT_EQ(picked.Rows(8), RowsOf({7})) << "another list keeps its rows";

    // Rows deselected, even in another memory, move neither the memory nor the step.
    const Selection deselected = picked.RowsChanged(3, {}).RowsChanged(8, {});
    EXPECT_EQ(deselected.Memory(), 3);
    EXPECT_EQ(deselected.Step(), 5);
    EXPECT_EQ(deselected.FirstRow(3), -1);
    EXPECT_TRUE(deselected.Rows(8).none());

    // With a memory out of range the pick is dropped as a whole: step 1 and row 1 must not be
    // taken over either.
    EXPECT_EQ(picked.PickRow(30, 1, RowsOf({1})), picked) << "no such memory";
    EXPECT_EQ(picked.PickRow(-1, 1, RowsOf({1})), picked);
}

TEST(Selection, AShownPageIsCurrentWithoutAStepAndNoPageKeepsTheStep)
{
    const Selection shown = Picked().PageShown(8);
    EXPECT_EQ(shown.Memory(), 8);
    EXPECT_EQ(shown.Step(), -1);
    EXPECT_EQ(shown.Rows(8), RowsOf({7}));
    EXPECT_EQ(shown.Rows(3), RowsOf({2, 5}));

    // Page -1 clears the memory but not the step, so a step of 5 does not imply that a memory is
    // current.
    const Selection none = Picked().PageShown(-1);
    EXPECT_EQ(none.Memory(), -1);
    EXPECT_EQ(none.Step(), 5);
}

TEST(Selection, ACommandOnAnotherMemoryTakesItsOwnStep)
{
    const Selection picked = Picked();
    EXPECT_EQ(picked.ForCommand(3, 9), picked) << "the current memory keeps its step";
    // Row 7 is the first selected row of memory 8, so it becomes the step of the command; the rows
    // of memory 3 stay selected.
    const Selection other = picked.ForCommand(8, picked.FirstRow(8));
    EXPECT_EQ(other.Memory(), 8);
    EXPECT_EQ(other.Step(), 7);
    EXPECT_EQ(other.Rows(3), picked.Rows(3));
    // -1 is also what FirstRow gives for a list without selected rows, so its result can be passed
    // on unchecked.
    EXPECT_EQ(picked.ForCommand(8, -1).Step(), -1);
    EXPECT_EQ(picked.ForCommand(8, 100).Step(), -1) << "past the last step is none";

    const Selection stored = picked.AtStep(40);
    EXPECT_EQ(stored.Memory(), 3);
    EXPECT_EQ(stored.Step(), 40);
    EXPECT_EQ(stored.Rows(3), picked.Rows(3)) << "storing selects no row";
}

TEST(Selection, RowsFollowTheChangesOfTheDocument)
{
    // Memory 3 holds steps 2 and 4 but not 5, the state after step 5 was deleted. Of the picked
    // rows 2 and 5 just row 2 still has a step.
    ShowData show;
    const std::vector<uint8_t> levels = testsupport::FilledLevels(9);
    for (int step : {2, 4})
        show.memories[3].SetStep(step, 0, 1000, levels.data());
    show.memories[8].SetStep(7, 0, 1000, levels.data());

    // The flag fromHistory alone separates "step 2 stored", which keeps rows 2 and 5, from "a step
    // undone", which clears the list of memory 3.
    auto change = [](ChangeScope scope, int memory, int step, bool fromHistory) {
        Outcome outcome{true, true, scope, memory, step, fromHistory, {}};
        return outcome;
    };
    // A step change tests the row of that step alone: storing step 2 keeps row 5 although the show
    // has no step 5, while deleting step 5 drops it.
    struct Case {
        const char* what;
        Outcome change;
        SelectedRows rows3;
        SelectedRows rows8;
    } const cases[] = {
        {"step 5 deleted", change(ChangeScope::Step, 3, 5, false), RowsOf({2}), RowsOf({7})},
        {"step 2 stored", change(ChangeScope::Step, 3, 2, false), RowsOf({2, 5}), RowsOf({7})},
        {"a step undone", change(ChangeScope::Step, 3, 2, true), {}, RowsOf({7})},
        {"memory cleared", change(ChangeScope::Memory, 3, -1, false), {}, RowsOf({7})},
        {"another memory cleared", change(ChangeScope::Memory, 8, -1, false), RowsOf({2, 5}), {}},
        {"show loaded", change(ChangeScope::Show, -1, -1, false), {}, {}},
        {"options changed", change(ChangeScope::Settings, -1, -1, false), RowsOf({2, 5}),
         RowsOf({7})},
        {"saved", change(ChangeScope::None, -1, -1, false), RowsOf({2, 5}), RowsOf({7})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh Picked(), so no case sees the rows another one dropped.
        const Selection after = Picked().AfterChange(c.change, show);
        EXPECT_EQ(after.Rows(3), c.rows3);
        EXPECT_EQ(after.Rows(8), c.rows8);
        EXPECT_EQ(after.Memory(), 3);
        EXPECT_EQ(after.Step(), 5) << "the current step stays, its row or not";
    }
}

TEST(Selection, UndoAndRedoSelectTheStepTheyChangedWhenItHoldsOne)
{
    ShowData show;
    const std::vector<uint8_t> levels = testsupport::FilledLevels(9);
    // Step 4 is the one step of memory 12, so undoing a change to step 4 finds it and undoing one
    // to step 6 does not.
    show.memories[12].SetStep(4, 0, 1000, levels.data());

    const Selection back =
        Picked().AfterHistory({true, true, ChangeScope::Step, 12, 4, true, {}}, show);
    EXPECT_EQ(back.Memory(), 12);
    EXPECT_EQ(back.Step(), 4);
    EXPECT_EQ(back.Rows(12), RowsOf({4}));
    EXPECT_EQ(back.Rows(3), RowsOf({2, 5})) << "other lists keep their rows";

    const Selection gone =
        Picked().AfterHistory({true, true, ChangeScope::Step, 12, 6, true, {}}, show);
    EXPECT_EQ(gone.Memory(), 12);
    EXPECT_EQ(gone.Step(), -1) << "the step no longer exists";
    EXPECT_TRUE(gone.Rows(12).none());

    // A change to a whole memory names no step, so the memory becomes current without one.
    const Selection memory =
        Picked().AfterHistory({true, true, ChangeScope::Memory, 12, -1, true, {}}, show);
    EXPECT_EQ(memory.Memory(), 12);
    EXPECT_EQ(memory.Step(), -1);

    EXPECT_EQ(Picked().AfterHistory({true, true, ChangeScope::Settings, -1, -1, true, {}}, show),
              Picked());
    EXPECT_EQ(Picked().AfterHistory(Outcome{}, show), Picked()) << "nothing undone";
}

}  // namespace
