/*
 * Builds one radio box per button on the base class's panel and reads the selections back as
 * 0-based group indexes.
 */
#include "dialogs/groups_edit_dlg.h"

#include <wx/arrstr.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

dxGroupsEditDlg::dxGroupsEditDlg(const int32_t* values, int count)
    : dxTableDlg("Swap Groups", count)
{
    wxArrayString groups;
    for (int g = 1; g <= m_count; ++g)
        groups.Add(wxString::Format("%d", g));

    wxBoxSizer* rows = new wxBoxSizer(wxVERTICAL);
    for (int j = 0; j < m_count; ++j) {
        m_radioBoxes[j] = new wxRadioBox(m_panel, ID_FirstButton + j,
                                         wxString::Format("Button %d", j + 1), wxDefaultPosition,
                                         wxDefaultSize, groups, 0, wxRA_SPECIFY_COLS);
        // With a count of 20, value 19 selects group 20, while 20 or -1 falls back to the button's
        // own group.
        const bool valid = values && values[j] >= 0 && values[j] < m_count;
        m_radioBoxes[j]->SetSelection(valid ? values[j] : j);
        rows->Add(m_radioBoxes[j], 1, wxEXPAND);
    }
    FinishLayout(rows);
}

void dxGroupsEditDlg::GetChosen(int32_t* values) const
{
    if (!values)
        return;
    // Entries from m_count up are left untouched.
    for (int i = 0; i < m_count; ++i)
        values[i] = m_radioBoxes[i]->GetSelection();
}
