/*
 * Turns a DeviceSettings into controls and back. The constructor fills the choices and check boxes
 * from the settings bytes and copies the group, delay and switch mode tables into members;
 * GetChosen later writes both into the caller's settings. In between, the button handlers pass the
 * table members to modal dialogs and take the result back only on wxID_OK. The update handlers
 * derive from the current selections which buttons and keys are usable, so a changed choice needs
 * no handler of its own. For the choices the item index is the stored byte, which makes the order
 * of the text tables part of the data format.
 */
#include "dialogs/corvane_settings_dlg.h"

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "dialogs/groups_edit_dlg.h"
#include "dialogs/switch_mode_dlg.h"
#include "dialogs/switch_time_dlg.h"
#include "show/device_options.h"

namespace {

constexpr int kKeys = 12;           // keys 1..12 follow the "-" of no key
constexpr int kStartupMemories = 12;
// There is no wxTOP: the bottom border of one row already makes the gap to the next, and a top
// border would double it.
constexpr int kEdges = wxLEFT | wxRIGHT | wxBOTTOM;

// The position of a text is the byte stored in mergeMode, so "LTP" is 1. Reordering or inserting a
// text changes the meaning of stored settings.
const char* const kMergeModes[] = {"HTP", "LTP", "Priority", "Remote Disable (channel 512)"};
// "Swap Groups" has to stay at index 3 and the flash/toggle entry at index 4, because kSwapGroups
// and kFlashToggle are compared with the selection.
const char* const kOperationModes[] = {
    "Swap (only 1 Cuelist is active)",
    "Toggle (all 12 Cuelists can be active",
    "Flash (Cuelist are temporary)",
    "Swap Groups",
    "Flash/Toggle (individual per cuelist)",
};
const char* const kFadeTables[] = {
    "Table 1 (0/1/2/5 sec)",
    "Table 2 (0/5/10/15 sec)",
    "Table 3 (1/10/15/20 sec)",
    "Table 4 (5/10/20/30 sec)",
};
// The two Up/Down entries have to stay last, at 8 and 9: kFirstUpDownMode is 8 and OnUpdateDelay
// accepts every index from there on.
const char* const kOperatingModes[] = {
    "Normal",
    "Master",
    "Slave",
    "Slave (last)",
    "DMX remote (chan 1-50)",
    "DMX remote (chan 51-100)",
    "DMX remote (chan 101-150)",
    "DMX remote (chan 151-200)",
    "12x Up/Down mode (Corvane Pad and Duz only",
    "6x Up/Down mode (Corvane Pad and Duz only",
};
const char* const kIntensityModes[] = {
    "Intensity (up/down Intensity 0% - 200%)",
    "Speed (up/down Speed)",
    "Split (up/down Intensity  off/store Speed",
    "Disabled",
    "Intensity (up/down Intensity 0% - 100%)",
};

// N is deduced from the array, so a text added to a table appears in its choice without a count to
// update.
template <size_t N>
wxArrayString Items(const char* const (&texts)[N])
{
    wxArrayString items;
    for (const char* text : texts)
        items.Add(text);
    return items;
}

// The entry for no startup takes index 0, so byte m stands for Cuelist m: 13 items, bytes 0 to 12.
wxArrayString StartupItems()
{
    wxArrayString items;
    items.Add("no Startup");
    for (int m = 1; m <= kStartupMemories; ++m)
        items.Add(wxString::Format("Cuelist %d", m));
    return items;
}

// The "-" at index 0 keeps index and key number equal: byte 5 shows key 5, and byte 0 means no
// key.
wxArrayString KeyItems()
{
    wxArrayString items;
    items.Add("-");
    for (int k = 1; k <= kKeys; ++k)
        items.Add(wxString::Format("%d", k));
    return items;
}

wxChoice* NewChoice(wxWindow* parent, int id, int width, const wxArrayString& items)
{
    return new wxChoice(parent, id, wxDefaultPosition, wxSize(width, -1), items);
}

// Shows the item whose index equals the stored byte; a byte beyond the last item (an erased
// controller holds 0xFF) shows no selection.
void Select(wxChoice* choice, uint8_t value)
{
    // With the four merge modes, 3 selects the last item, while 4 or 0xFF gives wxNOT_FOUND. Store
    // then recognises that state and leaves the byte alone.
    choice->SetSelection(value < choice->GetCount() ? static_cast<int>(value) : wxNOT_FOUND);
}

// Stores the chosen item; a choice without selection keeps the byte it could not show.
void Store(const wxChoice* choice, uint8_t& field)
{
    const int selection = choice->GetSelection();
    if (selection != wxNOT_FOUND)
        field = static_cast<uint8_t>(selection);
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(dxCorvaneSettingsDlg, wxDialog)
    EVT_UPDATE_UI(dxCorvaneSettingsDlg::ID_MasterEnable, dxCorvaneSettingsDlg::OnUpdateMasterEnable)
    EVT_UPDATE_UI(dxCorvaneSettingsDlg::ID_GroupsOrMode, dxCorvaneSettingsDlg::OnUpdateGroupsOrMode)
    EVT_UPDATE_UI(dxCorvaneSettingsDlg::ID_Delay, dxCorvaneSettingsDlg::OnUpdateDelay)
    EVT_BUTTON(dxCorvaneSettingsDlg::ID_GroupsOrMode, dxCorvaneSettingsDlg::OnGroupsOrMode)
    EVT_BUTTON(dxCorvaneSettingsDlg::ID_Delay, dxCorvaneSettingsDlg::OnDelay)
wxEND_EVENT_TABLE()
// clang-format on

dxCorvaneSettingsDlg::dxCorvaneSettingsDlg(const DeviceSettings& settings)
    : wxDialog(nullptr, wxID_ANY, "Settings", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE)
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    top->Add(new wxStaticText(this, wxID_ANY, "Merge Mode"), 0, kEdges, 5);
    m_merge = NewChoice(this, ID_Merge, 70, Items(kMergeModes));
    top->Add(m_merge, 0, wxEXPAND | kEdges, 5);

    m_storeDisable = new wxCheckBox(this, ID_StoreDisable,
                                    "Store Disable (changing cues on the device is not possible)");
    top->Add(m_storeDisable, 0, wxEXPAND | kEdges, 5);
    m_flashButtons = new wxCheckBox(this, ID_FlashButtons, "Flash Buttons Enabled");
    top->Add(m_flashButtons, 0, wxEXPAND | kEdges, 5);
    m_playback = new wxCheckBox(this, ID_Playback, "Use Up/Down and Store button as playback");
    top->Add(m_playback, 0, wxEXPAND | kEdges, 5);

    wxStaticBoxSizer* box = new wxStaticBoxSizer(
        wxVERTICAL, this, "Options only for Button and DUZ version (Corvane Pad / Corvane Rail))");
    // Controls inside the box are children of the static box, not of the dialog. Their command and
    // update events still reach the dialog's event table, because these events propagate to parent
    // windows.
    wxWindow* boxWindow = box->GetStaticBox();

    box->Add(new wxStaticText(boxWindow, wxID_ANY, "Startup"), 0, kEdges, 5);
    m_startup = NewChoice(boxWindow, ID_Startup, 70, StartupItems());
    box->Add(m_startup, 0, wxEXPAND | kEdges, 5);

    box->Add(new wxStaticText(boxWindow, wxID_ANY, "Operation Mode"), 0, kEdges, 5);
    wxBoxSizer* operationRow = new wxBoxSizer(wxHORIZONTAL);
    m_operationMode = NewChoice(boxWindow, ID_OperationMode, 70, Items(kOperationModes));
    operationRow->Add(m_operationMode, 1, wxEXPAND | wxRIGHT, 5);
    // The label is only a start value; OnUpdateGroupsOrMode sets the text that fits the operation
    // mode.
    operationRow->Add(new wxButton(boxWindow, ID_GroupsOrMode, "Groups"));
    box->Add(operationRow, 0, wxEXPAND | kEdges, 5);

    box->Add(new wxStaticText(boxWindow, wxID_ANY, "Fade Table"), 0, kEdges, 5);
    m_fadeTable = NewChoice(boxWindow, ID_FadeTable, 120, Items(kFadeTables));
    box->Add(m_fadeTable, 0, wxEXPAND | kEdges, 5);

    box->Add(new wxStaticText(boxWindow, wxID_ANY, "Operating Mode"), 0, kEdges, 5);
    wxBoxSizer* operatingRow = new wxBoxSizer(wxHORIZONTAL);
    m_operatingMode = NewChoice(boxWindow, ID_OperatingMode, 120, Items(kOperatingModes));
    operatingRow->Add(m_operatingMode, 1, wxEXPAND | wxRIGHT, 5);
    operatingRow->Add(new wxButton(boxWindow, ID_Delay, "Delay"));
    box->Add(operatingRow, 0, wxEXPAND | kEdges, 5);

    box->Add(new wxStaticText(boxWindow, wxID_ANY, "Special for din version"), 0, kEdges, 5);
    wxBoxSizer* keyRow = new wxBoxSizer(wxHORIZONTAL);
    const wxArrayString keys = KeyItems();
    // Adds one labelled key choice to keyRow; the equal proportions give the columns the same
    // share of the width. The choice is returned because the member pointer is the only way to
    // tell the four choices with ID_Key apart.
    auto addKeyColumn = [&](const char* label, int id) {
        wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(boxWindow, wxID_ANY, label), 0, wxRIGHT | wxBOTTOM, 5);
        wxChoice* choice = NewChoice(boxWindow, id, 70, keys);
        column->Add(choice, 1, wxEXPAND | wxRIGHT, 5);
        keyRow->Add(column, 1, wxEXPAND);
        return choice;
    };
    m_masterEnable = addKeyColumn("Master Enable", ID_MasterEnable);
    m_offKey = addKeyColumn("Off Key", ID_Key);
    m_upKey = addKeyColumn("Up Key", ID_Key);
    m_downKey = addKeyColumn("Down Key", ID_Key);
    m_storeKey = addKeyColumn("Store Key", ID_Key);
    box->Add(keyRow, 0, wxEXPAND | kEdges, 5);

