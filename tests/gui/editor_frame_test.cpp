/*
 * Checks the main window from the outside: its title, status bar, pages, menus, selection and view
 * modes. The tests drive a frame through menu commands, list selections and direct calls, then
 * read the result back from the notebook, the cue lists, the channel editor and the document.
 * Steps and settings are put into the show by guitest helpers, and a changed playback option shows
 * in the pages once ApplyViewMode has run. Memories and steps are counted from 0 in the calls and
 * from 1 in captions and messages, so the page "Button 12" is memory 11.
 */
#include <wx/aui/auibook.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"
#include "tests/support/show_builders.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

using guitest::FrameTest;
using guitest::Pump;
using guitest::SendCommand;

class EditorFrameTest : public FrameTest {};

using testsupport::FilledLevels;

// Joins the tab captions into one string, with a bar before every page but the first, so that a
// single comparison checks count, wording and order at once. An empty notebook gives an empty
// string.
wxString PageCaptions(wxAuiNotebook& notebook)
{
    wxString captions;
    for (size_t i = 0; i < notebook.GetPageCount(); ++i)
        captions << (i ? "|" : "") << notebook.GetPageText(i);
    return captions;
}

// A new frame has memory 0 current and no step, which CurrentStep reports as -1. The page count is
// asserted, not just expected, because the lines after it read pages 0 and 11.
TEST_F(EditorFrameTest, StartsWithTitlePadPagesAndStatus)
{
    EXPECT_EQ(frame->GetTitle(), "Corvane Editor by Varden lighting");
    wxAuiNotebook& notebook = frame->Notebook();
    ASSERT_EQ(notebook.GetPageCount(), 12u);
    EXPECT_EQ(notebook.GetPageText(0), "Button 1");
    EXPECT_EQ(notebook.GetPageText(11), "Button 12");
    EXPECT_EQ(notebook.GetSelection(), 0);
    EXPECT_EQ(frame->CurrentMemory(), 0);
    EXPECT_EQ(frame->CurrentStep(), -1);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "-");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), "No Device found");
    EXPECT_EQ(frame->Doc().Show().settings.flashButtonsEnabled, 1);
    EXPECT_EQ(frame->Doc().Show().settings.switchDelays[31], 5);
}

TEST_F(EditorFrameTest, ListsHaveTheirColumnsAndIds)
{
    for (int m = 0; m < kMemories; ++m) {
        dxCueList* list = frame->CueList(m);
        ASSERT_NE(list, nullptr);
        // A list's id is its memory added to ID_FirstCueList, so the lists take up one unbroken
        // range of kMemories ids.
        EXPECT_EQ(list->GetId(), ID_FirstCueList + m);
    }
    dxCueList* list = frame->CueList(0);
    ASSERT_EQ(list->GetColumnCount(), 3);
    const char* headings[] = {"Nr", "X-Fade", "Duration"};
    for (int c = 0; c < 3; ++c) {
        wxListItem column;
        // GetColumn fills in the fields the mask asks for; without the text bit the heading would
        // not be fetched.
        column.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(c, column);
        EXPECT_EQ(column.GetText(), headings[c]);
    }
}

