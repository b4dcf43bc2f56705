#include "dialogs/switch_mode_dlg.h"

#include <algorithm>

#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

dxSwitchModeDlg::dxSwitchModeDlg(uint32_t values, int count)
    : wxDialog(nullptr, wxID_ANY, "Swap Groups", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog"),
      m_count(std::clamp(count, 0, kTableEntries))
{
    const wxString modes[] = {"Toggle", "Flash"};

    m_panel = new wxScrolledWindow(this, ID_Panel, wxDefaultPosition, wxDefaultSize,
                                   wxVSCROLL | wxHSCROLL, "panel");
    wxBoxSizer* rows = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < m_count; ++i) {
        m_radioBoxes[i] = new wxRadioBox(m_panel, ID_FirstButton + i,
                                         wxString::Format("Button %d", i + 1), wxDefaultPosition,
                                         wxDefaultSize, WXSIZEOF(modes), modes, 0,
                                         wxRA_SPECIFY_COLS, wxDefaultValidator, "radioBox");
        m_radioBoxes[i]->SetSelection((values >> i) & 1u ? kFlash : kToggle);
        rows->Add(m_radioBoxes[i], 1, wxEXPAND | wxALL, 5);
    }
    m_panel->SetSizer(rows);
    m_panel->SetScrollRate(10, 10);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_panel, 1, wxEXPAND);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxBOTTOM, 5);
    SetSizer(top);
    SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);
    Layout();
    Centre(wxBOTH);
}

uint32_t dxSwitchModeDlg::GetChosen() const
{
    uint32_t word = 0;
    for (int i = 0; i < m_count; ++i)
        if (m_radioBoxes[i]->GetSelection() == kFlash)
            word |= 1u << i;
    return word;
}
