#include "dialogs/groups_edit_dlg.h"

#include <algorithm>

#include <wx/arrstr.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

dxGroupsEditDlg::dxGroupsEditDlg(const int32_t* values, int count)
    : wxDialog(nullptr, wxID_ANY, "Swap Groups", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_count(std::clamp(count, 0, kTableEntries))
{
    wxArrayString groups;
    for (int g = 1; g <= m_count; ++g)
        groups.Add(wxString::Format("%d", g));

    m_panel = new wxScrolledWindow(this, ID_Panel, wxDefaultPosition, wxDefaultSize,
                                   wxVSCROLL | wxHSCROLL);
    wxBoxSizer* rows = new wxBoxSizer(wxVERTICAL);
    for (int j = 0; j < m_count; ++j) {
        m_radioBoxes[j] = new wxRadioBox(m_panel, ID_FirstButton + j,
                                         wxString::Format("Button %d", j + 1), wxDefaultPosition,
                                         wxDefaultSize, groups, 0, wxRA_SPECIFY_COLS);
        const bool valid = values && values[j] >= 0 && values[j] < m_count;
        m_radioBoxes[j]->SetSelection(valid ? values[j] : j);
        rows->Add(m_radioBoxes[j], 1, wxEXPAND);
    }
    m_panel->SetSizer(rows);
    m_panel->SetScrollRate(10, 10);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_panel, 1, wxEXPAND);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxBOTTOM, 5);
    SetSizer(top);
    Layout();
    Centre(wxBOTH);
}

void dxGroupsEditDlg::GetChosen(int32_t* values) const
{
    if (!values)
        return;
    for (int i = 0; i < m_count; ++i)
        values[i] = m_radioBoxes[i]->GetSelection();
}