TEST_F(EditorFrameTest, MenusHaveTheirItemsInOrder)
{
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 6u);
    const char* titles[] = {"&File", "&Device", "&Edit", "&Rig", "&View Mode", "&Help"};
    // One string per menu, in the order of titles: a bar splits the items and a lone hyphen is a
    // separator. FromUTF8 is needed for the ellipsis, since a plain literal would go through the
    // current locale's conversion.
    const wxString items[] = {
        wxString::FromUTF8("&New|&Open|&Save|Save &As|-|Export to Cuebank|Import &QLC+ Workspace…|"
                           "Export QLC+ &Workspace…|-|"
                           "E&xit"),
        wxString::FromUTF8("&View DMX|&Merge DMX|&Grab DMX|-|&Settings|-|&Import|&Export|-|"
                           "&Play Memory|&Go|Send to &OLA|OLA &Universe…|&Listen to OLA|"
                           "OLA I&nput Universe…"),
        wxString::FromUTF8("&Undo|Re&do|-|&Record Step|&Add Step|&Delete Step|Cu&t Steps|"
                           "C&opy Steps|&Paste Steps|Paste Le&vels|&Insert Step|Move Step&s Up|"
                           "Move Steps Do&wn|Set Ti&mes…|Cop&y Memory To…|Build C&hase…|"
                           "&Clear Editor|-|C&lear Memory|-|Preheat|Mask|16 Bit"),
        wxString::FromUTF8("&Patch Fixtures…|&Edit Fixture…|&Remove Fixtures|&Load Rig…|-|"
                           "Set &Colour…|Set P&osition…|-|Show &Fixtures"),
        "Corvane &Pad|Corvane &Slide|Corvane PadSlide|Corvane &Rail|&Ferro Mini|&Orbis",
        "&About|&Keys",
    };
    for (size_t m = 0; m < 6; ++m) {
        EXPECT_EQ(bar->GetMenuLabel(m), titles[m]);
        wxString labels;
        // GetItemLabel keeps the ampersand of a mnemonic, so a moved mnemonic fails the comparison
        // just as a renamed or reordered item does.
        for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
            labels << (labels.empty() ? "" : "|") << (item->IsSeparator() ? "-" : item->GetItemLabel());
        EXPECT_EQ(labels, items[m]);
    }
    for (const int id :
         {ID_MergeDmx, ID_PlayMemory, ID_SendToOla, ID_ListenToOla, ID_ShowFixtures}) {
        wxMenuItem* item = bar->FindItem(id);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->IsCheckable()) << id;
    }
    // Position 20 counts the separators too: in the Edit string above Undo is 0, the first
    // separator is 2, Clear Memory is 18 and Preheat is 20. An item added before Preheat shifts
    // this number.
    wxMenu* preheat = bar->GetMenu(2)->FindItemByPosition(20)->GetSubMenu();
    ASSERT_NE(preheat, nullptr);
    EXPECT_EQ(preheat->FindItemByPosition(1)->GetId(), ID_PreheatStore);
}

TEST_F(EditorFrameTest, PageChangeMakesTheShownMemoryCurrent)
{
    SendCommand(frame, ID_ViewSlide);
    // With playback on, Slide has 5 faders and then 3 buttons, and a page's index is no longer its
    // memory: page 5, Button Up, stands for memory 12. The mode is applied again so that the pages
    // are laid out with the option set.
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.playbackOption = 1; });
    frame->ApplyViewMode(ID_ViewSlide);
    wxAuiNotebook& notebook = frame->Notebook();
    ASSERT_EQ(PageCaptions(notebook),
              "Fader 1|Fader 2|Fader 3|Fader 4|Fader 5|Button Up|Button Down|Button Store");
    notebook.SetSelection(5);
    Pump();
    EXPECT_EQ(frame->CurrentMemory(), 12);
    EXPECT_EQ(frame->CurrentStep(), -1);
}

TEST_F(EditorFrameTest, SelectingARowMakesItsStepCurrentAndLoadsTheEditor)
{
    frame->Notebook().SetSelection(2);
    Pump();
    dxCueList* list = frame->CueList(2);
    auto levels = FilledLevels(0);
    levels[9] = 200;
    // Step 6 is the one step put into this memory, so it stands in list row 0. That keeps the two
    // numbers apart: selecting row 0 must give step 6, and the 200 at index 9 shows that this
    // step's levels reached the editor.
    guitest::PutStep(frame, 2, 6, 1000, 2000, levels.data());
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Pump();
    EXPECT_EQ(frame->CurrentMemory(), 2);
    EXPECT_EQ(frame->CurrentStep(), 6);
    EXPECT_EQ(frame->Editor()->Levels()[9], 200);
    EXPECT_EQ(list->SelectedStep(), 6);

    list->SetItemState(0, 0, wxLIST_STATE_SELECTED);
    Pump();
    EXPECT_EQ(frame->CurrentStep(), 6) << "deselecting changes nothing";
    EXPECT_EQ(list->SelectedStep(), -1);
}

