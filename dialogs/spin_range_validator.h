#ifndef CORVANE_DIALOGS_SPIN_RANGE_VALIDATOR_H
#define CORVANE_DIALOGS_SPIN_RANGE_VALIDATOR_H

#include <wx/string.h>
#include <wx/validate.h>

// Refuses OK while the text of a spin control is not a whole number within its range, with a
// message naming the field and the range, and gives the field the focus; the dialog stays open.
// The control keeps such text as typed (KeepTypedSpinText) instead of turning it into the
// nearest number of the range, so the value the dialog hands back is always one the user saw.
class dxSpinRangeValidator : public wxValidator {
public:
    // fieldName names the field in the message, as its label does ("Step Number", "Switch 3").
    explicit dxSpinRangeValidator(const wxString& fieldName);
    dxSpinRangeValidator(const dxSpinRangeValidator& other);

    wxObject* Clone() const override;
    void SetWindow(wxWindow* window) override;
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }

private:
    wxString m_fieldName;
};

// The message that refuses a number typed outside lowest..highest into the field fieldName.
wxString SpinRangeMessage(const wxString& fieldName, int lowest, int highest);

#endif
