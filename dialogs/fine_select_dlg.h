#ifndef CORVANE_DIALOGS_FINE_SELECT_DLG_H
#define CORVANE_DIALOGS_FINE_SELECT_DLG_H

#include <cstdint>

#include <wx/dialog.h>

#include "show/rig.h"
#include "show/show_model.h"

class wxBoxSizer;
class wxIdleEvent;
class wxScrolledWindow;
class wxSizerItem;
class wxSpinCtrl;

// Edits the 16-bit mask table: for each channel the offset to its fine channel, in rows of five
// spin controls. The table is touched only by GetChosen, after OK. "From Rig" fills the rig's
// channels from the fixtures' fine links (show/rig_fine_channels), leaving the others.
//
// 512 spin controls take the toolkit well over half a second to create, so the dialog builds
// the first rows at once and the rest in idle time after it has appeared; a space of the same
// height stands in for the rows still to come, so the scroll range is right from the start.
class dxFineSelectDlg : public wxDialog {
public:
    static constexpr int ID_FromRig = 5999;
    static constexpr int ID_Clear = 6000;
    static constexpr int ID_Panel = 6001;
    // Channel n (1..512) is edited in the spin control with id ID_Panel + n.
    static constexpr int ID_FirstChannel = ID_Panel + 1;

    // Shows the 512-byte table; null shows every channel at 0. rig is what "From Rig" reads
    // (kept by the caller while the dialog lives); without one, or with an empty one, the
    // button is disabled.
    explicit dxFineSelectDlg(const uint8_t* table, const Rig* rig = nullptr);

    // Writes the values shown into the 512-byte table and marks the fine channels; true when at
    // least one value is not 0. A null table gives false.
    bool GetChosen(uint8_t* table) const;

    // The spin control of channel 1..512, built first if its row is still to come.
    wxSpinCtrl* Channel(int channel);
    // The channels whose spin controls exist, 1 up to this number.
    int BuiltChannels() const { return m_built; }

private:
    // Builds the rows up to the one holding channel lastChannel.
    void BuildThrough(int lastChannel);
    void AddChannel(wxBoxSizer* row, int channel);
    void OnIdle(wxIdleEvent& event);
    void OnClear(wxCommandEvent& event);
    void OnFromRig(wxCommandEvent& event);
    // Shows value for channel index i, in its spin control when it is built.
    void SetValue(int i, int value);

    const Rig* m_rig = nullptr;
    wxScrolledWindow* m_panel = nullptr;
    wxSpinCtrl* m_spins[kChannels] = {};
    // What each channel shows; read from here while its spin control is still to come.
    int m_values[kChannels] = {};
    int m_built = 0;
    wxBoxSizer* m_rows = nullptr;
    wxSizerItem* m_pending = nullptr;  // the space of the rows still to come
    wxSize m_labelSize;
    wxSize m_spinSize;
    int m_rowPitch = 0;

    wxDECLARE_EVENT_TABLE();
};

#endif
