/*
 * Sends the step commands to the editor frame as a user would and checks what ends up in the show,
 * the cue lists and the status bar. A test first writes steps straight into the show or sets
 * levels in the channel editor, then selects a row or a page, sends the command and answers the
 * dialogs it expects. Results are read back through the document, so stored data is checked as
 * well as what the widgets show. Memories and steps count from 0 in the code and from 1 in dialogs
 * and messages: slot 6 is step 7.
 */
#include <algorithm>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/statusbr.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"
#include "tests/gui/store_cue_expectation.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

using guitest::ExpectMessageBox;
using guitest::Pump;
using guitest::SendCommand;
using guitest::StoreDialogView;
using StoreDialog = wxExpectModal<dxStoreCueDlg>;

// Levels that differ from channel to channel, so a shifted or partial copy shows.
std::vector<uint8_t> Pattern(int seed)
{
    // The cast keeps the low 8 bits. As 7 is odd, 256 neighbouring channels get 256 different
    // levels: with seed 1, channel 36 holds 253 and channel 37 wraps from 260 to 4.
    std::vector<uint8_t> levels(kChannels);
    for (int c = 0; c < kChannels; ++c)
        levels[c] = static_cast<uint8_t>(c * 7 + seed);
    return levels;
}

bool HoldsLevels(const StepSlots& memory, int step, const std::vector<uint8_t>& levels)
{
    // A null pointer counts as a mismatch, so a step without levels fails the check instead of
    // being read. The comparison covers levels.size() bytes of the stored data.
    const uint8_t* stored = memory.GetLevels(step);
    return stored && std::equal(levels.begin(), levels.end(), stored);
}

class StepCommandsTest : public guitest::FrameTest {
protected:
    const StepSlots& Memory(int memory) const { return frame->Doc().Memory(memory); }

    // Stores a step as if it had been loaded with the show.
    void PutStep(int memory, int step, TimeValue fade, TimeValue duration,
                 const std::vector<uint8_t>& levels)
    {
        guitest::EditShow(frame, [&](ShowData& show) {
            show.memories[memory].SetStep(step, fade, duration, levels.data());
        });
    }

    // Which page shows a memory depends on the view mode: memory 12 is on page 12 with ID_ViewPad
    // and on page 5 with ID_ViewSlide. Callers assert the page's text before they rely on its
    // index.
    void UsePlaybackPages(int viewMode)
    {
        guitest::EditShow(frame, [](ShowData& show) { show.settings.playbackOption = 1; });
        frame->ApplyViewMode(viewMode);
    }

    void SetEditorLevels(const std::vector<uint8_t>& levels)
    {
        for (int c = 0; c < kChannels; ++c)
            frame->Editor()->SetLevel(c, levels[c]);
    }

    // Selects the row of a step as a click would, which makes it the current step.
    void SelectStep(dxCueList* list, int step)
    {
        // The row is looked up by the step index kept as item data, because row and step differ as
        // soon as there are gaps: if slot 6 is the only one used, its row is 0.
        const long row = list->FindItem(-1, static_cast<wxUIntPtr>(step));
        ASSERT_GE(row, 0) << "no row for step " << step + 1;
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Pump();
    }

    void ShowPage(size_t page)
    {
        frame->Notebook().SetSelection(page);
        Pump();
    }
};

TEST_F(StepCommandsTest, RecordStepOnAnEmptyMemoryStoresStepOne)
{
    const auto levels = Pattern(1);
    SetEditorLevels(levels);
    StoreDialogView seen;
    wxTEST_DIALOG(SendCommand(frame, ID_RecordStep), StoreDialog(&seen));

    EXPECT_EQ(seen.number, 1);
    EXPECT_EQ(seen.crossfade, "2.0s") << "an empty step's times show the 2 s default";
    EXPECT_EQ(seen.duration, "2.0s");
    dxCueList* list = frame->CueList(0);
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(Memory(0).GetFadeTime(0), 2000);
    EXPECT_EQ(Memory(0).GetDuration(0), 2000);
    EXPECT_TRUE(HoldsLevels(Memory(0), 0, levels));
    EXPECT_EQ(frame->CurrentStep(), 0);

    // Flipping all bits is sure to give another level: channel 0 goes from 1 to 254. A step that
    // merely pointed at the editor's levels would change along with it.
    frame->Editor()->SetLevel(0, frame->Editor()->Levels()[0] ^ 0xFF);
    EXPECT_TRUE(HoldsLevels(Memory(0), 0, levels)) << "the step keeps a copy of the levels";
}

