#ifndef CORVANE_TESTS_GUI_STEPS_LEFT_OUT_EXPECTATION_H
#define CORVANE_TESTS_GUI_STEPS_LEFT_OUT_EXPECTATION_H

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include "tests/gui/message_box_expectation.h"

namespace guitest {

// Answers the question asked before a show is saved or exported without some of its steps:
// checks the list it names (UTF-8, one line per memory), the question that ends it, Yes and No
// with No the default, and that the main window is its parent.
class ExpectStepsLeftOut : public ExpectMessageBox {
public:
    ExpectStepsLeftOut(wxWindow* parent, const char* list, const char* question, int answer)
        : ExpectMessageBox("These steps would be left out:\n\n" + wxString::FromUTF8(list) +
                               "\n\n" + question,
                           "Steps Left Out", wxYES_NO | wxNO_DEFAULT | wxCENTRE, answer),
          m_parent(parent)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetParent(), m_parent);
        return ExpectMessageBox::OnInvoked(dialog);
    }

private:
    wxWindow* m_parent;
};

}  // namespace guitest

#endif