    top->Add(box, 0, wxEXPAND | kEdges, 5);

    top->Add(new wxStaticText(this, wxID_ANY, "Intensity Master Mode (not for din)"), 0, kEdges,
             5);
    m_intensity = NewChoice(this, ID_Intensity, 70, Items(kIntensityModes));
    top->Add(m_intensity, 0, wxEXPAND | kEdges, 5);

    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxBOTTOM, 5);

    // Selections are set only after the choices have their items, since Select compares each byte
    // with the item count.
    Select(m_merge, settings.mergeMode);
    // Any value but 0 shows as ticked, and GetChosen writes 1 for it. A byte such as 0xFF
    // therefore becomes 1, whereas a choice keeps a byte it cannot show.
    m_storeDisable->SetValue(settings.storeDisable != 0);
    Select(m_startup, settings.startupMemory);
    Select(m_operationMode, settings.operationMode);
    Select(m_fadeTable, settings.fadeTable);
    Select(m_operatingMode, settings.operatingMode);
    Select(m_intensity, settings.intensityMasterMode);
    m_playback->SetValue(PlaybackOptionOn(settings));
    Select(m_masterEnable, settings.masterEnableKey);
    Select(m_offKey, settings.offKey);
    Select(m_upKey, settings.upKey);
    Select(m_downKey, settings.downKey);
    Select(m_storeKey, settings.storeKey);
    m_flashButtons->SetValue(settings.flashButtonsEnabled != 0);

    // All kTableEntries entries pass through the helpers, not just those the table dialogs offer.
    // GetChosen writes these results back even when no table dialog was opened.
    for (int i = 0; i < kTableEntries; ++i) {
        m_groups[i] = GroupOfEntry(settings.groups[i], i);
        m_delays[i] = SwitchDelayOrDefault(settings.switchDelays[i]);
    }
    m_switchModes = settings.switchModes;

    SetSizer(top);
    Layout();
    // The default dialog style has no resize border, so the client area is fitted to the smallest
    // size that holds all controls.
    SetClientSize(top->GetMinSize());
    Centre(wxBOTH);
    if (wxWindow* merge = FindWindow(ID_Merge))
        merge->SetFocus();
}