// The selected step supplies the proposed number and times, the editor supplies the levels, and
// the number typed picks the slot. Typing 9 stores in slot 8, with the 1500 ms and 7000 ms of slot
// 6 and the levels of seed 9.
TEST_F(StepCommandsTest, RecordStepOnTheSelectedStepCanStoreUnderALaterNumber)
{
    dxCueList* list = frame->CueList(0);
    const auto seventh = Pattern(7);
    PutStep(0, 6, 1500, 7000, seventh);
    SelectStep(list, 6);
    ASSERT_EQ(frame->CurrentStep(), 6);
    const auto edited = Pattern(9);
    SetEditorLevels(edited);

    StoreDialogView seen;
    wxTEST_DIALOG(SendCommand(frame, ID_RecordStep), StoreDialog(&seen, 9));

    EXPECT_EQ(seen.number, 7);
    EXPECT_EQ(seen.minimum, 7);
    EXPECT_EQ(seen.crossfade, "1.5s");
    EXPECT_EQ(seen.duration, "7.0s");
    EXPECT_EQ(frame->CurrentStep(), 8);
    EXPECT_EQ(Memory(0).GetFadeTime(8), 1500);
    EXPECT_EQ(Memory(0).GetDuration(8), 7000);
    EXPECT_TRUE(HoldsLevels(Memory(0), 8, edited));
    EXPECT_TRUE(HoldsLevels(Memory(0), 6, seventh)) << "step 7 stays as it was";
    EXPECT_EQ(Memory(0).GetDuration(6), 7000);
}

TEST_F(StepCommandsTest, AddStepProposesTheStepAfterTheHighestUsedOne)
{
    // Only the highest used slot counts, not the free ones below it: with slot 11 used alone the
    // proposal is 13, although slots 0 to 10 are free. For the empty memory PutStep gets -1, and
    // the case counts on nothing being stored.
    struct Case {
        int usedStep;  // index of the one used step, -1 for none
        int proposed;
    } const cases[] = {{-1, 1}, {0, 2}, {11, 13}};
    const auto levels = Pattern(3);
    SetEditorLevels(levels);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "used step index " << c.usedStep);
        guitest::EditShow(frame, [](ShowData& show) { show.memories[0] = StepSlots(); });
        PutStep(0, c.usedStep, 0, 0, levels);

        StoreDialogView seen;
        wxTEST_DIALOG(SendCommand(frame, ID_AddStep), StoreDialog(&seen));
        EXPECT_EQ(seen.number, c.proposed);
        EXPECT_EQ(seen.minimum, c.proposed);
        EXPECT_EQ(seen.crossfade, "2.0s");
        EXPECT_EQ(seen.duration, "5.0s");
        EXPECT_EQ(frame->CurrentStep(), c.proposed - 1);
        EXPECT_EQ(Memory(0).GetFadeTime(c.proposed - 1), 2000);
        EXPECT_EQ(Memory(0).GetDuration(c.proposed - 1), 5000);
        EXPECT_TRUE(HoldsLevels(Memory(0), c.proposed - 1, levels));
    }
}

// A used slot 99 is enough to make the memory full, since the step after it would be number 101.
// No row is selected here, so the current step stays -1.
TEST_F(StepCommandsTest, AddStepOnAMemoryWithStepHundredUsedStoresNothingAndSaysItIsFull)
{
    dxCueList* list = frame->CueList(0);
    const auto levels = Pattern(0);
    PutStep(0, 99, 0, 0, levels);
    SendCommand(frame, ID_AddStep);  // any dialog would fail the test
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(frame->CurrentStep(), -1);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Memory 1 is full: its step 100 is used");

    // The memory named is the page's, also with lower steps free.
    PutStep(2, 3, 0, 0, levels);
    // Two rows afterwards show that none of the free slots was filled instead.
    PutStep(2, 99, 0, 0, levels);
    ShowPage(2);
    SendCommand(frame, ID_AddStep);
    EXPECT_EQ(frame->CueList(2)->GetItemCount(), 2);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Memory 3 is full: its step 100 is used");
}

