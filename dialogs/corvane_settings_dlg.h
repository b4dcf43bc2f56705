#ifndef CORVANE_DIALOGS_CORVANE_SETTINGS_DLG_H
#define CORVANE_DIALOGS_CORVANE_SETTINGS_DLG_H

#include <cstdint>

#include <wx/dialog.h>

#include "show/show_model.h"

class wxCheckBox;
class wxChoice;
class wxUpdateUIEvent;

// The controller's options as choices and check boxes, with the group, switch mode and switch
// delay tables edited through their own dialogs on working copies. Nothing reaches the show
// before GetChosen.
class dxCorvaneSettingsDlg : public wxDialog {
public:
    static constexpr int ID_Merge = 6000;
    static constexpr int ID_StoreDisable = 6001;
    static constexpr int ID_Startup = 6002;
    static constexpr int ID_OperationMode = 6003;
    static constexpr int ID_FadeTable = 6004;
    static constexpr int ID_OperatingMode = 6005;
    static constexpr int ID_Intensity = 6006;
    static constexpr int ID_MasterEnable = 6007;
    static constexpr int ID_Key = 6008;  // shared by the off, up, down and store key choices
    static constexpr int ID_FlashButtons = 6012;
    static constexpr int ID_Playback = 6013;
    static constexpr int ID_GroupsOrMode = 6014;
    static constexpr int ID_Delay = 6015;

    // Operation and operating mode items that the enabling rules look at.
    static constexpr int kSwapGroups = 3;
    static constexpr int kFlashToggle = 4;
    static constexpr int kFirstUpDownMode = 8;  // this and the next operating mode have switch delays

    // Buttons and switches offered by the per-button dialogs.
    static constexpr int kButtons = 20;
    static constexpr int kSwitches = 12;

    explicit dxCorvaneSettingsDlg(const DeviceSettings& settings);

    // Writes every control and the three working copies into settings. A choice that shows no
    // selection leaves its byte as it is.
    void GetChosen(DeviceSettings& settings) const;

    const int32_t* Groups() const { return m_groups; }
    const int32_t* SwitchDelays() const { return m_delays; }
    uint32_t SwitchModes() const { return m_switchModes; }

private:
    void OnUpdateMasterEnable(wxUpdateUIEvent& event);
    void OnUpdateGroupsOrMode(wxUpdateUIEvent& event);
    void OnUpdateDelay(wxUpdateUIEvent& event);
    void OnGroupsOrMode(wxCommandEvent& event);
    void OnDelay(wxCommandEvent& event);

    wxChoice* m_merge = nullptr;
    wxCheckBox* m_storeDisable = nullptr;
    wxCheckBox* m_playback = nullptr;
    wxChoice* m_startup = nullptr;
    wxChoice* m_operationMode = nullptr;
    wxChoice* m_fadeTable = nullptr;
    wxChoice* m_operatingMode = nullptr;
    wxChoice* m_intensity = nullptr;
    wxChoice* m_masterEnable = nullptr;
    wxChoice* m_offKey = nullptr;
    wxChoice* m_upKey = nullptr;
    wxChoice* m_downKey = nullptr;
    wxChoice* m_storeKey = nullptr;
    wxCheckBox* m_flashButtons = nullptr;
    int32_t m_groups[kTableEntries] = {};
    int32_t m_delays[kTableEntries] = {};
    uint32_t m_switchModes = 0;

    wxDECLARE_EVENT_TABLE();
};

#endif
