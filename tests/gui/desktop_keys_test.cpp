/*
 * Drives the editor by simulated key presses, so that shortcuts are tested along the way a user's
 * typing takes, through the focused window. Press sends a key and pumps once; as the effect may
 * come later, tests wait for it with PumpUntil and a time limit. List tests first select the page,
 * then the row, then set the focus, because the keys go to whatever has it. Further tests open a
 * file named at the start, and follow Tab through the store step dialog on its own.
 */
#include <vector>

#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/uiaction.h>

#include "app/editor_app.h"
#include "app/editor_frame.h"
#include "dialogs/store_cue_dlg.h"
#include "show/device_image.h"
#include "tests/gui/dialog_answer.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"
#include "tests/gui/store_cue_expectation.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

using guitest::ExpectFileDialog;
using guitest::PumpUntil;
using guitest::ReadFileBytes;

const char kBaseTitle[] = "Corvane Editor by Varden lighting";

class DesktopKeysTest : public guitest::FocusedFrameTest {
protected:
    // Memory and slot both count from 0. Every step stored here is alike, so tests that must tell
    // steps apart call PutStep with levels of their own.
    void StoreStep(int memory, int slot)
    {
        std::vector<uint8_t> levels(kChannels, 40);
        guitest::PutStep(frame, memory, slot, 1000, 3000, levels.data());
    }

    void Press(int key, int modifiers)
    {
        keys.Char(key, modifiers);
        guitest::Pump();
    }

    guitest::TempFolder temp;
    wxUIActionSimulator keys;
};

TEST_F(DesktopKeysTest, CtrlSSavesToTheOpenFileWithoutAsking)
{
    const wxString path = temp.Path("club.cvn");
    StoreStep(0, 0);
    ASSERT_TRUE(frame->SaveFile(path));
    // The second step, stored after this reading, makes the next save differ from it; without a
    // change the wait below could not see the file being written.
    const std::vector<char> before = ReadFileBytes(path);

    StoreStep(0, 1);
    Press('s', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return ReadFileBytes(path) != before; }, 3000))
        << "Ctrl+S did not write the file";
    // Any difference ends the wait, so the size is checked on its own to show that a whole image
    // was written.
    EXPECT_EQ(ReadFileBytes(path).size(), static_cast<size_t>(kImageSize));
}

TEST_F(DesktopKeysTest, CtrlSWithoutAFileAsksForOne)
{
    const wxString path = temp.Path("first.cvn");
    wxString message;
    // The wait belongs inside the block: the expectation answers dialogs only while this code
    // runs, and the key may open its dialog after Press has returned.
    wxTEST_DIALOG(
        {
            Press('s', wxMOD_CONTROL);
            EXPECT_TRUE(PumpUntil([&] { return wxFileName::FileExists(path); }, 3000));
        },
        ExpectFileDialog(path, nullptr, &message));
    EXPECT_EQ(message, "Save file");
    // The file chosen becomes the open file, which a later Ctrl+S would write without asking.
    EXPECT_EQ(frame->FilePath(), path);
}

TEST_F(DesktopKeysTest, CtrlShiftSSavesUnderANewName)
{
    const wxString first = temp.Path("first.cvn");
    const wxString second = temp.Path("second.cvn");
    // Gives the show a current file, which the dialog then has to propose.
    ASSERT_TRUE(frame->SaveFile(first));
    wxString proposed, message;
    wxTEST_DIALOG(
        {
            Press('s', wxMOD_CONTROL | wxMOD_SHIFT);
            EXPECT_TRUE(PumpUntil([&] { return wxFileName::FileExists(second); }, 3000));
        },
        ExpectFileDialog(second, &proposed, &message));
    EXPECT_EQ(message, "Save file");
    EXPECT_EQ(proposed, first) << "Save As proposes the current file";
    EXPECT_EQ(frame->GetTitle(), wxString(kBaseTitle) + " - second");
}

