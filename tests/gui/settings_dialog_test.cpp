/*
 * Opens the Settings dialog through the main window's own command and checks what its controls
 * show and what reaches the document. Most tests plant bytes in the show with EditShow, work in
 * the dialog through a callback that runs while it is modal, and compare the document's settings
 * once the command has returned. The groups, switch mode and delay dialogs are opened from inside
 * that callback, so their expectations follow the one for Settings. Later tests also follow the
 * notebook, whose pages depend on the playback option, through OK, Undo and Redo.
 */
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "tests/gui/dialog_answer.h"
#include "tests/gui/gui_test.h"
#include "tests/support/show_builders.h"
#include "widgets/cue_list.h"

namespace {

using guitest::Click;
using guitest::SendCommand;
using Dlg = dxCorvaneSettingsDlg;
using Act = std::function<void(Dlg&)>;

// The cast is unchecked and callers use the result at once, so id has to belong to a wxChoice that
// exists in the dialog; FindWindow gives null for an id it can't find.
wxChoice* Choice(wxWindow& dialog, int id)
{
    return static_cast<wxChoice*>(dialog.FindWindow(id));
}

wxCheckBox* CheckBox(wxWindow& dialog, int id)
{
    return static_cast<wxCheckBox*>(dialog.FindWindow(id));
}

// The off, up, down and store key choices, which share one id, in this order.
std::vector<wxChoice*> KeyChoices(wxWindow& window, std::vector<wxChoice*> found = {})
{
    // FindWindow would return just one of the windows sharing the id, so the whole tree is walked,
    // each child before its own children.
    for (wxWindow* child : window.GetChildren()) {
        if (child->GetId() == Dlg::ID_Key)
            found.push_back(static_cast<wxChoice*>(child));
        // The recursive call gets a copy of what was found so far and returns it extended, so
        // assigning the result back keeps the earlier entries and their order.
        found = KeyChoices(*child, found);
    }
    return found;
}

class SettingsDialogTest : public guitest::FrameTest {
protected:
    // Runs the Settings command; act works in the dialog, which is then answered.
    void OpenSettings(const Act& act, int answer = wxID_OK)
    {
        // The command blocks until the dialog is answered, so act runs inside this call and the
        // document may be checked right after it. wxTEST_DIALOG also fails the test when the
        // expected dialog does not appear or one that is not listed does.
        wxTEST_DIALOG(SendCommand(frame, ID_DeviceSettings), wxExpectModal<Dlg>(act, answer));
    }
};

TEST_F(SettingsDialogTest, MasterEnableAndDelayFollowTheOperatingMode)
{
    OpenSettings(
        [](Dlg& dialog) {
            for (int mode = 0; mode < 10; ++mode) {
                SCOPED_TRACE(mode);
                Choice(dialog, Dlg::ID_OperatingMode)->SetSelection(mode);
                // SetSelection sends no event and the loop leaves no idle time, so the update
                // handlers are run by hand; without this the controls could still show the state
                // of the previous mode.
                dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
                // Mode 1 enables the master key choice alone, modes 8 and 9 the delay button
                // alone, and the other seven leave both disabled.
                EXPECT_EQ(dialog.FindWindow(Dlg::ID_MasterEnable)->IsEnabled(), mode == 1);
                EXPECT_EQ(dialog.FindWindow(Dlg::ID_Delay)->IsEnabled(), mode == 8 || mode == 9);
            }
        },
        wxID_CANCEL);
}

TEST_F(SettingsDialogTest, GroupsButtonFollowsTheOperationMode)
{
    // The last case goes back from 4 to 1, which catches a label or enabled state left over from
    // the modes before it.
    const struct {
        int mode;
        const char* label;
        bool enabled;
    } cases[] = {
        {0, "---", false}, {1, "---", false}, {2, "---", false},
        {3, "Groups", true}, {4, "Mode", true}, {1, "---", false},
    };
    OpenSettings(
        [&cases](Dlg& dialog) {
            wxWindow* button = dialog.FindWindow(Dlg::ID_GroupsOrMode);
            for (const auto& c : cases) {
                SCOPED_TRACE(c.mode);
                Choice(dialog, Dlg::ID_OperationMode)->SetSelection(c.mode);
                dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
                EXPECT_EQ(button->GetLabel(), c.label);
                EXPECT_EQ(button->IsEnabled(), c.enabled);
            }
        },
        wxID_CANCEL);
}

TEST_F(SettingsDialogTest, MasterEnableKeyIsKeptOnlyForMaster)
{
    // A key survives OK in operating mode 1 alone: key 7 is stored as 7 there but as 0 in mode 0,
    // and key 3 in mode 9 also becomes 0. The last case picks item 0, the "-" entry, which is
    // stored as 0 even in mode 1.
    const struct {
        int operatingMode;
        int masterKey;
        uint8_t stored;
    } cases[] = {{1, 7, 7}, {0, 7, 0}, {9, 3, 0}, {1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operatingMode);
        // Planted anew in each round, because the OK of the round before has overwritten both
        // values.
        guitest::EditShow(frame, [&](ShowData& show) { show.settings.operatingMode = 1; });
        guitest::EditShow(frame, [&](ShowData& show) { show.settings.masterEnableKey = 5; });
        OpenSettings([&c](Dlg& dialog) {
            EXPECT_EQ(Choice(dialog, Dlg::ID_MasterEnable)->GetSelection(), 5);
            Choice(dialog, Dlg::ID_OperatingMode)->SetSelection(c.operatingMode);
            Choice(dialog, Dlg::ID_MasterEnable)->SetSelection(c.masterKey);
        });
        EXPECT_EQ(frame->Doc().Show().settings.operatingMode, c.operatingMode);
        EXPECT_EQ(frame->Doc().Show().settings.masterEnableKey, c.stored);
    }
}

TEST_F(SettingsDialogTest, OkWithoutChangesStoresTheNormalisedCopiesOnly)
{
    DeviceSettings settings = frame->Doc().Show().settings;
    // Mode 1 is needed for the master key 12 below to survive OK; in another mode it would come
    // back as 0.
    settings.operatingMode = 1;
    settings.masterEnableKey = 12;
    settings.mergeMode = 3;
    settings.startupMemory = 12;
    settings.storeDisable = 1;
    settings.flashButtonsEnabled = 0;
    settings.spareOption = 9;
    settings.maskPresent = 1;
    settings.mask16Present = 1;
    settings.downKey = 4;
    // An entry of -1 stands for its own index, so OK writes 0, 5 and 31 here. Entry 31 lies beyond
    // the 20 buttons of the groups dialog, which shows that the whole table is normalised.
    settings.groups[0] = -1;
    settings.groups[5] = -1;
    settings.groups[31] = -1;
    settings.groups[7] = 25;
    // Delays outside 0 to 100 become 5 on OK: 101, -1 and 1000 are replaced, while the limits 100
    // and 0 stay.
    settings.switchDelays[0] = 101;
    settings.switchDelays[1] = -1;
    settings.switchDelays[2] = 100;
    settings.switchDelays[3] = 0;
    settings.switchDelays[31] = 1000;
    // With every bit set, the word must come back whole, since the switch mode dialog is not
    // opened; accepting that dialog would drop the bits above button 20.
    settings.switchModes = 0xFFFFFFFFu;

    DeviceSettings expected = settings;
    expected.groups[0] = 0;
    expected.groups[5] = 5;
    expected.groups[31] = 31;
    expected.switchDelays[0] = 5;
    expected.switchDelays[1] = 5;
    expected.switchDelays[31] = 5;

    guitest::EditShow(frame, [&](ShowData& show) { show.settings = settings; });
    OpenSettings([](Dlg&) {});
    settings = frame->Doc().Show().settings;
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(settings.groups[7], 25) << "only -1 means the entry's own group";
    EXPECT_EQ(settings.switchDelays[3], 0);
}

TEST_F(SettingsDialogTest, GroupsEditedThenSettingsAnswered)
{
    // Only the answer to Settings varies; the groups dialog is accepted in both rounds. Its result
    // must therefore wait in the Settings dialog until that one is accepted too.
    for (int answer : {wxID_CANCEL, wxID_OK}) {
        SCOPED_TRACE(answer);
        guitest::EditShow(frame, [&](ShowData& show) { show.settings.operationMode = 3; });
        guitest::EditShow(frame, [&](ShowData& show) { show.settings.groups[0] = 0; });
        guitest::EditShow(frame, [&](ShowData& show) { show.settings.groups[19] = -1; });
        guitest::EditShow(frame, [&](ShowData& show) { show.settings.groups[20] = 7; });
        auto openGroups = [](Dlg& dialog) {
            dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
            // Opens the groups dialog modally from within the callback of Settings, so the click
            // returns only after the inner dialog has been answered.
            Click(&dialog, Dlg::ID_GroupsOrMode);
        };
        auto regroup = [](dxGroupsEditDlg& groups) {
            // Button n has the id ID_FirstButton + n - 1, and selections count from 0 as well, so
            // selection 19 of the last box is the item "20".
            auto* button1 = static_cast<wxRadioBox*>(groups.FindWindow(dxGroupsEditDlg::ID_FirstButton));
            EXPECT_EQ(button1->GetCount(), 20u);
            EXPECT_EQ(button1->GetString(19), "20");
            EXPECT_EQ(button1->GetLabel(), "Button 1");
            EXPECT_NE(groups.FindWindow(dxGroupsEditDlg::ID_FirstButton + 19), nullptr);
            EXPECT_EQ(groups.FindWindow(dxGroupsEditDlg::ID_FirstButton + 20), nullptr);
            auto* button20 =
                static_cast<wxRadioBox*>(groups.FindWindow(dxGroupsEditDlg::ID_FirstButton + 19));
            EXPECT_EQ(button20->GetSelection(), 19) << "-1 arrives as the button's own group";
            button1->SetSelection(4);
        };
        // Expectations are met in the order the dialogs appear: Settings first, then the groups
        // dialog that its callback opens.
        wxTEST_DIALOG(SendCommand(frame, ID_DeviceSettings),
                      wxExpectModal<Dlg>(openGroups, answer),
                      wxExpectModal<dxGroupsEditDlg>(regroup));
        const bool ok = answer == wxID_OK;
        // Selection 4 is stored as 4 after OK. After Cancel the planted 0 and -1 are both still
        // there, so not even the normalised -1 has leaked into the document.
        EXPECT_EQ(frame->Doc().Show().settings.groups[0], ok ? 4 : 0);
        EXPECT_EQ(frame->Doc().Show().settings.groups[19], ok ? 19 : -1);
        EXPECT_EQ(frame->Doc().Show().settings.groups[20], 7) << "the groups dialog offers 20 buttons";
    }
}

TEST_F(SettingsDialogTest, GroupIndexOutsideTheGroupsShowsTheOwnGroup)
{
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.operationMode = 3; });
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.groups[3] = 25; });
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.groups[4] = -7; });
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.groups[6] = 19; });
    auto openGroups = [](Dlg& dialog) { Click(&dialog, Dlg::ID_GroupsOrMode); };
    auto check = [](dxGroupsEditDlg& groups) {
        // Takes the number on the button's label, counted from 1, while ids and the groups table
        // count from 0: button 5 stands for groups[4], planted as -7 and shown as 4.
        auto selection = [&groups](int button) {
            return static_cast<wxRadioBox*>(
                       groups.FindWindow(dxGroupsEditDlg::ID_FirstButton + button - 1))
                ->GetSelection();
        };
        EXPECT_EQ(selection(4), 3);
        EXPECT_EQ(selection(5), 4);
        EXPECT_EQ(selection(7), 19);
    };
    wxTEST_DIALOG(SendCommand(frame, ID_DeviceSettings), wxExpectModal<Dlg>(openGroups),
                  wxExpectModal<dxGroupsEditDlg>(check));
    // Accepting the groups dialog stores what it showed, so 25 becomes 3 here, whereas OK in
    // Settings alone leaves a 25 as it is. The planted 19 is the highest group offered and stays.
    EXPECT_EQ(frame->Doc().Show().settings.groups[3], 3);
    EXPECT_EQ(frame->Doc().Show().settings.groups[4], 4);
    EXPECT_EQ(frame->Doc().Show().settings.groups[6], 19);
}

