#ifndef CORVANE_DIALOGS_FINE_SELECT_DLG_H
#define CORVANE_DIALOGS_FINE_SELECT_DLG_H

#include <cstdint>

#include <wx/dialog.h>

#include "show/show_model.h"

class wxScrolledWindow;
class wxSpinCtrl;

// Edits the 16-bit mask table: for each channel the offset to its fine channel, in rows of five
// spin controls. The table is touched only by ReadBack, after OK.
class dxFineSelectDlg : public wxDialog {
public:
    static constexpr int ID_Clear = 6000;
    static constexpr int ID_Panel = 6001;
    // Channel n (1..512) is edited in the spin control with id ID_Panel + n.
    static constexpr int ID_FirstChannel = ID_Panel + 1;

    // Shows the 512-byte table; null shows every channel at 0.
    explicit dxFineSelectDlg(const uint8_t* table);

    // Writes the spin controls' values into the 512-byte table and marks the fine channels;
    // true when at least one value is not 0. A null table gives false.
    bool ReadBack(uint8_t* table) const;

    wxSpinCtrl* Channel(int channel) const { return m_spins[channel - 1]; }

private:
    void OnClear(wxCommandEvent& event);

    wxScrolledWindow* m_panel = nullptr;
    wxSpinCtrl* m_spins[kChannels] = {};

    wxDECLARE_EVENT_TABLE();
};

#endif
