#ifndef CORVANE_TESTS_GUI_CHASE_DIALOG_EXPECTATION_H
#define CORVANE_TESTS_GUI_CHASE_DIALOG_EXPECTATION_H

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textentry.h>

#include "dialogs/chase_dlg.h"
#include "tests/gui/dialog_answer.h"

// Answers the Build Chase dialog: runs the action given on it, as the user would work in it, and
// for wxID_OK does what the OK button does (a refused OK fails the test).
template <>
class wxExpectModal<dxChaseDlg> : public guitest::DialogAnswer<dxChaseDlg> {
public:
    using DialogAnswer::DialogAnswer;
};

namespace guitest {

// The fields of the Build Chase dialog set as picking or typing would, each change heard by the
// dialog as the control's own event.
inline void Changed(wxWindow* control)
{
    wxCommandEvent event(wxEVT_TEXT, control->GetId());
    event.SetEventObject(control);
    control->ProcessWindowEvent(event);
}

inline void PickChoice(wxWindow* dialog, int id, int selection)
{
    auto* choice = dynamic_cast<wxChoice*>(dialog->FindWindow(id));
    ASSERT_NE(choice, nullptr) << "no list " << id;
    choice->SetSelection(selection);
    Changed(choice);
}

inline void PickRadio(wxWindow* dialog, int id, int selection)
{
    auto* radio = dynamic_cast<wxRadioBox*>(dialog->FindWindow(id));
    ASSERT_NE(radio, nullptr) << "no radio box " << id;
    radio->SetSelection(selection);
    Changed(radio);
}

inline void TypeNumber(wxWindow* dialog, int id, int value)
{
    auto* spin = dynamic_cast<wxSpinCtrl*>(dialog->FindWindow(id));
    ASSERT_NE(spin, nullptr) << "no spin control " << id;
    spin->SetValue(value);
    Changed(spin);
}

inline void TypeText(wxWindow* dialog, int id, const wxString& text)
{
    auto* entry = dynamic_cast<wxTextEntry*>(dialog->FindWindow(id));
    ASSERT_NE(entry, nullptr) << "no text field " << id;
    entry->SetValue(text);  // sends the field's own text event
}

inline wxString Shown(wxWindow* dialog, int id)
{
    auto* text = dynamic_cast<wxStaticText*>(dialog->FindWindow(id));
    return text ? text->GetLabel() : wxString("(no text " + std::to_string(id) + ")");
}

}  // namespace guitest

#endif