TEST_F(SettingsDialogTest, SwitchModeWordKeepsOnlyTheShownButtons)
{
    // Bit n - 1 belongs to button n and a set bit means Flash. 0x5 sets buttons 1 and 3; bits 20
    // and 31 lie past the twentieth button and have no box.
    const uint32_t stored = 0x5u | 1u << 20 | 1u << 31;
    const struct {
        int answer;
        // OK rebuilds the word from the 20 boxes: buttons 1 and 3 stay set, button 20 adds bit 19,
        // and bits 20 and 31 are gone. Cancel in the inner dialog keeps the stored word with its
        // high bits, although Settings itself is accepted.
        uint32_t expected;
    } cases[] = {{wxID_OK, 0x5u | 1u << 19}, {wxID_CANCEL, stored}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        guitest::EditShow(frame, [&](ShowData& show) { show.settings.operationMode = 4; });
        guitest::EditShow(frame, [&](ShowData& show) { show.settings.switchModes = stored; });
        auto openModes = [](Dlg& dialog) { Click(&dialog, Dlg::ID_GroupsOrMode); };
        auto check = [](dxSwitchModeDlg& modes) {
            auto box = [&modes](int button) {
                return static_cast<wxRadioBox*>(
                    modes.FindWindow(dxSwitchModeDlg::ID_FirstButton + button - 1));
            };
            const int shown[] = {1, 0, 1, 0};
            for (int b = 1; b <= 4; ++b)
                EXPECT_EQ(box(b)->GetSelection(), shown[b - 1]) << "button " << b;
            EXPECT_EQ(box(1)->GetString(0), "Toggle");
            EXPECT_EQ(box(1)->GetString(1), "Flash");
            EXPECT_EQ(box(20)->GetLabel(), "Button 20");
            EXPECT_EQ(modes.FindWindow(dxSwitchModeDlg::ID_FirstButton + 20), nullptr);
            box(20)->SetSelection(1);
        };
        wxTEST_DIALOG(SendCommand(frame, ID_DeviceSettings), wxExpectModal<Dlg>(openModes),
                      wxExpectModal<dxSwitchModeDlg>(check, c.answer));
        EXPECT_EQ(frame->Doc().Show().settings.switchModes, c.expected);
    }
}

