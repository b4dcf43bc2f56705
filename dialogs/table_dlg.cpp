/*
 * Lays out the frame in two stages. The constructor creates the panel, so that a derived class can
 * make its controls as children of it. FinishLayout then takes the finished rows and stacks
 * heading, panel and buttons.
 */
#include "dialogs/table_dlg.h"

#include <algorithm>

#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "show/show_model.h"

dxTableDlg::dxTableDlg(const wxString& title, int count)
    : wxDialog(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_count(std::clamp(count, 0, kTableEntries))
{
    m_panel = new wxScrolledWindow(this, ID_Panel, wxDefaultPosition, wxDefaultSize,
                                   wxVSCROLL | wxHSCROLL);
}

void dxTableDlg::FinishLayout(wxSizer* rows, const wxString& heading)
{
    m_panel->SetSizer(rows);
    m_panel->SetScrollRate(10, 10);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    if (!heading.empty())
        top->Add(new wxStaticText(this, wxID_ANY, heading), 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    // Proportion 1 gives the panel the spare height when the dialog is resized.
    top->Add(m_panel, 1, wxEXPAND);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxBOTTOM, 5);
    SetSizer(top);
    Layout();
    Centre(wxBOTH);
}
