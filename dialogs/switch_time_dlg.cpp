#include "dialogs/switch_time_dlg.h"

#include <algorithm>

#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "widgets/gtk_workarounds.h"

namespace {

constexpr int kSpinWidth = 60;

}  // namespace

dxSwitchTimeDlg::dxSwitchTimeDlg(const int32_t* values, int count)
    : wxDialog(nullptr, wxID_ANY, "Switch Delay Times", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_count(std::clamp(count, 0, kTableEntries))
{
    const int edges = wxLEFT | wxRIGHT | wxBOTTOM;

    m_panel = new wxScrolledWindow(this, ID_Panel, wxDefaultPosition, wxDefaultSize,
                                   wxVSCROLL | wxHSCROLL);
    wxBoxSizer* rows = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < m_count; ++i) {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(m_panel, wxID_ANY, wxString::Format("Switch %d", i + 1)), 0,
                 edges, 5);
        m_spins[i] = new wxSpinCtrl(m_panel, ID_FirstSwitch + i, wxEmptyString, wxDefaultPosition,
                                    wxSize(kSpinWidth, -1), wxSP_ARROW_KEYS, kShortestSwitchDelay,
                                    kLongestSwitchDelay,
                                    values ? std::clamp(values[i], kShortestSwitchDelay,
                                                        kLongestSwitchDelay)
                                           : kShortestSwitchDelay);
        m_spins[i]->SetInitialSize(FittedSpinSize(m_spins[i], kSpinWidth));
        row->Add(m_spins[i]);
        rows->Add(row, 0, wxEXPAND | edges, 5);
    }
    m_panel->SetSizer(rows);
    m_panel->SetScrollRate(10, 10);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Switch delay times in 100mS steps"), 0, edges, 5);
    top->Add(m_panel, 1, wxEXPAND);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxBOTTOM, 5);
    SetSizer(top);
    Layout();
    Centre(wxBOTH);
}

void dxSwitchTimeDlg::GetChosen(int32_t* values) const
{
    if (!values)
        return;
    for (int i = 0; i < m_count; ++i)
        values[i] = m_spins[i]->GetValue();
}