TEST_F(SettingsDialogTest, DelaysAreEditedForTwelveSwitchesInUpDownModes)
{
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.operatingMode = 8; });
    // Zero is below the lowest delay the field allows, so it shows as 1, and accepting the delays
    // dialog stores that 1. OK in Settings alone would have kept the 0.
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.switchDelays[2] = 0; });
    auto openDelays = [](Dlg& dialog) { Click(&dialog, Dlg::ID_Delay); };
    auto edit = [](dxSwitchTimeDlg& delays) {
        auto spin = [&delays](int sw) {
            return static_cast<wxSpinCtrl*>(delays.FindWindow(dxSwitchTimeDlg::ID_FirstSwitch + sw - 1));
        };
        EXPECT_EQ(spin(1)->GetValue(), 5);
        EXPECT_EQ(spin(3)->GetValue(), 1) << "a stored 0 shows the lowest delay";
        EXPECT_EQ(spin(12)->GetMax(), 100);
        EXPECT_EQ(spin(12)->GetMin(), 1);
        EXPECT_EQ(delays.FindWindow(dxSwitchTimeDlg::ID_FirstSwitch + 12), nullptr);
        spin(1)->SetValue(50);
    };
    wxTEST_DIALOG(SendCommand(frame, ID_DeviceSettings), wxExpectModal<Dlg>(openDelays),
                  wxExpectModal<dxSwitchTimeDlg>(edit));
    EXPECT_EQ(frame->Doc().Show().settings.switchDelays[0], 50);
    EXPECT_EQ(frame->Doc().Show().settings.switchDelays[2], 1);
    EXPECT_EQ(frame->Doc().Show().settings.switchDelays[11], 5);

    // Outside the Up/Down modes the button opens nothing, even when its click gets through.
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.operatingMode = 7; });
    OpenSettings([](Dlg& dialog) {
        // Handing the event straight to the button bypasses its disabled state, so the handler
        // itself has to check the mode. Only Settings is expected here, so a delays dialog opening
        // would fail the test.
        wxCommandEvent click(wxEVT_BUTTON, Dlg::ID_Delay);
        dialog.FindWindow(Dlg::ID_Delay)->ProcessWindowEvent(click);
    });
}

