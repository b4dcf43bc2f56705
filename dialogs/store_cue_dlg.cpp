#include "dialogs/store_cue_dlg.h"

#include <algorithm>

#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "dialogs/spin_range_validator.h"
#include "dialogs/time_validator.h"
#include "widgets/gtk_workarounds.h"

namespace {

// Used when a step comes without a time, for the crossfade and the duration alike.
constexpr TimeValue kDefaultTime = 2000;

const wxString kCrossfadeChoices[] = {"0s", "1s", "5s", "10s", "30s", "1:00s", "2:00s"};
const wxString kDurationChoices[] = {"STOP", "0s", "1s",    "5s",    "10s",
                                     "30s",  "1:00s", "2:00s", "OFF"};

}  // namespace

dxStoreCueDlg::dxStoreCueDlg(int stepNumber, TimeValue crossfade, TimeValue duration)
    : wxDialog(nullptr, wxID_ANY, "Store Step", wxDefaultPosition, wxSize(300, 200),
               wxDEFAULT_DIALOG_STYLE, "dialog"),
      m_stepNumber(std::max(stepNumber, 1)),
      m_crossfade(crossfade == kNoTime ? kDefaultTime : crossfade),
      m_duration(duration == kNoTime ? kDefaultTime : duration)
{
    const int border = 5;
    const int sides = wxLEFT | wxRIGHT | wxBOTTOM;
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    sizer->Add(new wxStaticText(this, wxID_ANY, "Step Number"), 0, wxALL, border);
    // A proposed number above the usual range still gets a valid range to show it in.
    auto* number = new wxSpinCtrl(this, kStepNumberId, wxEmptyString, wxDefaultPosition,
                                  wxSize(50, wxDefaultCoord), wxSP_ARROW_KEYS, m_stepNumber,
                                  std::max(kHighestNumber, m_stepNumber), 1);
    number->SetValue(m_stepNumber);
    number->SetValidator(dxSpinRangeValidator("Step Number"));
    sizer->Add(number, 0, sides | wxEXPAND, border);

    sizer->Add(new wxStaticText(this, wxID_ANY, "Crossfade Time"), 0, sides, border);
    auto* crossfadeField =
        new wxComboBox(this, kCrossfadeId, wxEmptyString, wxDefaultPosition,
                       wxSize(70, wxDefaultCoord), WXSIZEOF(kCrossfadeChoices), kCrossfadeChoices,
                       wxCB_DROPDOWN, dxTimeValidator(&m_crossfade));
    KeepButtonOutOfTabOrder(crossfadeField);
    sizer->Add(crossfadeField, 0, sides | wxEXPAND, border);

    sizer->Add(new wxStaticText(this, wxID_ANY, "Duration"), 0, wxALL, border);
    auto* durationField =
        new wxComboBox(this, kDurationId, wxEmptyString, wxDefaultPosition,
                       wxSize(70, wxDefaultCoord), WXSIZEOF(kDurationChoices), kDurationChoices,
                       wxCB_DROPDOWN, dxTimeValidator(&m_duration));
    KeepButtonOutOfTabOrder(durationField);
    sizer->Add(durationField, 0, sides | wxEXPAND, border);

    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxBOTTOM, border);

    SetSizer(sizer);
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
    Layout();
    SetClientSize(sizer->GetMinSize());

    number->SetFocus();
    TransferDataToWindow();
}

int dxStoreCueDlg::GetStepNumber() const
{
    const auto* number = dynamic_cast<const wxSpinCtrl*>(FindWindow(kStepNumberId));
    return number ? number->GetValue() : -1;
}

bool dxStoreCueDlg::Validate()
{
    if (!wxDialog::Validate())
        return false;
    // Until OK succeeds the members still hold the times the dialog was opened with.
    return TimeFits(kCrossfadeId, m_crossfade) && TimeFits(kDurationId, m_duration);
}

bool dxStoreCueDlg::TimeFits(int fieldId, TimeValue proposed)
{
    auto* field = dynamic_cast<wxComboBox*>(FindWindow(fieldId));
    if (!field)
        return true;
    const wxString text = field->GetValue();
    // A time longer than the controller holds comes only from a file (an older layout's STOP):
    // while it is shown unchanged, the message says that it is the time shown that cannot be kept.
    const bool showsTooLong =
        proposed > kMaxWordTime && text == wxString::FromUTF8(TimeFieldText(proposed));
    if (ParseTimeText(text.utf8_string()) <= kMaxWordTime && !showsTooLong)
        return true;

    wxString message;
    if (showsTooLong)
        message << "The time shown is longer than the controller can hold.\n";
    message << "The longest time the controller can hold is "
            << wxString::FromUTF8(TimeFieldText(kMaxWordTime)) << ".";
    wxMessageBox(message, "Message", wxOK | wxCENTRE);
    field->SetFocus();
    return false;
}
