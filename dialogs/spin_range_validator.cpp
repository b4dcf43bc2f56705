#include "dialogs/spin_range_validator.h"

#include <wx/msgdlg.h>
#include <wx/spinctrl.h>

#include "widgets/gtk_workarounds.h"

namespace {

// The number text stands for, when it is a whole number with nothing but blanks around it.
bool ReadWholeNumber(wxString text, long& number)
{
    text.Trim(true).Trim(false);
    return text.ToLong(&number);
}

}  // namespace

dxSpinRangeValidator::dxSpinRangeValidator(const wxString& fieldName) : m_fieldName(fieldName) {}

dxSpinRangeValidator::dxSpinRangeValidator(const dxSpinRangeValidator& other)
    : wxValidator(), m_fieldName(other.m_fieldName)
{
    Copy(other);
}

wxObject* dxSpinRangeValidator::Clone() const
{
    return new dxSpinRangeValidator(*this);
}

void dxSpinRangeValidator::SetWindow(wxWindow* window)
{
    wxValidator::SetWindow(window);
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(window))
        KeepTypedSpinText(spin);
}

bool dxSpinRangeValidator::Validate(wxWindow*)
{
    auto* spin = dynamic_cast<wxSpinCtrl*>(GetWindow());
    // A control the user cannot see cannot be corrected, so it never holds a dialog open.
    if (!spin || !spin->IsShownOnScreen())
        return true;
    long number = 0;
    if (ReadWholeNumber(spin->GetTextValue(), number) && number >= spin->GetMin() &&
        number <= spin->GetMax())
        return true;
    wxMessageBox(SpinRangeMessage(m_fieldName, spin->GetMin(), spin->GetMax()), "Message",
                 wxOK | wxCENTRE);
    spin->SetFocus();
    return false;
}

wxString SpinRangeMessage(const wxString& fieldName, int lowest, int highest)
{
    return wxString::Format("%s must be a number from %d to %d.", fieldName, lowest, highest);
}
