/*
 * Checks the cue list widget alone, in a bare frame with no editor around it. Store writes a step
 * into a StepSlots memory and then has the list show that slot, so the memory is the source and
 * the list only its picture. Rows reads the picture back as one string for comparison. The memory
 * must change before ShowStep or ShowMemory is called, as both take what they show from it. The
 * last test counts the selection events that reach the frame.
 */
#include <bitset>

#include <wx/frame.h>

#include "tests/gui/gui_test.h"
#include "widgets/cue_list.h"

namespace {

class CueListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new wxFrame(nullptr, wxID_ANY, "cue list");
        list = new dxCueList(window, 6031, wxDefaultPosition, wxSize(200, 100),
                             wxLC_REPORT | wxBORDER_SUNKEN);
        // Sized here because Store hands levels.data() to SetStep, which needs a full set of
        // channels.
        levels.assign(kChannels, 0);
    }
    // Destroy only queues a top-level window for deletion; the pump lets that happen before the
    // next test. The list goes with its parent.
    void TearDown() override { window->Destroy(); guitest::Pump(); }

    // The rows as "nr,fade,duration" joined by '|', in row order.
    wxString Rows() const
    {
        wxString rows;
        for (long r = 0; r < list->GetItemCount(); ++r) {
            rows << (r ? "|" : "") << list->GetItemText(r, 0) << "," << list->GetItemText(r, 1)
                 << "," << list->GetItemText(r, 2);
            // Each row carries its zero-based slot as item data, and the first column shows it
            // plus one: slot 4 reads "5".
            EXPECT_EQ(list->GetItemText(r, 0), wxString::Format("%d", int(list->GetItemData(r)) + 1));
        }
        return rows;
    }

    // Stores a step in the memory and shows it, as the window does after Record Step.
    void Store(int index, TimeValue fade, TimeValue duration)
    {
        memory.SetStep(index, fade, duration, levels.data());
        list->ShowStep(memory, index);
    }

    wxFrame* window = nullptr;
    dxCueList* list = nullptr;
    StepSlots memory;
    std::vector<uint8_t> levels;
};

TEST_F(CueListTest, FreshListIsEmpty)
{
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->SelectedStep(), -1);
}

TEST_F(CueListTest, RowsStandWhereTheirSlotPutThem)
{
    // Slot 4 lands in row 0 of the empty list, slot 1 goes behind it, and slot 0 goes in front of
    // both.
    Store(4, 2000, 5000);
    EXPECT_EQ(Rows(), "5,2.0s,5.0s");
    Store(1, 0, kTimeStop);
    EXPECT_EQ(Rows(), "5,2.0s,5.0s|2,0s,STOP");
    Store(0, 500, kTimeOff);
    EXPECT_EQ(Rows(), "1,0.5s,OFF|5,2.0s,5.0s|2,0s,STOP");

    // 3723000 ms is 3600000 + 120000 + 3000, hence 1h02:03.
    Store(4, 60000, 3723000);
    EXPECT_EQ(Rows(), "1,0.5s,OFF|5,1:00,1h02:03|2,0s,STOP") << "updated in place";

    memory.ClearStep(4);
    list->ShowStep(memory, 4);
    EXPECT_EQ(Rows(), "1,0.5s,OFF|2,0s,STOP");

    Store(4, 100, 200);
    list->ShowMemory(memory);
    EXPECT_EQ(Rows(), "1,0.5s,OFF|2,0s,STOP|5,0.1s,0.2s") << "a whole memory shows in slot order";
}

TEST_F(CueListTest, IgnoresIndexesOutsideTheSlots)
{
    list->ShowStep(memory, 100);
    list->ShowStep(memory, -1);
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(CueListTest, Selection)
{
    for (int slot : {0, 1, 5})
        Store(slot, 0, 0);

    list->SelectStep(5);
    EXPECT_EQ(list->SelectedStep(), 5);
    list->SelectStep(1);
    EXPECT_EQ(list->SelectedStep(), 1);
    EXPECT_EQ(list->GetSelectedItemCount(), 1) << "one row at a time";
    list->SelectStep(7);
    EXPECT_EQ(list->SelectedStep(), -1) << "a slot without a row selects none";

    list->SelectStep(5);
    memory.ClearStep(5);
    list->ShowStep(memory, 5);
    EXPECT_EQ(list->SelectedStep(), -1) << "a removed row takes its selection with it";
}

// The window learns of the user's choices from the selection events: what it only shows must
// send none, or its own writes would come back to it as a choice.
TEST_F(CueListTest, OnlyAChoiceSendsSelectionEvents)
{
    for (int slot : {0, 1, 5, 9})
        Store(slot, 0, 0);
    int selected = 0;
    int deselected = 0;
    window->Bind(wxEVT_LIST_ITEM_SELECTED, [&](wxListEvent&) { ++selected; });
    window->Bind(wxEVT_LIST_ITEM_DESELECTED, [&](wxListEvent&) { ++deselected; });

    std::bitset<kSlots> rows;
    // Slots 0, 1, 5 and 9 fill rows 0 to 3, so the focus is looked for in row 3, the row of slot
    // 9.
    rows.set(1).set(9).set(7);  // 7 has no row
    list->ShowSelectedRows(rows, 9);
    std::bitset<kSlots> shown;
    shown.set(1).set(9);
    EXPECT_EQ(list->SelectedSteps(), shown);
    EXPECT_EQ(list->GetItemState(3, wxLIST_STATE_FOCUSED), wxLIST_STATE_FOCUSED)
        << "the current step's row has the focus";
    list->ShowSelectedRows(std::bitset<kSlots>().set(0));
    EXPECT_EQ(list->SelectedStep(), 0);
    EXPECT_EQ(list->GetSelectedItemCount(), 1);
    // Slot 0 is selected while its row is rewritten, then removed, then the list refilled. The
    // pump after that delivers any queued event before the counts are read.
    Store(0, 100, 100);
    memory.ClearStep(0);
    list->ShowStep(memory, 0);
    list->ShowMemory(memory);
    guitest::Pump();
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(deselected, 0);

    list->SelectStep(5);
    guitest::Pump();
    EXPECT_EQ(selected, 1) << "SelectStep selects as a click does";
    // Slot 0 is gone, so row 0 is slot 1 here, not the row SelectStep chose. Selecting it directly
    // counts as a second choice.
    list->SetItemState(0, 0, wxLIST_STATE_SELECTED);
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(0, 0, wxLIST_STATE_SELECTED);
    guitest::Pump();
    EXPECT_EQ(selected, 2);
    EXPECT_GE(deselected, 1);
}

}  // namespace
