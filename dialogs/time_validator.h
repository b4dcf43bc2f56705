#ifndef CORVANE_DIALOGS_TIME_VALIDATOR_H
#define CORVANE_DIALOGS_TIME_VALIDATOR_H

#include <wx/validate.h>

#include "show/time_value.h"

class wxKeyEvent;

// Binds a text entry (a wxTextCtrl or wxComboBox) to a time: shows the time as text (with its
// tenths, TimeFieldText), reads the
// typed text back, refuses text that is not a time and keeps letters other than the hour and
// minute marks out of the field.
class dxTimeValidator : public wxValidator {
public:
    explicit dxTimeValidator(TimeValue* value);
    dxTimeValidator(const dxTimeValidator& other);

    wxObject* Clone() const override;
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

private:
    void OnChar(wxKeyEvent& event);

    TimeValue* m_value;

    wxDECLARE_EVENT_TABLE();
};

#endif