TEST_F(StepCommandsTest, CancelStoresNothing)
{
    // The current step moves even though nothing is stored. With slot 3 used and no current step,
    // Record Step goes to slot 0 and Add Step to slot 4, the one after the highest used. A number
    // of 0 leaves the number the dialog proposes.
    struct Case {
        int command;
        int number;
        int answer;
        int currentStepAfter;
    } const cases[] = {
        {ID_RecordStep, 0, wxID_CANCEL, 0}, {ID_AddStep, 0, wxID_CANCEL, 4},
    };
    dxCueList* list = frame->CueList(0);
    const auto levels = Pattern(0);
    PutStep(0, 3, 0, 0, levels);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command << " number " << c.number);
        ShowPage(1);
        ShowPage(0);  // no current step
        wxTEST_DIALOG(SendCommand(frame, c.command),
                      StoreDialog(nullptr, c.number, nullptr, nullptr, c.answer));
        EXPECT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(frame->CurrentStep(), c.currentStepAfter);
    }
}

// The step number stops at the last step: a number typed past it stores that step.
TEST_F(StepCommandsTest, TheStepNumberStopsAtTheLastStep)
{
    dxCueList* list = frame->CueList(0);
    for (const int command : {ID_RecordStep, ID_AddStep}) {
        SCOPED_TRACE(command);
        // The first command fills slot 99, and Add Step opens no dialog while that slot is used,
        // so it is cleared before each round.
        guitest::EditShow(frame, [](ShowData& show) { show.memories[0].ClearStep(99); });
        wxTEST_DIALOG(SendCommand(frame, command), StoreDialog(nullptr, 120));
        EXPECT_EQ(list->GetItemCount(), 1);
        EXPECT_NE(Memory(0).GetFadeTime(99), kNoTime) << "stored as step 100";
    }
}

