#ifndef CORVANE_TESTS_GUI_STORE_CUE_EXPECTATION_H
#define CORVANE_TESTS_GUI_STORE_CUE_EXPECTATION_H

#include <wx/combobox.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>

#include "dialogs/store_cue_dlg.h"

namespace guitest {

// What the store step dialog showed when it opened.
struct StoreDialogView {
    int number = 0;
    int minimum = 0;
    wxString crossfade;
    wxString duration;
};

}  // namespace guitest

// Answers the store step dialog as a user would: notes what it shows, fills in the fields that
// were given (a number of 0 or a null text keeps what is shown) and then does what OK does. An
// OK that the dialog refuses ends it with wxID_CANCEL. Any other answer is returned untouched.
template <>
class wxExpectModal<dxStoreCueDlg> : public wxExpectModalBase<dxStoreCueDlg> {
public:
    explicit wxExpectModal(guitest::StoreDialogView* seen = nullptr, int number = 0,
                           const char* crossfade = nullptr, const char* duration = nullptr,
                           int answer = wxID_OK)
        : m_seen(seen), m_number(number), m_crossfade(crossfade), m_duration(duration),
          m_answer(answer)
    {
    }

protected:
    int OnInvoked(dxStoreCueDlg* dialog) const override
    {
        auto* number = dynamic_cast<wxSpinCtrl*>(dialog->FindWindow(dxStoreCueDlg::kStepNumberId));
        auto* crossfade = dynamic_cast<wxComboBox*>(dialog->FindWindow(dxStoreCueDlg::kCrossfadeId));
        auto* duration = dynamic_cast<wxComboBox*>(dialog->FindWindow(dxStoreCueDlg::kDurationId));
        if (!number || !crossfade || !duration)
            return wxID_CANCEL;
        if (m_seen)
            *m_seen = {number->GetValue(), number->GetMin(), crossfade->GetValue(),
                       duration->GetValue()};
        if (m_answer != wxID_OK)
            return m_answer;
        if (m_number)
            number->SetValue(m_number);
        if (m_crossfade)
            crossfade->SetValue(m_crossfade);
        if (m_duration)
            duration->SetValue(m_duration);
        return dialog->Validate() && dialog->TransferDataFromWindow() ? wxID_OK : wxID_CANCEL;
    }

private:
    guitest::StoreDialogView* m_seen;
    int m_number;
    const char* m_crossfade;
    const char* m_duration;
    int m_answer;
};

#endif
