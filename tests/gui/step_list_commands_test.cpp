/*
 * Tests the commands that insert, move, retime and copy steps, together with the order of the Edit
 * menu and the key help window. A typical test writes tagged steps into the show, selects rows,
 * sends a command while answering its dialogs, and compares a short text of slots and tags with
 * the expected one. The tag travels in a step's levels, so it shows where each step went. The
 * document's revision tells a refused or idle command from one that made an edit, and Undo shows
 * what a command recorded. The Set Times dialog is also run without the frame, to reach its
 * refusals.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "app/key_help.h"
#include "dialogs/copy_memory_dlg.h"
#include "dialogs/keys_dlg.h"
#include "dialogs/set_times_dlg.h"
#include "tests/gui/dialog_answer.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"
#include "tests/gui/question_expectation.h"
#include "tests/gui/store_cue_expectation.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

using guitest::ExpectMessageBox;
using guitest::ExpectTwoButtonQuestion;
using guitest::Pump;
using guitest::SendCommand;
using guitest::StoreDialogView;
using StoreDialog = wxExpectModal<dxStoreCueDlg>;

std::vector<uint8_t> Filled(int tag)
{
    return std::vector<uint8_t>(kChannels, static_cast<uint8_t>(tag));
}

// A step's tag is its first level, so where each step went can be told.
int TagAt(const StepSlots& memory, int slot)
{
    // Levels are 0 to 255, so -1 for an unused slot cannot be mistaken for a tag.
    return memory.IsUsed(slot) ? memory.GetLevels(slot)[0] : -1;
}

class StepListCommandsTest : public guitest::FrameTest {
protected:
    const StepSlots& Memory(int memory) const { return frame->Doc().Memory(memory); }

    // Steps tagged tags[k] in slots[k] of memory, with the fade tag * 100 and duration 5 s.
    void PutSteps(int memory, const std::vector<int>& slots, const std::vector<int>& tags)
    {
        // The loop counts slots alone, so tags needs at least as many entries. Tag 3 gives a fade
        // of 300 ms.
        guitest::EditShow(frame, [&](ShowData& show) {
            for (size_t k = 0; k < slots.size(); ++k)
                show.memories[memory].SetStep(slots[k], tags[k] * 100, 5000,
                                              Filled(tags[k]).data());
        });
    }

    void ShowPageOf(int memory)
    {
        // The page is looked up by its cue list, since page and memory indexes need not be the
        // same.
        frame->Notebook().SetSelection(frame->Notebook().GetPageIndex(frame->CueList(memory)));
        Pump();
        ASSERT_EQ(frame->CurrentMemory(), memory);
    }

    // Selects the rows of slots alone in memory's page, as a click and then clicks with Ctrl held
    // would.
    void SelectRows(int memory, const std::vector<int>& slots)
    {
        ShowPageOf(memory);
        dxCueList* list = frame->CueList(memory);
        // Rows selected earlier are cleared first, because selecting a row in a list that allows
        // several does not deselect the others.
        for (long row = 0; row < list->GetItemCount(); ++row)
            list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
        Pump();
        for (int slot : slots) {
            const long row = list->FindItem(-1, static_cast<wxUIntPtr>(slot));
            ASSERT_GE(row, 0) << "no row for step " << slot + 1;
            list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            Pump();
        }
    }

    // The memory's used slots with their tags: "0:1 1:2 5:3".
    std::string Tags(int memory) const
    {
        std::string text;
        for (int slot = 0; slot < kSlots; ++slot)
            if (Memory(memory).IsUsed(slot))
                text += (text.empty() ? "" : " ") + std::to_string(slot) + ":" +
                        std::to_string(TagAt(Memory(memory), slot));
        return text;
    }

    // The slots whose rows the cue list of memory shows selected, and those the window holds.
    std::vector<int> ShownRows(int memory) const
    {
        std::vector<int> slots;
        // Each call also checks that the list and the frame agree on the selected rows, so a test
        // that asks for the slots checks both.
        const SelectedRows shown = frame->CueList(memory)->SelectedSteps();
        for (int slot = 0; slot < kSlots; ++slot)
            if (shown[slot])
                slots.push_back(slot);
        EXPECT_EQ(shown, frame->CurrentSelection().Rows(memory)) << "the list shows the selection";
        return slots;
    }

    wxString UndoLabel() const
    {
        // Asks the frame for the menu text the way wxWidgets refreshes a menu item, with an update
        // event for ID_Undo. The handler leaves its text in the event, so no menu has to be
        // opened.
        wxUpdateUIEvent event(ID_Undo);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        return event.GetText();
    }
};

TEST_F(StepListCommandsTest, InsertStepGoesBeforeTheSelectedRowOrAfterTheLastStep)
{
    // Slots 0, 1, 2 and 6 hold tags 1 to 4, and the new step gets tag 9. The step at the insertion
    // point and those after it move up one slot, gaps included: inserting at slot 1 sends 1 to 2,
    // 2 to 3 and 6 to 7. With slot 6 selected the new step takes slot 6, not the free slot 5. With
    // nothing selected it goes to 6 + 1 = 7, shown as step 8, and no step moves.
    const struct {
        const char* what;
        std::vector<int> selected;
        int proposed;  // the number the store step dialog shows
        const char* after;
    } cases[] = {
        {"before the selected row", {1}, 2, "0:1 1:9 2:2 3:3 7:4"},
        {"before the first of two selected rows", {6, 1}, 2, "0:1 1:9 2:2 3:3 7:4"},
        {"before a step after a gap", {6}, 7, "0:1 1:2 2:3 6:9 7:4"},
        {"no row selected: after the last step", {}, 8, "0:1 1:2 2:3 6:4 7:9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        guitest::EditShow(frame, [](ShowData& show) { show.memories[0] = StepSlots(); });
        PutSteps(0, {0, 1, 2, 6}, {1, 2, 3, 4});
        ShowPageOf(1);
        SelectRows(0, c.selected);
        frame->Editor()->SetLevels(Filled(9).data());
        StoreDialogView seen;
        // Number 0 leaves the proposed number. The times typed differ from the proposed 2.0s and
        // 5.0s, so the checks below can tell that the typed ones were stored.
        wxTEST_DIALOG(SendCommand(frame, ID_InsertStep), StoreDialog(&seen, 0, "1.5", "STOP"));
        EXPECT_EQ(seen.number, c.proposed);
        EXPECT_EQ(seen.crossfade, "2.0s") << "Add Step's proposal";
        EXPECT_EQ(seen.duration, "5.0s");
        EXPECT_EQ(Tags(0), c.after);
        const int inserted = c.proposed - 1;
        EXPECT_EQ(Memory(0).GetFadeTime(inserted), 1500);
        EXPECT_EQ(Memory(0).GetDuration(inserted), kTimeStop);
        EXPECT_EQ(ShownRows(0), std::vector<int>{inserted}) << "the new step is selected";
        EXPECT_EQ(frame->CurrentStep(), inserted);
        EXPECT_EQ(UndoLabel(), "&Undo Insert Step");
    }
    // Takes back the insert of the last case. The steps written by PutSteps stay, so one Undo
    // covers the insert and no more.
    SendCommand(frame, ID_Undo);
    EXPECT_EQ(Tags(0), "0:1 1:2 2:3 6:4");
}

TEST_F(StepListCommandsTest, InsertStepIntoAMemoryWithStepHundredUsedIsRefusedWithoutADialog)
{
    PutSteps(0, {0, 99}, {1, 2});
    SelectRows(0, {0});
    // Inserting before slot 0 would push slot 99 to 100, out of range. An unchanged revision shows
    // that the document was not edited at all, which equal tags alone would not prove.
    const uint64_t revision = frame->Doc().Revision();
    // Any store step dialog would fail the test.
    wxTEST_DIALOG(SendCommand(frame, ID_InsertStep),
                  ExpectMessageBox("No step can be inserted: step 100 is in use, and it would "
                                   "move past the last step.",
                                   "Insert Step", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(frame->Doc().Revision(), revision);
    EXPECT_EQ(Tags(0), "0:1 99:2");
}

TEST_F(StepListCommandsTest, CancelledInsertChangesNothing)
{
    PutSteps(0, {0, 1}, {1, 2});
    SelectRows(0, {1});
    const uint64_t revision = frame->Doc().Revision();
    wxTEST_DIALOG(SendCommand(frame, ID_InsertStep),
                  StoreDialog(nullptr, 0, nullptr, nullptr, wxID_CANCEL));
    EXPECT_EQ(frame->Doc().Revision(), revision);
    EXPECT_FALSE(frame->Doc().IsModified());
}

TEST_F(StepListCommandsTest, MovedStepsTakeTheirSelectionAlongAndStopAtEitherEnd)
{
    // Slots 0, 1, 5 and 6 with a gap between 1 and 5.
    PutSteps(0, {0, 1, 5, 6}, {1, 2, 3, 4});
    // A move swaps a step with its neighbour among the used slots, so the used slots stay 0, 1, 5
    // and 6. Moving slot 1 down swaps tags 2 and 3 between slots 1 and 5; the next move swaps tags
    // 2 and 4 between slots 5 and 6. Each row of the table starts from the state the row before it
    // left, so their order matters.
    const struct {
        const char* what;
        int command;
        const char* after;
        std::vector<int> selected;
        bool changes;
    } steps[] = {
        {"down across the gap", ID_MoveStepsDown, "0:1 1:3 5:2 6:4", {5}, true},
        {"down again", ID_MoveStepsDown, "0:1 1:3 5:4 6:2", {6}, true},
        {"down at the bottom", ID_MoveStepsDown, "0:1 1:3 5:4 6:2", {6}, false},
        {"up", ID_MoveStepsUp, "0:1 1:3 5:2 6:4", {5}, true},
    };
    SelectRows(0, {1});
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const uint64_t revision = frame->Doc().Revision();
        SendCommand(frame, s.command);
        EXPECT_EQ(Tags(0), s.after);
        EXPECT_EQ(ShownRows(0), s.selected);
        EXPECT_EQ(frame->CurrentStep(), s.selected.front()) << "the current step follows";
        EXPECT_EQ(frame->Doc().Revision() != revision, s.changes);
    }
    EXPECT_EQ(UndoLabel(), "&Undo Move Steps");

    // Two rows move together; the first at the top keeps both where they are.
    SelectRows(0, {0});
    SendCommand(frame, ID_MoveStepsDown);
    EXPECT_EQ(Tags(0), "0:3 1:1 5:2 6:4");
    EXPECT_EQ(ShownRows(0), std::vector<int>{1});
    // Slots 1 and 5 are neighbours among the used slots. Their steps, tagged 1 and 2, move to
    // slots 0 and 1, and the step tagged 3 drops from slot 0 to slot 5, behind both.
    SelectRows(0, {1, 5});
    SendCommand(frame, ID_MoveStepsUp);
    EXPECT_EQ(Tags(0), "0:1 1:2 5:3 6:4") << "both pass over the step before the first";
    EXPECT_EQ(ShownRows(0), (std::vector<int>{0, 1})) << "a block of rows moves as one";
    const uint64_t atTop = frame->Doc().Revision();
    // The step in slot 0 has nowhere to go, and the one in slot 1 must not pass it, or the block
    // would lose its order.
    SendCommand(frame, ID_MoveStepsUp);
    EXPECT_EQ(frame->Doc().Revision(), atTop) << "at the top nothing changes";
    EXPECT_EQ(Tags(0), "0:1 1:2 5:3 6:4");
    EXPECT_EQ(ShownRows(0), (std::vector<int>{0, 1}));
}

// Fills the Set Times dialog's two rows: how, and the text typed into the field shown.
guitest::DialogAnswer<dxSetTimesDlg>::Action Times(dxSetTimesDlg::Item fadeHow,
                                                   const char* fadeText,
                                                   dxSetTimesDlg::Item durationHow,
                                                   const char* durationText,
                                                   wxString* countText = nullptr)
{
    // The returned function runs later, when the dialog is open. It copies its arguments, but the
    // texts and countText are pointers, so what they point to must still exist then.
    return [=](dxSetTimesDlg& dialog) {
        const auto fill = [&](bool fade, dxSetTimesDlg::Item how, const char* text) {
            dialog.ChooseHow(fade, how);
            // Just the field that belongs to the chosen item is written, so a text of nullptr is
            // fine with KeepItem: it is not read.
            if (how == dxSetTimesDlg::SetItem)
                dynamic_cast<wxComboBox*>(dialog.FindWindow(
                    fade ? dxSetTimesDlg::kFadeTimeId : dxSetTimesDlg::kDurationTimeId))
                    ->SetValue(text);
            if (how == dxSetTimesDlg::ScaleItem)
                dynamic_cast<wxSpinCtrl*>(dialog.FindWindow(
                    fade ? dxSetTimesDlg::kFadePercentId : dxSetTimesDlg::kDurationPercentId))
                    ->SetValue(std::stoi(text));
        };
        fill(true, fadeHow, fadeText);
        fill(false, durationHow, durationText);
        if (countText)
            *countText = dialog.CountText();
    };
}

TEST_F(StepListCommandsTest, SetTimesChangesTheSelectedStepsOnlyAndKeepsThemSelected)
{
    using Item = dxSetTimesDlg;
    // The selected slots start with fades of 100, 300 and 400 ms and durations of 5000 ms, STOP
    // and OFF. Scaling the fades by 250 percent gives 250, 750 and 1000 ms, stored as 300, 800 and
    // 1000: the results are rounded to tenths of a second, these halves upward. Scaling passes
    // over STOP and OFF, so 50 percent on the durations changes 1 of the 3 steps.
    const struct {
        const char* what;
        guitest::DialogAnswer<dxSetTimesDlg>::Action fill;
        TimeValue fades[3];      // slots 0, 2, 3 afterwards
        TimeValue durations[3];
        const char* count;
    } cases[] = {
        {"the fade set", Times(Item::SetItem, "2", Item::KeepItem, nullptr),
         {2000, 2000, 2000}, {5000, kTimeStop, kTimeOff}, "Changes all 3 selected steps."},
        {"the duration scaled: STOP and OFF keep their meaning",
         Times(Item::KeepItem, nullptr, Item::ScaleItem, "50"),
         {100, 300, 400}, {2500, kTimeStop, kTimeOff}, "Changes 1 of the 3 selected steps."},
        {"the fade scaled and the duration set to OFF",
         Times(Item::ScaleItem, "250", Item::SetItem, "OFF"),
         {300, 800, 1000}, {kTimeOff, kTimeOff, kTimeOff}, "Changes all 3 selected steps."},
        {"the duration set to STOP, the fade to a minute and a half",
         Times(Item::SetItem, "1:30", Item::SetItem, "STOP"),
         {90000, 90000, 90000}, {kTimeStop, kTimeStop, kTimeStop},
         "Changes all 3 selected steps."},
        {"both kept", Times(Item::KeepItem, nullptr, Item::KeepItem, nullptr),
         {100, 300, 400}, {5000, kTimeStop, kTimeOff}, "Leaves the 3 selected steps as they are."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes the times in place, so the steps are written anew. Slot 1 lies between
        // the selected ones and has times of its own, so a change applied to the whole range would
        // show.
        guitest::EditShow(frame, [](ShowData& show) {
            show.memories[0] = StepSlots();
            show.memories[0].SetStep(0, 100, 5000, Filled(1).data());
            show.memories[0].SetStep(1, 200, 6000, Filled(2).data());
            show.memories[0].SetStep(2, 300, kTimeStop, Filled(3).data());
            show.memories[0].SetStep(3, 400, kTimeOff, Filled(4).data());
        });
        SelectRows(0, {0, 2, 3});
        wxString count;
        wxTEST_DIALOG(SendCommand(frame, ID_SetTimes),
                      wxExpectModal<dxSetTimesDlg>([&](dxSetTimesDlg& dialog) {
                          c.fill(dialog);
                          // The count depends on the choices made, so it is read after both rows
                          // are filled and while the dialog still exists.
                          count = dialog.CountText();
                      }));
        EXPECT_EQ(count, c.count);
        const int slots[] = {0, 2, 3};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(Memory(0).GetFadeTime(slots[k]), c.fades[k]) << "slot " << slots[k];
            EXPECT_EQ(Memory(0).GetDuration(slots[k]), c.durations[k]) << "slot " << slots[k];
        }
        EXPECT_EQ(Memory(0).GetFadeTime(1), 200) << "the step not selected keeps its times";
        EXPECT_EQ(Memory(0).GetDuration(1), 6000);
        EXPECT_EQ(ShownRows(0), (std::vector<int>{0, 2, 3}));
        // With both rows kept no step changes, so no undo entry is expected from this case.
        if (std::string(c.what) != "both kept") {
            EXPECT_EQ(UndoLabel(), "&Undo Set Times");
        }
    }
}

// The dialog shown without a modal loop, so that OK runs as it does for the user and the
// validators see the fields shown. A percentage typed outside its range is refused as every spin
// field's is (spin_range_test).
class ShownSetTimesDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The second step's duration is STOP, which scaling passes over; the count expected after
        // scaling rests on this pair.
        dialog = new dxSetTimesDlg(nullptr, {{2000, 5000}, {0, kTimeStop}});
        dialog->Show();
        Pump();
    }
    void TearDown() override
    {
        // wxWidgets windows are released with Destroy() and not with delete, as events for them
        // may still be pending. A dialog is deleted a little later, from the event loop.
        dialog->Destroy();
        Pump();
    }
    void PressOk()
    {
        guitest::Click(dialog, wxID_OK);
        Pump();
    }

    // Valid from SetUp to TearDown. As it was opened with Show(), OK merely hides it, and its
    // results can still be read.
    dxSetTimesDlg* dialog = nullptr;
};

TEST_F(ShownSetTimesDialog, EveryRefusalSaysWhyAndLeavesTheDialogOpen)
{
    using Item = dxSetTimesDlg;
    // The cases fail for different reasons: text that does not parse, a marker a fade cannot have,
    // and a time past the limit, 1h50 being 6600 s against 6553.2 s.
    const struct {
        const char* what;
        guitest::DialogAnswer<dxSetTimesDlg>::Action fill;
        const char* message;
        const char* caption;
    } cases[] = {
        {"a fade that is no time", Times(Item::SetItem, "1:2:3", Item::KeepItem, nullptr),
         "Time format:\n\t00:00 or\n\t00.0\n\t00h00m00", "Message"},
        {"a fade of STOP", Times(Item::SetItem, "STOP", Item::KeepItem, nullptr),
         "The fade cannot be set to STOP: a fade is a time of at most 1h49:13.2.", "Set Times"},
        {"a duration longer than an image holds",
         Times(Item::KeepItem, nullptr, Item::SetItem, "1h50"),
         "The duration cannot be set to 1h50:00: a duration is STOP, OFF or a time of at most "
         "1h49:13.2.",
         "Set Times"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases use the same open dialog. Each fill sets both rows, so the wrong text of one
        // case is overwritten or put out of play by Keep in the next.
        c.fill(*dialog);
        wxTEST_DIALOG(PressOk(), ExpectMessageBox(c.message, c.caption, wxOK | wxCENTRE, wxID_OK));
        EXPECT_TRUE(dialog->IsShown());
    }
    // A field hidden by Keep holds nothing open, however wrong its text.
    Times(Item::SetItem, "1:2:3", Item::KeepItem, nullptr)(*dialog);
    dialog->ChooseHow(true, dxSetTimesDlg::KeepItem);
    Times(Item::KeepItem, nullptr, Item::ScaleItem, "200")(*dialog);
    // 200 percent turns 5000 ms into 10000 ms and leaves STOP alone, hence 1 of 2.
    EXPECT_EQ(dialog->CountText(), "Changes 1 of the 2 selected steps.");
    PressOk();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->FadeChange().how, TimeChange::How::Keep);
    EXPECT_EQ(dialog->DurationChange().how, TimeChange::How::Scale);
    EXPECT_EQ(dialog->DurationChange().percent, 200);
}

TEST_F(StepListCommandsTest, CopyMemoryToAsksBeforeItReplacesSteps)
{
    PutSteps(0, {0, 1, 4}, {1, 2, 3});
    PutSteps(2, {0, 1}, {7, 8});
    ShowPageOf(0);
    const uint64_t revision = frame->Doc().Revision();

    // The list names every other memory with its steps; No leaves memory 3 as it was.
    wxArrayString lines;
    wxTEST_DIALOG(SendCommand(frame, ID_CopyMemoryTo),
                  wxExpectModal<dxCopyMemoryDlg>([&](dxCopyMemoryDlg& dialog) {
                      lines = dynamic_cast<wxListBox*>(
                                  dialog.FindWindow(dxCopyMemoryDlg::kListId))->GetStrings();
                      dialog.Choose(2);
                  }),
                  ExpectTwoButtonQuestion(
                      "Replace Memory",
                      "Memory 3 holds 2 steps. Replace them with the 3 steps of memory 1?",
                      "&Replace", "&Cancel", wxID_NO));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kMemories - 1));
    EXPECT_EQ(lines[0], "Memory 2 (Button 2): no steps") << "named by its page as well";
    EXPECT_EQ(lines[1], "Memory 3 (Button 3): 2 steps");
    EXPECT_EQ(lines[28], "Memory 30: no steps") << "a memory the view mode shows no page of";
    EXPECT_EQ(frame->Doc().Revision(), revision);
    EXPECT_EQ(Tags(2), "0:7 1:8");

    wxTEST_DIALOG(SendCommand(frame, ID_CopyMemoryTo),
                  wxExpectModal<dxCopyMemoryDlg>([](dxCopyMemoryDlg& d) { d.Choose(2); }),
                  ExpectTwoButtonQuestion(
                      "Replace Memory",
                      "Memory 3 holds 2 steps. Replace them with the 3 steps of memory 1?",
                      "&Replace", "&Cancel", wxID_YES));
    // Steps keep their slots, gap included, and nothing of the old tags 7 and 8 is left.
    EXPECT_EQ(Tags(2), "0:1 1:2 4:3");
    EXPECT_EQ(frame->CueList(2)->GetItemCount(), 3);
    EXPECT_EQ(UndoLabel(), "&Undo Copy Memory");

    // A memory without steps takes them without a question; the first such is proposed.
    int proposed = -1;
    wxTEST_DIALOG(SendCommand(frame, ID_CopyMemoryTo),
                  wxExpectModal<dxCopyMemoryDlg>(
                      [&](dxCopyMemoryDlg& d) { proposed = d.GetChosen(); }));
    EXPECT_EQ(proposed, 1);
    EXPECT_EQ(Tags(1), "0:1 1:2 4:3");

    // The first Undo empties memory 2 again and the second gives memory 3 its old steps back,
    // which returns the document to its unmodified state.
    SendCommand(frame, ID_Undo);
    SendCommand(frame, ID_Undo);
    EXPECT_EQ(Tags(1), "");
    EXPECT_EQ(Tags(2), "0:7 1:8");
    EXPECT_FALSE(frame->Doc().IsModified());
}

TEST_F(StepListCommandsTest, InsertAndCopyMemoryRefuseAShowThatWouldNoLongerFitThePages)
{
    // Memory 1's 97 steps and the other memories' placeholder pages use up the 126 pages.
    std::vector<int> slots, tags;
    for (int slot = 0; slot < 97; ++slot) {
        slots.push_back(slot);
        tags.push_back(slot + 1);
    }
    PutSteps(0, slots, tags);
    ASSERT_EQ(frame->Doc().Pages().used, frame->Doc().Pages().limit);
    const uint64_t revision = frame->Doc().Revision();
    ShowPageOf(0);

    // Here the dialog is answered before the refusal, unlike the refusal for a used step 100,
    // which opens no store dialog.
    wxTEST_DIALOG(SendCommand(frame, ID_InsertStep), StoreDialog(),
                  ExpectMessageBox("The show would no longer fit the controller: this needs 1 "
                                   "more step page, and 0 are left of the 126.",
                                   "Insert Step", wxOK | wxCENTRE, wxID_OK));
    // Memory 5 would give up its one placeholder page and take 97 steps, which makes 97 - 1 = 96
    // more pages.
    wxTEST_DIALOG(SendCommand(frame, ID_CopyMemoryTo),
                  wxExpectModal<dxCopyMemoryDlg>([](dxCopyMemoryDlg& d) { d.Choose(4); }),
                  ExpectMessageBox("The show would no longer fit the controller: this needs 96 "
                                   "more step pages, and 0 are left of the 126.",
                                   "Copy Memory", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(frame->Doc().Revision(), revision);
    EXPECT_EQ(Tags(4), "");
    EXPECT_EQ(frame->CueList(0)->GetItemCount(), 97);
}

TEST_F(StepListCommandsTest, TheEditMenuHoldsTheNewItemsAfterDeleteStepInOrder)
{
    const wxMenuBar* bar = frame->GetMenuBar();
    const wxMenu* edit = bar->GetMenu(bar->FindMenu("Edit"));
    ASSERT_NE(edit, nullptr);
    std::vector<std::string> labels;
    // Labels keep their mnemonic marks, and a separator is recorded as "-", so one placed between
    // the expected items would fail the comparison.
    for (const wxMenuItem* item : edit->GetMenuItems())
        labels.push_back(item->IsSeparator() ? "-" : item->GetItemLabel().utf8_string());
    const auto deleteStep = std::find(labels.begin(), labels.end(), "&Delete Step");
    ASSERT_NE(deleteStep, labels.end());
    const std::vector<std::string> expected = {
        "&Delete Step",      "Cu&t Steps",      "C&opy Steps",
        "&Paste Steps",      "Paste Le&vels",   "&Insert Step",
        "Move Step&s Up",    "Move Steps Do&wn", "Set Ti&mes\xE2\x80\xA6",
        "Cop&y Memory To\xE2\x80\xA6"};
    // Without this check the range built on the next line could run past the end of labels when
    // items are missing.
    ASSERT_LE(expected.size(), static_cast<size_t>(labels.end() - deleteStep));
    EXPECT_EQ(std::vector<std::string>(deleteStep, deleteStep + expected.size()), expected);
}

TEST_F(StepListCommandsTest, HelpKeysListsEveryKeyOfTheTableInOneWindow)
{
    SendCommand(frame, ID_Keys);
    auto* keys = dynamic_cast<dxKeysDlg*>(frame->KeysWindow());
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(keys->IsShown());
    const std::vector<KeyHelpLine> lines = KeyHelpLines();
    wxListCtrl* list = keys->List();
    // Rows are compared one to one with the table, so the counts must match before a row is read.
    ASSERT_EQ(list->GetItemCount(), static_cast<int>(lines.size()));
    bool moveDown = false;
    for (size_t row = 0; row < lines.size(); ++row) {
        const long r = static_cast<long>(row);
        EXPECT_EQ(list->GetItemText(r, 0).utf8_string(), lines[row].keys);
        ASSERT_NE(lines[row].command, nullptr);
        EXPECT_EQ(list->GetItemText(r, 1).utf8_string(), lines[row].command->name);
        EXPECT_FALSE(list->GetItemText(r, 2).empty());
        // One known key is also looked for by its text, since the row comparison alone would pass
        // with a table that lacked it.
        moveDown = moveDown || (list->GetItemText(r, 0) == "Alt+Down" &&
                                list->GetItemText(r, 1) == "Move Steps Down");
    }
    EXPECT_TRUE(moveDown);

    // Help > Keys again brings the same window up; once closed, it goes.
    SendCommand(frame, ID_Keys);
    EXPECT_EQ(frame->KeysWindow(), keys);
    // The pointer keys is not used after Close(), as the dialog may be deleted by then. The frame
    // forgets the window some time later, so the test waits for that.
    keys->Close();
    EXPECT_TRUE(guitest::PumpUntil([&] { return frame->KeysWindow() == nullptr; }));
}

}  // namespace
