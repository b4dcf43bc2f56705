/*
 * Fills a three-column list with key lines in one pass while the window is built, then only waits
 * to be closed. The Close button, the Escape key and the title bar all end in the same close
 * event, whose handler destroys the window.
 */
#include "dialogs/keys_dlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

dxKeysDlg::dxKeysDlg(wxWindow* parent, const std::vector<Line>& lines)
    : wxDialog(parent, wxID_ANY, "Keys", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    const int border = 5;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_list = new wxListCtrl(this, kListId, wxDefaultPosition, wxSize(720, 480),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    m_list->AppendColumn("Key");
    m_list->AppendColumn("Command");
    m_list->AppendColumn("What it does");
    for (const Line& line : lines) {
        const long row = m_list->InsertItem(m_list->GetItemCount(), line.keys);
        m_list->SetItem(row, 1, line.command);
        m_list->SetItem(row, 2, line.does);
    }
    // Sized after the rows are in, because autosizing measures the texts the list holds at that
    // moment.
    for (int column = 0; column < 3; ++column)
        m_list->SetColumnWidth(column, wxLIST_AUTOSIZE);
    sizer->Add(m_list, 1, wxALL | wxEXPAND, border * 2);
    auto* close = new wxButton(this, wxID_CLOSE);
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    sizer->Add(close, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, border * 2);
    SetSizerAndFit(sizer);
    // Escape now acts as a click on the Close button.
    SetEscapeId(wxID_CLOSE);
    // Closed, the window goes; Help > Keys makes a new one.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}
