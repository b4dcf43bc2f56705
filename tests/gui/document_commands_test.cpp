/*
 * Drives the editor window through Save, Close, New, Open, Undo and Redo, and checks what becomes
 * of the show, its title and the file on disk. SaveClub leaves a two-step show and a copy of its
 * bytes, and ChangeShow then adds a third step, so many checks read the state from the rows of
 * list 0 (2 saved, 3 changed) and from comparing the file with that copy. Dialogs are answered by
 * expectations listed in the order in which the dialogs open. A test that closes the window must
 * leave frame null, which WindowGone does.
 */
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "show/device_image.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"
#include "tests/gui/save_changes_expectation.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

using guitest::ExpectFileDialog;
using guitest::ExpectMessageBox;
using guitest::ExpectSaveChanges;
using guitest::Pump;
using guitest::PumpUntil;
using guitest::ReadFileBytes;
using guitest::SendCommand;

const char kTitle[] = "Corvane Editor by Varden lighting";

class CancelFileDialog : public wxExpectModalBase<wxFileDialog> {
protected:
    int OnInvoked(wxFileDialog*) const override { return wxID_CANCEL; }
};
const std::vector<uint8_t> kLevels(kChannels, 60);

class DocumentCommandsTest : public guitest::FrameTest {
protected:
    // A show saved as club.cvn with steps 1 and 2 in memory 1.
    void SaveClub()
    {
        // Emptying the memory first lets the helper run again on a show that already has the third
        // step: the count goes back to 2.
        guitest::EditShow(frame, [](ShowData& show) { show.memories[0] = StepSlots(); });
        guitest::PutStep(frame, 0, 0, 1000, 2000, kLevels.data());
        guitest::PutStep(frame, 0, 1, 0, 3000, kLevels.data());
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(frame->SaveFile(path));
        saved = ReadFileBytes(path);
    }

    // A change as the user makes it, through the document.
    void ChangeShow() { frame->Doc().RecordStep(0, 2, 500, 500, kLevels.data()); }

    // The pointer is looked up in the list of top-level windows and not followed, so it may be
    // stale. Close() destroys a frame later, from the event loop, hence the pumping. On success
    // frame is cleared so that nothing uses the dead window.
    bool WindowGone(wxWindow* window)
    {
        const bool gone = PumpUntil([&] { return !wxTopLevelWindows.Find(window); }, 2000);
        if (gone)
            frame = nullptr;
        return gone;
    }

    // Declared before path, whose initialiser calls it: members are built in declaration order.
    guitest::TempFolder temp;
    const wxString path = temp.Path("club.cvn");
    std::vector<char> saved;
};

TEST_F(DocumentCommandsTest, TheTitleMarksAChangedShowUntilItIsSavedOrUndone)
{
    SaveClub();
    EXPECT_EQ(frame->GetTitle(), wxString(kTitle) + " - club");
    ChangeShow();
    EXPECT_EQ(frame->GetTitle(), wxString("*") + kTitle + " - club");
    SendCommand(frame, ID_Undo);
    EXPECT_EQ(frame->GetTitle(), wxString(kTitle) + " - club") << "back at the saved show";
    // Redo brings the change back, so the Save after it has something to write and must remove the
    // mark itself.
    SendCommand(frame, ID_Redo);
    SendCommand(frame, wxID_SAVE);
    EXPECT_EQ(frame->GetTitle(), wxString(kTitle) + " - club");

    guitest::PutStep(frame, 0, 0, 0, 0, nullptr);  // loaded: unmarked
    frame->Doc().ClearMask();                      // no change: the mask is clear
    frame->Doc().StorePreheat(kLevels.data());
    EXPECT_EQ(frame->GetTitle(), wxString("*") + kTitle + " - club");
}