// Does not look at how the dialog was closed; a caller that wants Cancel to discard the changes
// has to call it only after wxID_OK.
void dxCorvaneSettingsDlg::GetChosen(DeviceSettings& settings) const
{
    Store(m_merge, settings.mergeMode);
    settings.storeDisable = m_storeDisable->GetValue() ? 1 : 0;
    Store(m_startup, settings.startupMemory);
    Store(m_operationMode, settings.operationMode);
    Store(m_fadeTable, settings.fadeTable);
    Store(m_operatingMode, settings.operatingMode);
    Store(m_intensity, settings.intensityMasterMode);
    // The key goes through a local copy so that MasterKeyKept decides what is stored. It needs the
    // new operating mode, so the Store of operatingMode above has to come first.
    uint8_t masterKey = settings.masterEnableKey;
    Store(m_masterEnable, masterKey);
    settings.masterEnableKey = MasterKeyKept(settings.operatingMode, masterKey);
    Store(m_offKey, settings.offKey);
    Store(m_upKey, settings.upKey);
    Store(m_downKey, settings.downKey);
    Store(m_storeKey, settings.storeKey);
    settings.flashButtonsEnabled = m_flashButtons->GetValue() ? 1 : 0;
    settings.playbackOption = m_playback->GetValue() ? 1 : 0;
    for (int i = 0; i < kTableEntries; ++i) {
        settings.groups[i] = m_groups[i];
        settings.switchDelays[i] = m_delays[i];
    }
    settings.switchModes = m_switchModes;
}

