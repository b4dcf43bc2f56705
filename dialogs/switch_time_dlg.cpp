/*
 * Shows one spin control per switch in the panel of dxTableDlg and copies their values out again
 * in GetChosen. Both loops run to m_count, so m_spins entries from there on stay null.
 */
#include "dialogs/switch_time_dlg.h"

#include <algorithm>

#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "dialogs/spin_range_validator.h"
#include "widgets/gtk_workarounds.h"

namespace {

constexpr int kSpinWidth = 60;

}  // namespace

dxSwitchTimeDlg::dxSwitchTimeDlg(const int32_t* values, int count)
    : dxTableDlg("Switch Delay Times", count)
{
    const int edges = wxLEFT | wxRIGHT | wxBOTTOM;

    wxBoxSizer* rows = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < m_count; ++i) {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(m_panel, wxID_ANY, wxString::Format("Switch %d", i + 1)), 0,
                 edges, 5);
        // The start value is clamped to the control's range without changing the caller's array:
        // with limits of 1 and 100, 0 shows as 1 and 250 as 100. A value of 25 means 2.5 s.
        m_spins[i] = new wxSpinCtrl(m_panel, ID_FirstSwitch + i, wxEmptyString, wxDefaultPosition,
                                    wxSize(kSpinWidth, -1), wxSP_ARROW_KEYS, kShortestSwitchDelay,
                                    kLongestSwitchDelay,
                                    values ? std::clamp(values[i], kShortestSwitchDelay,
                                                        kLongestSwitchDelay)
                                           : kShortestSwitchDelay);
        m_spins[i]->SetInitialSize(FittedSpinSize(m_spins[i], kSpinWidth));
        m_spins[i]->SetValidator(dxSpinRangeValidator(wxString::Format("Switch %d", i + 1)));
        row->Add(m_spins[i]);
        rows->Add(row, 0, wxEXPAND | edges, 5);
    }
    FinishLayout(rows, "Switch delay times in 100mS steps");
    // Lets validation reach the spin controls, which are children of m_panel and not of the dialog
    // itself.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
}

void dxSwitchTimeDlg::GetChosen(int32_t* values) const
{
    if (!values)
        return;
    // Writes just the first m_count entries; later ones keep what the caller had there.
    for (int i = 0; i < m_count; ++i)
        values[i] = m_spins[i]->GetValue();
}