// Cancel keeps the window and the file, Yes writes the three-step show and closes, No closes and
// leaves the two-step file.
TEST_F(DocumentCommandsTest, ClosingAChangedShowAsksAndEachAnswerEndsAsItShould)
{
    struct Case {
        int answer;
        bool closes;
        bool fileChanged;
    } const cases[] = {{wxID_CANCEL, false, false}, {wxID_YES, true, true},
                       {wxID_NO, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // After Cancel the same window serves the next round; after Yes WindowGone has cleared
        // frame, so the No round needs a new one.
        if (!frame)
            FrameTest::SetUp();
        // Also writes the file anew, otherwise the No round would start from the three-step file
        // that Yes left.
        SaveClub();
        ChangeShow();
        wxWindow* window = frame;
        wxTEST_DIALOG(frame->Close(), ExpectSaveChanges(frame, "club", "before closing?", c.answer));
        EXPECT_EQ(WindowGone(window), c.closes);
        EXPECT_EQ(ReadFileBytes(path) != saved, c.fileChanged);
        if (!c.closes) {
            EXPECT_TRUE(frame->Doc().IsModified());
            EXPECT_EQ(frame->CueList(0)->GetItemCount(), 3);
        }
    }
}

TEST_F(DocumentCommandsTest, AFailedSaveKeepsTheWindowOpen)
{
    ChangeShow();
    // Save of an untitled show asks for a name; Cancel there stops the close.
    wxTEST_DIALOG(frame->Close(), ExpectSaveChanges(frame, "Untitled", "before closing?", wxID_YES),
                  CancelFileDialog());
    // Waits out the full limit, since the window stays; frame is then still set for the next
    // check.
    EXPECT_FALSE(WindowGone(frame));
    EXPECT_TRUE(frame->Doc().IsModified());
}

TEST_F(DocumentCommandsTest, ClosingAnUnchangedShowDoesNotAsk)
{
    SaveClub();
    wxWindow* window = frame;
    frame->Close();  // any question would fail the test
    EXPECT_TRUE(WindowGone(window));
}

TEST_F(DocumentCommandsTest, NewAndOpenAskFirst)
{
    SaveClub();
    ChangeShow();
    wxTEST_DIALOG(SendCommand(frame, wxID_NEW),
                  ExpectSaveChanges(frame, "club", "before starting a new show?", wxID_CANCEL));
    EXPECT_EQ(frame->CueList(0)->GetItemCount(), 3) << "Cancel leaves the show";

    // Don't Save, then Cancel in the file dialog: the show stays as it is.
    wxTEST_DIALOG(SendCommand(frame, wxID_OPEN),
                  ExpectSaveChanges(frame, "club", "before opening another show?", wxID_NO),
                  CancelFileDialog());
    EXPECT_EQ(frame->CueList(0)->GetItemCount(), 3);
    EXPECT_TRUE(frame->Doc().IsModified());

    // Now the file is really read: the unsaved third step goes, which leaves 2 rows, and the undo
    // history goes with it.
    wxTEST_DIALOG(SendCommand(frame, wxID_OPEN),
                  ExpectSaveChanges(frame, "club", "before opening another show?", wxID_NO),
                  ExpectFileDialog(path));
    EXPECT_EQ(frame->CueList(0)->GetItemCount(), 2) << "the saved show is open again";
    EXPECT_FALSE(frame->Doc().CanUndo());

    ChangeShow();
    wxTEST_DIALOG(SendCommand(frame, wxID_NEW),
                  ExpectSaveChanges(frame, "club", "before starting a new show?", wxID_NO));
    EXPECT_EQ(frame->CueList(0)->GetItemCount(), 0);
    EXPECT_EQ(frame->GetTitle(), kTitle);
    // Changes were discarded but not saved, so the bytes are still those SaveClub wrote.
    EXPECT_EQ(ReadFileBytes(path), saved);
}

TEST_F(DocumentCommandsTest, UndoBringsADeletedStepBackOnTheListAndInTheFile)
{
    SaveClub();
    dxCueList* list = frame->CueList(0);
    // Slots count from 0, so this selects step 2, the one named in the question below. Pump lets
    // the selection load its levels into the editor now; later they would overwrite the 3 set
    // next.
    list->SelectStep(1);
    Pump();
    frame->Editor()->SetLevel(7, 3);  // the scratch pad: Undo leaves it alone
    wxTEST_DIALOG(SendCommand(frame, ID_DeleteStep),
                  ExpectMessageBox("Delete Cue 2", "Delete Cue ?", wxYES_NO, wxID_YES));
    ASSERT_EQ(list->GetItemCount(), 1);

    // Orbis gives 30 pages, and page 4 shows memory 5, so Undo has to turn back to page 0 to show
    // its result.
    frame->ApplyViewMode(ID_ViewOrbis);
    frame->Notebook().SetSelection(4);
    Pump();
    SendCommand(frame, ID_Undo);
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(frame->Notebook().GetSelection(), 0) << "the page of the memory changed";
    EXPECT_EQ(frame->CurrentMemory(), 0);
    EXPECT_EQ(frame->CurrentStep(), 1);
    EXPECT_EQ(list->SelectedStep(), 1);
    EXPECT_EQ(frame->Editor()->Levels()[7], 3) << "no levels loaded";
    SendCommand(frame, wxID_SAVE);
    // Equal bytes mean that the times and levels of the step came back too, not just its row.
    EXPECT_EQ(ReadFileBytes(path), saved);

    SendCommand(frame, ID_Redo);
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->SelectedStep(), -1) << "the step no longer exists";
    EXPECT_EQ(frame->CurrentStep(), -1);
}

