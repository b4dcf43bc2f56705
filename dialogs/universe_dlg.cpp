/*
 * Stacks a prompt, a labelled number field and the OK and Cancel buttons, and hands back the
 * number in the field. The range check belongs to the validator on the field, which wxWidgets runs
 * when OK is pressed.
 */
#include "dialogs/universe_dlg.h"

#include <algorithm>

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "dialogs/spin_range_validator.h"
#include "widgets/gtk_workarounds.h"

namespace {

constexpr int kSpinWidth = 100;

}  // namespace

dxUniverseDlg::dxUniverseDlg(wxWindow* parent, int universe, int lowest, int highest,
                             const wxString& title, const wxString& text)
    : wxDialog(parent, wxID_ANY, title)
{
    const int border = 5;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALL,
               border);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Universe:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
             border);
    // The proposal is clamped first: universe 0 with a range of 1 to 10 shows as 1. lowest must
    // not exceed highest, or std::clamp is undefined.
    m_spin = new wxSpinCtrl(this, kUniverseId, wxEmptyString, wxDefaultPosition,
                            wxSize(kSpinWidth, wxDefaultCoord), wxSP_ARROW_KEYS, lowest, highest,
                            std::clamp(universe, lowest, highest));
    m_spin->SetInitialSize(FittedSpinSize(m_spin, kSpinWidth));
    m_spin->SetValidator(dxSpinRangeValidator("Universe"));
    row->Add(m_spin, 1);
    sizer->Add(row, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, border);

    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxBOTTOM, border);
    SetSizerAndFit(sizer);
    m_spin->SetFocus();
}

int dxUniverseDlg::GetChosen() const
{
    // Read from the live control, so call it before the dialog is destroyed.
    return m_spin->GetValue();
}
