/*
 * Unpacks a word into one Toggle/Flash radio box per button, bit i for button i + 1, and packs the
 * selections again.
 */
#include "dialogs/switch_mode_dlg.h"

#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

dxSwitchModeDlg::dxSwitchModeDlg(uint32_t values, int count)
    : dxTableDlg("Swap Groups", count)
{
    const wxString modes[] = {"Toggle", "Flash"};

    wxBoxSizer* rows = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < m_count; ++i) {
        m_radioBoxes[i] = new wxRadioBox(m_panel, ID_FirstButton + i,
                                         wxString::Format("Button %d", i + 1), wxDefaultPosition,
                                         wxDefaultSize, WXSIZEOF(modes), modes, 0,
                                         wxRA_SPECIFY_COLS, wxDefaultValidator, "radioBox");
        // The value 5 (binary 101) shows buttons 1 and 3 as Flash.
        m_radioBoxes[i]->SetSelection((values >> i) & 1u ? kFlash : kToggle);
        rows->Add(m_radioBoxes[i], 1, wxEXPAND | wxALL, 5);
    }
    SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);
    FinishLayout(rows);
}

uint32_t dxSwitchModeDlg::GetChosen() const
{
    // Starting from 0 clears the bits from m_count up, so the result does not carry over unoffered
    // bits of the input.
    uint32_t word = 0;
    for (int i = 0; i < m_count; ++i)
        if (m_radioBoxes[i]->GetSelection() == kFlash)
            word |= 1u << i;
    return word;
}