TEST_F(StepCommandsTest, AnOlderStopDurationIsRefusedUntilChanged)
{
    const auto levels = Pattern(0);
    // 6553400 ms is 1h49:13.4, which is 0.2 s above the longest time of 1h49:13.2. The show can
    // hold such a step, but storing it again from the dialog is refused.
    PutStep(0, 0, 1000, 6553400, levels);
    wxTEST_DIALOG(SendCommand(frame, ID_RecordStep), StoreDialog(),
                  ExpectMessageBox("The time shown is longer than the controller can hold.\n"
                                   "The longest time the controller can hold is 1h49:13.2.",
                                   "Message", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(Memory(0).GetDuration(0), 6553400) << "nothing was stored";

    wxTEST_DIALOG(SendCommand(frame, ID_RecordStep), StoreDialog(nullptr, 0, nullptr, "STOP"));
    EXPECT_EQ(Memory(0).GetDuration(0), kTimeStop);
}

TEST_F(StepCommandsTest, DeleteStepAsksForTheSelectedStep)
{
    dxCueList* list = frame->CueList(0);
    const auto levels = Pattern(0);
    for (int step : {2, 3, 4})
        PutStep(0, step, 0, 0, levels);
    SelectStep(list, 3);

    wxTEST_DIALOG(SendCommand(frame, ID_DeleteStep),
                  ExpectMessageBox("Delete Cue 4", "Delete Cue ?", wxYES_NO, wxID_NO));
    EXPECT_EQ(list->GetItemCount(), 3);

    wxTEST_DIALOG(SendCommand(frame, ID_DeleteStep),
                  ExpectMessageBox("Delete Cue 4", "Delete Cue ?", wxYES_NO, wxID_YES));
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(Memory(0).GetFadeTime(3), kNoTime);
    EXPECT_NE(Memory(0).GetFadeTime(2), kNoTime);
    EXPECT_NE(Memory(0).GetFadeTime(4), kNoTime);
    // CurrentStep() still gives 3, although that slot is empty now and its row is gone.
    EXPECT_EQ(frame->CurrentStep(), 3);

    // The removed row took the selection with it.
    wxTEST_DIALOG(SendCommand(frame, ID_DeleteStep),
                  ExpectMessageBox("Delete Cue 0", "Delete Cue ?", wxYES_NO, wxID_YES));
    // With no row selected the question names cue 0. Answering Yes to it removes nothing and
    // leaves the current step at -1.
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(frame->CurrentStep(), -1);
}

TEST_F(StepCommandsTest, ClearMemoryEmptiesTheShownMemoryOnlyAfterYes)
{
    UsePlaybackPages(ID_ViewPad);
    ASSERT_EQ(frame->Notebook().GetPageText(12), "Button Up");
    const auto levels = Pattern(0);
    for (int step : {0, 5, 99}) {
        PutStep(12, step, 0, 0, levels);
        PutStep(0, step, 0, 0, levels);
    }
    ShowPage(12);

    wxTEST_DIALOG(SendCommand(frame, ID_ClearMemory),
                  ExpectMessageBox("Clear Cuelist 13", "Clear Cuelist ?", wxYES_NO | wxNO_DEFAULT,
                                   wxID_NO));
    EXPECT_EQ(frame->CueList(12)->GetItemCount(), 3);

    wxTEST_DIALOG(SendCommand(frame, ID_ClearMemory),
                  ExpectMessageBox("Clear Cuelist 13", "Clear Cuelist ?", wxYES_NO | wxNO_DEFAULT,
                                   wxID_YES));
    EXPECT_EQ(frame->CueList(12)->GetItemCount(), 0);
    EXPECT_EQ(Memory(12).NextFreeSlot(), 0);
    EXPECT_EQ(frame->CueList(0)->GetItemCount(), 3);
}

TEST_F(StepCommandsTest, CommandsActOnTheMemoryOfTheSelectedPage)
{
    UsePlaybackPages(ID_ViewSlide);
    ASSERT_EQ(frame->Notebook().GetPageText(5), "Button Up");
    ShowPage(5);
    const auto levels = Pattern(5);
    SetEditorLevels(levels);
    wxTEST_DIALOG(SendCommand(frame, ID_RecordStep), StoreDialog());
    EXPECT_TRUE(HoldsLevels(Memory(12), 0, levels)) << "the Button Up page is memory 13";
    // CueList() takes a memory index, so this is the list of memory 6 and not the one on page 5.
    EXPECT_EQ(frame->CueList(5)->GetItemCount(), 0);

    // A row selected in another memory's list makes that memory current; the command goes back
    // to the page's memory and to the step selected there.
    PutStep(12, 4, 300, 400, levels);
    PutStep(2, 8, 0, 0, levels);
    SelectStep(frame->CueList(12), 4);
    SelectStep(frame->CueList(2), 8);
    ASSERT_EQ(frame->CurrentMemory(), 2);

    StoreDialogView seen;
    // Cancel is enough, as the test looks just at the proposal and the current memory. Number 5
    // and 0.3s come from slot 4 of memory 12; slot 8 of memory 2 would give number 9.
    wxTEST_DIALOG(SendCommand(frame, ID_RecordStep), StoreDialog(&seen, 0, nullptr, nullptr,
                                                                 wxID_CANCEL));
    EXPECT_EQ(frame->CurrentMemory(), 12);
    EXPECT_EQ(seen.number, 5);
    EXPECT_EQ(seen.crossfade, "0.3s");
}

TEST_F(StepCommandsTest, ClearEditorZeroesLevelsAndDeselectsWithoutAsking)
{
    const auto levels = Pattern(2);
    PutStep(0, 0, 0, 0, levels);
    SelectStep(frame->CueList(0), 0);
    dxChannelEditor* editor = frame->Editor();
    SetEditorLevels(levels);
    // The flags cycle through selected, none, and dirty with selected. From each of these starts
    // the result must be the same: selected is taken off and dirty is set.
    for (int c = 0; c < kChannels; ++c)
        editor->SetFlags(c, c % 3 == 0 ? ChannelSelected : c % 3 == 1 ? 0 : ChannelDirty | ChannelSelected);
    editor->AppendToken(1);
    editor->AppendToken(TokenAt);

    SendCommand(frame, ID_ClearEditor);

    EXPECT_TRUE(std::all_of(editor->Levels(), editor->Levels() + kChannels,
                            [](uint8_t level) { return level == 0; }));
    EXPECT_TRUE(std::all_of(editor->Flags(), editor->Flags() + kChannels,
                            [](uint8_t flags) { return flags == ChannelDirty; }));
    EXPECT_EQ(editor->TokenCount(), 2) << "the command line stays";
    EXPECT_TRUE(HoldsLevels(Memory(0), 0, levels));
    EXPECT_EQ(frame->CurrentMemory(), 0);
    EXPECT_EQ(frame->CurrentStep(), 0);
}

}  // namespace