TEST_F(DocumentCommandsTest, UndoAndRedoItemsNameTheOperationAndGreyWhenThereIsNone)
{
    wxMenuBar* bar = frame->GetMenuBar();
    wxMenuItem* undo = bar->FindItem(ID_Undo);
    wxMenuItem* redo = bar->FindItem(ID_Redo);
    ASSERT_TRUE(undo && redo);

    // Runs the update handlers at once; the item states would otherwise change at a later idle
    // moment.
    frame->UpdateWindowUI();
    EXPECT_FALSE(undo->IsEnabled());
    EXPECT_FALSE(redo->IsEnabled());
    SendCommand(frame, ID_Undo);  // as a key would while the item is grey: nothing happens

    frame->Doc().ClearPreheat();  // nothing to clear: nothing to undo
    frame->Doc().StoreMask(std::vector<uint8_t>(kChannels, 255).data());
    frame->UpdateWindowUI();
    EXPECT_TRUE(undo->IsEnabled());
    EXPECT_EQ(undo->GetItemLabel(), "&Undo Mask Store");
    EXPECT_FALSE(redo->IsEnabled());

    SendCommand(frame, ID_Undo);
    frame->UpdateWindowUI();
    // One Undo empties the history, which shows that the ClearPreheat above left no entry of its
    // own.
    EXPECT_FALSE(undo->IsEnabled());
    EXPECT_TRUE(redo->IsEnabled());
    EXPECT_EQ(redo->GetItemLabel(), "Re&do Mask Store");
    EXPECT_EQ(frame->Doc().Show().settings.maskPresent, 0);
}

// Simulated keys go to the window that has the keyboard focus, so the shortcuts need the focused
// fixture.
class DocumentKeysTest : public guitest::FocusedFrameTest {};

TEST_F(DocumentKeysTest, CtrlZUndoesAndCtrlYRedoes)
{
    frame->Doc().AddStep(0, 0, 0, 1000, kLevels.data());
    wxUIActionSimulator keys;
    // Key strokes come back through the window system some time later, so the row count is polled,
    // and the next key waits for the result of the one before.
    keys.Char('z', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return frame->CueList(0)->GetItemCount() == 0; }, 3000));
    keys.Char('y', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return frame->CueList(0)->GetItemCount() == 1; }, 3000));
    keys.Char('z', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return frame->CueList(0)->GetItemCount() == 0; }, 3000));
    // A second shortcut for Redo; the Undo before it gives it something to bring back.
    keys.Char('z', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(PumpUntil([&] { return frame->CueList(0)->GetItemCount() == 1; }, 3000));
}

}  // namespace
