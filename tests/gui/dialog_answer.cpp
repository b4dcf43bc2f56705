/*
 * Presses a dialog's button by sending its click event directly; a missing or disabled button
 * fails the test and no event is sent.
 */
#include "tests/gui/dialog_answer.h"

#include <wx/button.h>

namespace guitest {

void Click(wxWindow* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    ASSERT_TRUE(button->IsEnabled()) << "button " << id << " is disabled";
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

}  // namespace guitest
