#include "dialogs/fine_select_dlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "show/special_tables.h"

namespace {

constexpr int kPerRow = 5;
constexpr int kMaxOffset = 127;

}  // namespace

wxBEGIN_EVENT_TABLE(dxFineSelectDlg, wxDialog)
    EVT_BUTTON(dxFineSelectDlg::ID_Clear, dxFineSelectDlg::OnClear)
wxEND_EVENT_TABLE()

dxFineSelectDlg::dxFineSelectDlg(const uint8_t* table)
    : wxDialog(nullptr, wxID_ANY, "Fine Channel Assignment", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog")
{
    m_panel = new wxScrolledWindow(this, ID_Panel, wxDefaultPosition, wxDefaultSize, wxVSCROLL,
                                   "panel");
    wxBoxSizer* rows = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row = nullptr;
    for (int n = 1; n <= kChannels; ++n) {
        if ((n - 1) % kPerRow == 0)
            row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(m_panel, wxID_ANY, wxString::Format("%d", n), wxDefaultPosition,
                                  wxSize(30, -1), wxALIGN_RIGHT),
                 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        // A channel that is the fine channel of another shows 0; OK marks it again.
        const int value = table ? static_cast<int8_t>(table[n - 1]) : 0;
        m_spins[n - 1] = new wxSpinCtrl(m_panel, ID_Panel + n, wxEmptyString, wxDefaultPosition,
                                        wxSize(50, -1), wxSP_ARROW_KEYS, -kMaxOffset, kMaxOffset,
                                        value == kFineChannelMarker ? 0 : value);
        row->Add(m_spins[n - 1], 0, wxRIGHT, 10);
        if (n % kPerRow == 0)
            rows->Add(row, 0, wxALL, 2);
    }
    if (kChannels % kPerRow != 0)
        rows->Add(row);
    m_panel->SetSizer(rows);
    m_panel->SetScrollRate(10, 10);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_Clear, "Clear"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    buttons->AddStretchSpacer(1);
    buttons->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 1, wxEXPAND | wxALL, 5);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_panel, 1, wxEXPAND);
    top->Add(buttons);
    SetSizer(top);
    SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);
    Layout();
    SetClientSize(400, 300);
    Centre(wxBOTH);
}

bool dxFineSelectDlg::ReadBack(uint8_t* table) const
{
    if (!table)
        return false;
    bool any = false;
    for (int i = 0; i < kChannels; ++i) {
        const int value = std::clamp(m_spins[i]->GetValue(), -kMaxOffset, kMaxOffset);
        table[i] = static_cast<uint8_t>(value);
        any = any || value != 0;
    }
    MarkFineChannels(table);
    return any;
}

void dxFineSelectDlg::OnClear(wxCommandEvent&)
{
    for (wxSpinCtrl* spin : m_spins)
        spin->SetValue(0);
}