// The window holds one selection and every list shows it: rows the user picks, rows a command
// removes and the row Undo selects never leave the two apart.
TEST_F(EditorFrameTest, TheListsShowTheSelectionTheWindowHolds)
{
    // Compares each list's selected steps with the rows the window holds for that memory and stops
    // at the first difference. Returning an AssertionResult lets EXPECT_TRUE print which memory it
    // was.
    auto listsAgree = [&] {
        for (int m = 0; m < kMemories; ++m)
            if (frame->CueList(m)->SelectedSteps() != frame->CurrentSelection().Rows(m))
                return testing::AssertionFailure() << "memory " << m + 1 << " differs";
        return testing::AssertionSuccess();
    };
    // Each step's levels are its index plus 10, so steps 0, 3 and 6 hold 10, 13 and 16, and a
    // level in the editor tells which step was loaded last. The temporary array lives until the
    // end of the full expression, long enough for PutStep to read it.
    for (int step : {0, 3, 6})
        guitest::PutStep(frame, 2, step, 0, 1000, FilledLevels(static_cast<uint8_t>(step + 10)).data());
    frame->Notebook().SetSelection(2);
    Pump();
    dxCueList* list = frame->CueList(2);
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);  // step 4
    list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);  // step 7
    Pump();
    EXPECT_EQ(frame->CurrentStep(), 6);
    EXPECT_EQ(frame->Editor()->Levels()[0], 16);
    EXPECT_EQ(frame->CurrentSelection().Rows(2).count(), 2u);
    EXPECT_TRUE(listsAgree());

    // Two rows are selected, yet one step goes: the question names Cue 4, index 3, the first
    // selected step, although step 6 was the current one. The remaining steps keep their numbers,
    // so step 6 is still step 6 afterwards.
    wxTEST_DIALOG(SendCommand(frame, ID_DeleteStep),
                  guitest::ExpectMessageBox("Delete Cue 4", "Delete Cue ?", wxYES_NO, wxID_YES));
    EXPECT_EQ(frame->CurrentStep(), 3);
    EXPECT_EQ(frame->CurrentSelection().FirstRow(2), 6) << "the deleted row's selection went";
    EXPECT_TRUE(listsAgree());

    // Undo brings step 3 back and selects it alone, so step 6 leaves the selection in the list and
    // in the window together.
    SendCommand(frame, ID_Undo);
    EXPECT_EQ(frame->CurrentStep(), 3);
    EXPECT_EQ(list->SelectedStep(), 3);
    EXPECT_EQ(list->GetSelectedItemCount(), 1);
    EXPECT_TRUE(listsAgree());
    EXPECT_EQ(frame->Editor()->Levels()[0], 16) << "Undo loads no levels";

    // A click after Undo is the user's own choice again.
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Pump();
    EXPECT_EQ(frame->CurrentStep(), 0);
    EXPECT_EQ(frame->Editor()->Levels()[0], 10);
    EXPECT_TRUE(listsAgree());
}

TEST_F(EditorFrameTest, NewEmptiesTheShowAndTheTitle)
{
    auto levels = FilledLevels(9);
    guitest::PutStep(frame, 4, 0, 0, 0, levels.data());
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.playbackOption = 1; });
    guitest::EditShow(frame, [&](ShowData& show) { show.preheat[3] = 7; });
    frame->Editor()->SetLevel(0, 99);
    frame->ApplyViewMode(ID_ViewPad);
    // The 16 pages show that the playback option had taken effect, so the 12 pages after New must
    // come from the reset.
    ASSERT_EQ(frame->Notebook().GetPageCount(), 16u);

    SendCommand(frame, wxID_NEW);
    EXPECT_EQ(frame->GetTitle(), "Corvane Editor by Varden lighting");
    EXPECT_EQ(frame->CueList(4)->GetItemCount(), 0);
    EXPECT_EQ(frame->Doc().Memory(4).GetFadeTime(0), kNoTime);
    EXPECT_EQ(frame->Doc().Show().preheat[3], 0);
    EXPECT_EQ(frame->Editor()->Levels()[0], 0);
    EXPECT_EQ(frame->Notebook().GetPageCount(), 12u) << "the view mode follows the reset option";
}

TEST(AboutBox, NamesTheProgramAndItsVersion)
{
    const wxAboutDialogInfo info = dxEditorFrame::AboutInfo();
    EXPECT_EQ(info.GetName(), "Corvane");
    EXPECT_EQ(info.GetVersion(), "Jan 19 2020");
    EXPECT_FALSE(info.HasIcon());
    EXPECT_FALSE(info.HasWebSite());
    EXPECT_FALSE(info.HasDevelopers());
}

TEST_F(EditorFrameTest, ExitClosesAnUnchangedShowWithoutAsking)
{
    wxWindow* window = frame;
    SendCommand(frame, wxID_EXIT);
    // wxWidgets puts off destroying a closed top-level window until the event loop runs, so the
    // test pumps until the window is off the list. The saved address is looked up there and not
    // dereferenced.
    EXPECT_TRUE(guitest::PumpUntil([&] { return !wxTopLevelWindows.Find(window); }));
    // The frame is destroyed by now; a null pointer keeps later code from using it.
    frame = nullptr;
}