TEST_F(DesktopKeysTest, CtrlCAndCtrlVInTheCueListCopyAStepToAnotherMemory)
{
    StoreStep(0, 0);
    std::vector<uint8_t> levels(kChannels, 90);
    guitest::PutStep(frame, 0, 1, 2000, 4000, levels.data());
    dxCueList* list = frame->CueList(0);
    // The page is looked up from the list, so the test does not rely on pages and memories being
    // in the same order.
    frame->Notebook().SetSelection(frame->Notebook().GetPageIndex(list));
    guitest::Pump();
    // Finds the row by its item data, the zero-based slot, searching from the start. The wxUIntPtr
    // type picks that overload of FindItem.
    list->SetItemState(list->FindItem(-1, wxUIntPtr{1}), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetFocus();
    guitest::Pump();
    Press('c', wxMOD_CONTROL);

    dxCueList* other = frame->CueList(1);
    frame->Notebook().SetSelection(frame->Notebook().GetPageIndex(other));
    other->SetFocus();
    guitest::Pump();
    Press('v', wxMOD_CONTROL);
    // GetLevels gives null for an empty slot. This has to be an ASSERT, as the next check reads
    // through the pointer.
    ASSERT_TRUE(PumpUntil([&] { return frame->Doc().Memory(1).GetLevels(0) != nullptr; }, 3000))
        << "Ctrl+V pasted nothing";
    EXPECT_EQ(frame->Doc().Memory(1).GetLevels(0)[0], 90) << "Ctrl+C copied the selected step";
    // Step 1 has levels of 40 and a fade of 1000, step 2 has 90 and 2000, so these values tell
    // which one was copied. It lands in slot 0, not in the slot it came from.
    EXPECT_EQ(frame->Doc().Memory(1).GetFadeTime(0), 2000);

    // Ctrl+Shift+V: the levels into the editor, the show as it is.
    const uint64_t revision = frame->Doc().Revision();
    // With the editor cleared first, a 90 at index 511 can only come from the paste.
    frame->Editor()->ClearLevels();
    Press('v', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(PumpUntil([&] { return frame->Editor()->Levels()[511] == 90; }, 3000))
        << "Ctrl+Shift+V put no levels into the editor";
    EXPECT_EQ(frame->Doc().Revision(), revision);
}

TEST_F(DesktopKeysTest, InsertAltArrowsAndCtrlTWorkAsTypedInACueList)
{
    for (int slot = 0; slot < 3; ++slot) {
        std::vector<uint8_t> levels(kChannels, static_cast<uint8_t>(slot + 1));
        guitest::PutStep(frame, 0, slot, 1000, 3000, levels.data());
    }
    // The first level names a step wherever it moves: slots 0, 1 and 2 start with tags 1, 2 and 3.
    // An empty slot gives -1, which no step can have.
    const auto tag = [&](int slot) {
        const uint8_t* levels = frame->Doc().Memory(0).GetLevels(slot);
        return levels ? levels[0] : -1;
    };
    dxCueList* list = frame->CueList(0);
    frame->Notebook().SetSelection(frame->Notebook().GetPageIndex(list));
    guitest::Pump();
    list->SetItemState(list->FindItem(-1, wxUIntPtr{1}), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetFocus();
    guitest::Pump();

    // Alt+Down: step 2 passes over step 3, and its row goes with it.
    Press(WXK_DOWN, wxMOD_ALT);
    // The tags go from 1, 2, 3 to 1, 3, 2, and Alt+Up brings them back. The selection follows the
    // moved step, so the second key acts on the same one.
    ASSERT_TRUE(PumpUntil([&] { return tag(2) == 2; }, 3000)) << "Alt+Down moved nothing";
    EXPECT_EQ(tag(1), 3);
    EXPECT_EQ(list->SelectedStep(), 2);
    Press(WXK_UP, wxMOD_ALT);
    ASSERT_TRUE(PumpUntil([&] { return tag(1) == 2; }, 3000)) << "Alt+Up moved nothing";
    EXPECT_EQ(list->SelectedStep(), 1);

    // Insert: the store step dialog for a step before the selected one.
    frame->Editor()->ClearLevels();
    // Filled in by the expectation when the dialog opens, so its proposed number can be checked
    // after it has closed.
    guitest::StoreDialogView seen;
    wxTEST_DIALOG(
        {
            Press(WXK_INSERT, wxMOD_NONE);
            EXPECT_TRUE(PumpUntil([&] { return tag(3) == 3; }, 3000)) << "Insert inserted nothing";
        },
        wxExpectModal<dxStoreCueDlg>(&seen));
    // Slot 1 is selected, which the dialog calls 2. The new step takes the cleared editor's
    // levels, so the tags become 1, 0, 2, 3.
    EXPECT_EQ(seen.number, 2);
    EXPECT_EQ(tag(1), 0);
    EXPECT_EQ(tag(2), 2);

    // Ctrl+T: Set Times on the selected step.
    wxTEST_DIALOG(
        {
            Press('t', wxMOD_CONTROL);
            EXPECT_TRUE(PumpUntil(
                [&] { return frame->Doc().Memory(0).GetFadeTime(1) == 4000; }, 3000))
                << "Ctrl+T set no times";
        },
        wxExpectModal<dxSetTimesDlg>([](dxSetTimesDlg& dialog) {
            dialog.ChooseHow(true, dxSetTimesDlg::SetItem);
            // A bare "4" is read as seconds, hence the 4000 ms awaited above.
            dynamic_cast<wxComboBox*>(dialog.FindWindow(dxSetTimesDlg::kFadeTimeId))
                ->SetValue("4");
        }));
    EXPECT_EQ(frame->Doc().Memory(0).GetFadeTime(0), 1000) << "only the selected step";
}

TEST_F(DesktopKeysTest, CtrlOOpensAShow)
{
    const wxString path = temp.Path("venue.cvn");
    StoreStep(6, 0);
    ASSERT_TRUE(frame->SaveFile(path));
    // Empties the show, so that the row found after loading must come from the file.
    guitest::SendCommand(frame, wxID_NEW);
    ASSERT_EQ(frame->CueList(6)->GetItemCount(), 0);

    wxString message;
    wxTEST_DIALOG(
        {
            Press('o', wxMOD_CONTROL);
            EXPECT_TRUE(PumpUntil([&] { return frame->FilePath() == path; }, 3000));
        },
        ExpectFileDialog(path, nullptr, &message));
    EXPECT_EQ(message, "Load file");
    EXPECT_EQ(frame->GetTitle(), wxString(kBaseTitle) + " - venue");
    EXPECT_EQ(frame->CueList(6)->GetItemCount(), 1);
}

// A file named on the command line is opened as File > Open opens one, once the window is up.
class StartFileTest : public guitest::FrameTest {
protected:
    guitest::TempFolder temp;
};

TEST_F(StartFileTest, NamedShowOpensAfterTheWindowIsShown)
{
    // The name holds a space and a two-byte UTF-8 letter; both must come through the conversion
    // from the command line's bytes to the path and the title.
    const wxString path = temp.Path(wxString::FromUTF8("club n\xC3\xBCit.cvn"));
    std::vector<uint8_t> levels(kChannels, 9);
    guitest::PutStep(frame, 4, 0, 1000, 2000, levels.data());
    ASSERT_TRUE(frame->SaveFile(path));
    guitest::SendCommand(frame, wxID_NEW);
    ASSERT_EQ(frame->GetTitle(), kBaseTitle);

    // The file need not be open when this returns, so the title is awaited.
    dxEditorApp::StartWhenShown(frame, path.utf8_string());
    const wxString title = wxString(kBaseTitle) + " - club n" + wxString::FromUTF8("\xC3\xBCit");
    EXPECT_TRUE(PumpUntil([&] { return frame->GetTitle() == title; }))
        << "title: " << frame->GetTitle();
    EXPECT_EQ(frame->FilePath(), path);
    EXPECT_EQ(frame->CueList(4)->GetItemCount(), 1);
}

// A file that is no show, or none at all, is reported as File > Open reports it.
TEST_F(StartFileTest, ShortFileAndMissingFileAreReported)
{
    const wxString shortFile = temp.Path("short.cvn");
    {
        // One byte short of an image, 65 535 instead of 65 536: the nearest size below a valid
        // one.
        std::vector<char> bytes(kImageSize - 1, 0);
        FILE* out = fopen(shortFile.utf8_str(), "wb");
        ASSERT_NE(out, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), out);
        // Closing writes out the buffered bytes; before that the file could look shorter than the
        // message expects.
        fclose(out);
    }
    const wxString missing = temp.Path("gone.cvn");
    const struct {
        wxString path;
        wxString message;
    } cases[] = {
        {shortFile, "\"" + shortFile +
                        "\" is not a show file: it is 65 535 bytes long, a show file is 65 536."},
        {missing, "Cannot read the file \"" + missing + "\": No such file or directory."},
    };
    // Both cases use the same frame, so the second also shows that the first failure left it
    // usable.
    for (const auto& c : cases) {
        // A refused file changes neither title nor path, so there is nothing to wait for; a fixed
        // number of pumps gives the message time to appear.
        wxTEST_DIALOG(
            {
                dxEditorApp::StartWhenShown(frame, c.path.utf8_string());
                for (int i = 0; i < 5; ++i)
                    guitest::Pump();
            },
            guitest::ExpectMessageBox(c.message, "Open Error", wxOK | wxCENTRE, wxID_OK));
        EXPECT_EQ(frame->GetTitle(), kBaseTitle);
        EXPECT_TRUE(frame->FilePath().empty());
    }
}

// Tab from the crossfade time reaches the duration time, so "Tab, type" changes the duration.
TEST(StoreCueDlgKeys, TabGoesFromTheCrossfadeStraightToTheDuration)
{
    // Shown without a modal loop, so the test keeps control and can send keys; it must destroy the
    // dialog itself.
    auto* dialog = new dxStoreCueDlg(3, 1000, 5000);
    dialog->Show();
    auto* crossfade = dynamic_cast<wxComboBox*>(dialog->FindWindow(dxStoreCueDlg::kCrossfadeId));
    auto* duration = dynamic_cast<wxComboBox*>(dialog->FindWindow(dxStoreCueDlg::kDurationId));
    ASSERT_TRUE(crossfade && duration);
    dialog->Raise();
    crossfade->SetFocus();
    // Focus may arrive late, and a Tab sent before that would start from another control.
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == crossfade; }));

    wxUIActionSimulator keys;
    keys.Char(WXK_TAB);
    guitest::Pump();
    keys.Char('7');
    // The text must be exactly "7": typing after Tab replaces the old duration and does not add to
    // it.
    EXPECT_TRUE(PumpUntil([&] { return duration->GetValue() == "7"; }, 2000))
        << "after Tab and 7 the duration reads \"" << duration->GetValue()
        << "\", the crossfade \"" << crossfade->GetValue() << "\"";
    // 1000 ms as the dialog writes it, still untouched: the 7 did not land here.
    EXPECT_EQ(crossfade->GetValue(), "1.0s");
    dialog->Destroy();
    guitest::Pump();
}

}  // namespace