// Affects only whether the choice can be used. The key that is saved is settled separately by
// MasterKeyKept in GetChosen.
void dxCorvaneSettingsDlg::OnUpdateMasterEnable(wxUpdateUIEvent& event)
{
    event.Enable(MasterKeyApplies(m_operatingMode->GetSelection()));
}

// One button serves two tables, so its label and enabled state follow the operation mode. No
// selection (-1) falls into the default case and disables it.
void dxCorvaneSettingsDlg::OnUpdateGroupsOrMode(wxUpdateUIEvent& event)
{
    switch (m_operationMode->GetSelection()) {
    case kSwapGroups:
        event.Enable(true);
        event.SetText("Groups");
        break;
    case kFlashToggle:
        event.Enable(true);
        event.SetText("Mode");
        break;
    default:
        event.Enable(false);
        event.SetText("---");
        break;
    }
}

// Indexes 8 and 9 enable the button; no selection is -1 and therefore disables it.
void dxCorvaneSettingsDlg::OnUpdateDelay(wxUpdateUIEvent& event)
{
    event.Enable(m_operatingMode->GetSelection() >= kFirstUpDownMode);
}

void dxCorvaneSettingsDlg::OnGroupsOrMode(wxCommandEvent&)
{
    // The selection is read again on the click, so the table opened depends on the mode itself and
    // not on the label last shown.
    const int mode = m_operationMode->GetSelection();
    if (mode == kFlashToggle) {
        dxSwitchModeDlg* dialog = new dxSwitchModeDlg(m_switchModes, kButtons);
        if (dialog->ShowModal() == wxID_OK)
            m_switchModes = dialog->GetChosen();
        // The result has to be fetched before this call. Destroy is needed on Cancel too, as the
        // dialog is on the heap and has served its purpose once ShowModal returns.
        dialog->Destroy();
    } else if (mode == kSwapGroups) {
        dxGroupsEditDlg* dialog = new dxGroupsEditDlg(m_groups, kButtons);
        if (dialog->ShowModal() == wxID_OK)
            dialog->GetChosen(m_groups);
        dialog->Destroy();
    }
}

void dxCorvaneSettingsDlg::OnDelay(wxCommandEvent&)
{
    // Repeats the rule of OnUpdateDelay, because the button's enabled state changes only when an
    // update event is handled.
    if (m_operatingMode->GetSelection() < kFirstUpDownMode)
        return;
    dxSwitchTimeDlg* dialog = new dxSwitchTimeDlg(m_delays, kSwitches);
    if (dialog->ShowModal() == wxID_OK)
        dialog->GetChosen(m_delays);
    dialog->Destroy();
}
