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
        levels.assign(kChannels, 0);
    }
    void TearDown() override { window->Destroy(); guitest::Pump(); }

    // The rows as "nr,fade,duration" joined by '|', in row order.
    wxString Rows() const
    {
        wxString rows;
        for (long r = 0; r < list->GetItemCount(); ++r) {
            rows << (r ? "|" : "") << list->GetItemText(r, 0) << "," << list->GetItemText(r, 1)
                 << "," << list->GetItemText(r, 2);
            EXPECT_EQ(list->GetItemText(r, 0), wxString::Format("%d", int(list->GetItemData(r)) + 1));
        }
        return rows;
    }

    wxFrame* window = nullptr;
    dxCueList* list = nullptr;
    std::vector<uint8_t> levels;
};

TEST_F(CueListTest, FreshListIsEmpty)
{
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetFadeTime(0), kNoTime);
    EXPECT_EQ(list->GetDuration(0), kNoTime);
    EXPECT_EQ(list->GetLevels(0), nullptr);
    EXPECT_EQ(list->NextFreeSlot(), 0);
    EXPECT_EQ(list->SelectedStep(), -1);
}

TEST_F(CueListTest, RowsStandWhereTheirSlotPutThem)
{
    list->SetStep(4, 2000, 5000, levels.data());
    EXPECT_EQ(Rows(), "5,2.0s,5.0s");
    list->SetStep(1, 0, kTimeStop, levels.data());
    EXPECT_EQ(Rows(), "5,2.0s,5.0s|2,0s,STOP");
    list->SetStep(0, 500, kTimeOff, levels.data());
    EXPECT_EQ(Rows(), "1,0.5s,OFF|5,2.0s,5.0s|2,0s,STOP");

    list->SetStep(4, 60000, 3723000, levels.data());
    EXPECT_EQ(Rows(), "1,0.5s,OFF|5,1:00,1h02:03|2,0s,STOP") << "updated in place";

    list->ClearStep(4);
    EXPECT_EQ(Rows(), "1,0.5s,OFF|2,0s,STOP");
    EXPECT_EQ(list->GetFadeTime(4), kNoTime);
}

TEST_F(CueListTest, IgnoresIndexesOutsideTheSlots)
{
    list->SetStep(100, 1, 1, levels.data());
    list->SetStep(-1, 1, 1, levels.data());
    list->ClearStep(-1);
    list->ClearStep(100);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetFadeTime(100), kNoTime);
}

TEST_F(CueListTest, NextFreeSlotAndSelection)
{
    for (int slot : {0, 1, 5})
        list->SetStep(slot, 0, 0, levels.data());
    EXPECT_EQ(list->NextFreeSlot(), 6);
    list->SetStep(99, 0, 0, levels.data());
    EXPECT_EQ(list->NextFreeSlot(), -1);

    const long row = list->FindItem(-1, 5);
    ASSERT_GE(row, 0);
    list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(list->SelectedStep(), 5);
    list->ClearStep(5);
    EXPECT_EQ(list->SelectedStep(), -1) << "a removed row takes its selection with it";
}

}  // namespace