TEST_F(SettingsDialogTest, ChecksShowOnlyTheirValuesAndStoreOneOrZero)
{
    // A value of 2 leaves the playback box unchecked while 7 checks the store box, so OK without
    // touching them turns 2 into 0 and 7 into 1.
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.playbackOption = 2; });
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.storeDisable = 7; });
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.flashButtonsEnabled = 0; });
    OpenSettings([](Dlg& dialog) {
        EXPECT_FALSE(CheckBox(dialog, Dlg::ID_Playback)->GetValue());
        EXPECT_TRUE(CheckBox(dialog, Dlg::ID_StoreDisable)->GetValue());
        EXPECT_FALSE(CheckBox(dialog, Dlg::ID_FlashButtons)->GetValue());
    });
    EXPECT_EQ(frame->Doc().Show().settings.playbackOption, 0);
    EXPECT_EQ(frame->Doc().Show().settings.storeDisable, 1);
    EXPECT_EQ(frame->Doc().Show().settings.flashButtonsEnabled, 0);
}

TEST_F(SettingsDialogTest, ByteBeyondTheItemsIsKeptUnlessAnItemIsPicked)
{
    // Most of these bytes lie past the last item of their choice and must survive OK. upKey 12 is
    // the contrast, being the last number a key choice can show, while 13 in offKey selects
    // nothing.
    DeviceSettings settings = frame->Doc().Show().settings;
    settings.startupMemory = 0xFF;
    settings.mergeMode = 4;
    settings.fadeTable = 0xFF;
    settings.intensityMasterMode = 5;
    settings.operatingMode = 0xFF;
    settings.masterEnableKey = 3;
    settings.offKey = 13;
    settings.upKey = 12;
    guitest::EditShow(frame, [&](ShowData& show) { show.settings = settings; });
    OpenSettings([](Dlg& dialog) {
        for (int id : {Dlg::ID_Startup, Dlg::ID_Merge, Dlg::ID_FadeTable, Dlg::ID_Intensity,
                       Dlg::ID_OperatingMode})
            EXPECT_EQ(Choice(dialog, id)->GetSelection(), wxNOT_FOUND) << "choice " << id;
        const std::vector<wxChoice*> keys = KeyChoices(dialog);
        // Stops the callback before the indexing below if the walk did not find all four choices.
        ASSERT_EQ(keys.size(), 4u);
        EXPECT_EQ(keys[0]->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(keys[1]->GetStringSelection(), "12");
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_FALSE(dialog.FindWindow(Dlg::ID_Delay)->IsEnabled());
        // The one choice touched here: its 0xFF gives way to 2, while the others, left without a
        // selection, keep their bytes.
        Choice(dialog, Dlg::ID_FadeTable)->SetSelection(2);
    });
    settings = frame->Doc().Show().settings;
    EXPECT_EQ(settings.startupMemory, 0xFF);
    EXPECT_EQ(settings.mergeMode, 4);
    EXPECT_EQ(settings.fadeTable, 2);
    EXPECT_EQ(settings.intensityMasterMode, 5);
    EXPECT_EQ(settings.operatingMode, 0xFF);
    EXPECT_EQ(settings.masterEnableKey, 0) << "an unknown operating mode is not Master";
    EXPECT_EQ(settings.offKey, 13);
    EXPECT_EQ(settings.upKey, 12);
}

TEST_F(SettingsDialogTest, PlaybackOptionAddsAndRemovesPagesAfterOk)
{
    wxAuiNotebook& notebook = frame->Notebook();
    ASSERT_EQ(notebook.GetPageCount(), 12u);
    auto setPlayback = [](bool on) {
        // Captures on by value because the returned callback runs after setPlayback has returned.
        return [on](Dlg& dialog) { CheckBox(dialog, Dlg::ID_Playback)->SetValue(on); };
    };
    // Cancel comes first to show that ticking the box adds no pages by itself; the four extra
    // ones, from index 12 on, appear after OK.
    OpenSettings(setPlayback(true), wxID_CANCEL);
    EXPECT_EQ(notebook.GetPageCount(), 12u);
    OpenSettings(setPlayback(true));
    ASSERT_EQ(notebook.GetPageCount(), 16u);
    EXPECT_EQ(notebook.GetPageText(12), "Button Up");
    OpenSettings(setPlayback(false));
    EXPECT_EQ(notebook.GetPageCount(), 12u);
}

// OK, Undo and Redo show the pages again: the page shown, its current step and its selected row
// stay while the pages still hold that memory; a page the option took away gives way to the
// first.
TEST_F(SettingsDialogTest, OkUndoAndRedoKeepThePageShown)
{
    wxAuiNotebook& notebook = frame->Notebook();
    guitest::PutStep(frame, 5, 2, 0, 1000, testsupport::FilledLevels(40).data());
    notebook.SetSelection(5);
    guitest::Pump();
    frame->CueList(5)->SelectStep(2);
    guitest::Pump();
    // The later checks mean something only if step 2 is really current before the pages are first
    // shown again.
    ASSERT_EQ(frame->CurrentStep(), 2);
    auto setPlayback = [](bool on) {
        return [on](Dlg& dialog) { CheckBox(dialog, Dlg::ID_Playback)->SetValue(on); };
    };
    auto expectButtonSix = [&](size_t pages) {
        EXPECT_EQ(notebook.GetPageCount(), pages);
        EXPECT_EQ(notebook.GetSelection(), 5);
        EXPECT_EQ(frame->CurrentMemory(), 5);
        EXPECT_EQ(frame->CurrentStep(), 2);
        EXPECT_EQ(frame->CueList(5)->SelectedStep(), 2);
    };

    OpenSettings(setPlayback(true));
    expectButtonSix(16u);
    // Undo takes back the accepted option and with it the four pages, Redo brings them again; page
    // 5 exists in both layouts, so nothing the user had selected may move.
    SendCommand(frame, ID_Undo);
    expectButtonSix(12u);
    SendCommand(frame, ID_Redo);
    expectButtonSix(16u);

    notebook.SetSelection(13);  // "Button Down", memory 14
    guitest::Pump();
    // Index 13 no longer exists among the 12 remaining pages, so the selection falls back to page
    // 0 and memory 0.
    OpenSettings(setPlayback(false));
    EXPECT_EQ(notebook.GetPageCount(), 12u);
    EXPECT_EQ(notebook.GetSelection(), 0);
    EXPECT_EQ(frame->CurrentMemory(), 0);
    SendCommand(frame, ID_Undo);
    EXPECT_EQ(notebook.GetSelection(), 0) << "the first page stays where Undo adds pages";
}

TEST_F(SettingsDialogTest, KeepsTheControllersOwnTexts)
{
    // These texts look like typing errors but are what the controller's users know.
    OpenSettings(
        [](Dlg& dialog) {
            EXPECT_EQ(Choice(dialog, Dlg::ID_OperationMode)->GetString(1),
                      "Toggle (all 12 Cuelists can be active");
            EXPECT_EQ(Choice(dialog, Dlg::ID_OperatingMode)->GetString(9),
                      "6x Up/Down mode (Corvane Pad and Duz only");
            EXPECT_EQ(Choice(dialog, Dlg::ID_Intensity)->GetString(2),
                      "Split (up/down Intensity  off/store Speed");
            EXPECT_EQ(Choice(dialog, Dlg::ID_Startup)->GetString(12), "Cuelist 12");
            EXPECT_EQ(Choice(dialog, Dlg::ID_MasterEnable)->GetString(0), "-");
            wxStaticBox* box = nullptr;
            // Finds the box by its type among the direct children only; if there were several, the
            // last one would be taken.
            for (wxWindow* child : dialog.GetChildren())
                if (auto* found = dynamic_cast<wxStaticBox*>(child))
                    box = found;
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetLabel(),
                      "Options only for Button and DUZ version (Corvane Pad / Corvane Rail))");
            EXPECT_EQ(dialog.GetTitle(), "Settings");
        },
        wxID_CANCEL);
}

}  // namespace