TEST_F(EditorFrameTest, MergeDmxStartsCheckedAndToggles)
{
    wxMenuItem* merge = frame->GetMenuBar()->FindItem(ID_MergeDmx);
    // UpdateWindowUI sends the update events that set the check mark, so it has to run before each
    // look at IsChecked.
    frame->UpdateWindowUI();
    EXPECT_TRUE(merge->IsChecked());
    SendCommand(frame, ID_MergeDmx);
    frame->UpdateWindowUI();
    EXPECT_FALSE(merge->IsChecked());
}

// One row of the view mode table: the mode and option to apply and the pages to expect. lastMemory
// is separate from pages because the playback pages jump ahead: Slide with playback has 8 pages,
// but its last one is memory 15, not 7.
struct ViewModeCase {
    int id;
    bool playback;
    size_t pages;
    const char* first;
    const char* last;
    int lastMemory;  // 0-based memory of the last page
};

TEST_F(EditorFrameTest, ViewModesShowTheirPages)
{
    // Playback adds 4 pages to Pad (12 to 16) and 3 to Slide (5 to 8) and to PadSlide (9 to 12),
    // while Rail is expected to show its 12 contacts even with the option on. The last row passes
    // 9999 and expects the pages of Pad.
    const ViewModeCase cases[] = {
        {ID_ViewPad, false, 12, "Button 1", "Button 12", 11},
        {ID_ViewPad, true, 16, "Button 1", "Button Store", 15},
        {ID_ViewSlide, false, 5, "Fader 1", "Fader 5", 4},
        {ID_ViewSlide, true, 8, "Fader 1", "Button Store", 15},
        {ID_ViewPadSlide, false, 9, "Button 1", "Fader 3", 8},
        {ID_ViewPadSlide, true, 12, "Button 1", "Button Store", 15},
        {ID_ViewRail, true, 12, "Contact 1", "Contact 12", 11},
        {ID_ViewFerroMini, true, 30, "Button 1", "Fader 30", 29},
        {ID_ViewOrbis, false, 30, "Memory 1", "Memory 30", 29},
        {9999, false, 12, "Button 1", "Button 12", 11},
    };
    wxAuiNotebook& notebook = frame->Notebook();
    for (const ViewModeCase& c : cases) {
        guitest::EditShow(frame, [&](ShowData& show) { show.settings.playbackOption = c.playback ? 1 : 0; });
        frame->ApplyViewMode(c.id);
        SCOPED_TRACE(testing::Message() << "mode " << c.id << " playback " << c.playback);
        ASSERT_EQ(notebook.GetPageCount(), c.pages);
        EXPECT_EQ(notebook.GetPageText(0), c.first);
        EXPECT_EQ(notebook.GetPageText(c.pages - 1), c.last);
        EXPECT_EQ(notebook.GetPage(c.pages - 1), frame->CueList(c.lastMemory));
        EXPECT_EQ(notebook.GetSelection(), 0);
        EXPECT_EQ(frame->CurrentMemory(), 0);
    }
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.playbackOption = 2; });
    frame->ApplyViewMode(ID_ViewPad);
    EXPECT_EQ(notebook.GetPageCount(), 12u) << "only exactly 1 turns the playback pages on";

    // Looks at the place where buttons give way to faders. Ferro Mini goes on counting, so page 20
    // is Fader 21; PadSlide starts again, so page 6 is Fader 1, yet it is still memory 6.
    frame->ApplyViewMode(ID_ViewFerroMini);
    EXPECT_EQ(notebook.GetPageText(20), "Fader 21");
    EXPECT_EQ(notebook.GetPage(20), frame->CueList(20));
    frame->ApplyViewMode(ID_ViewPadSlide);
    EXPECT_EQ(notebook.GetPageText(6), "Fader 1");
    EXPECT_EQ(notebook.GetPage(6), frame->CueList(6));
}

TEST_F(EditorFrameTest, HiddenMemoriesKeepTheirSteps)
{
    auto levels = FilledLevels(1);
    // Memory 19 has no page in Pad mode, which shows memories 0 to 11. Its list must keep the row
    // until Ferro Mini gives it a page again.
    guitest::PutStep(frame, 19, 0, 0, 100, levels.data());
    frame->ApplyViewMode(ID_ViewPad);
    frame->ApplyViewMode(ID_ViewFerroMini);
    EXPECT_EQ(frame->Notebook().GetPageText(19), "Button 20");
    EXPECT_EQ(frame->CueList(19)->GetItemCount(), 1);
}

}  // namespace
