#ifndef CORVANE_TESTS_GUI_MESSAGE_BOX_EXPECTATION_H
#define CORVANE_TESTS_GUI_MESSAGE_BOX_EXPECTATION_H

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

namespace guitest {

// Answers a message box after checking its text, caption and buttons (with wxNO_DEFAULT and
// wxCENTRE). Use it in wxTEST_DIALOG in place of wxExpectModal<wxMessageDialog>. The parent is
// not checked: on GTK a message box without one takes the top window as its parent.
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox> {
public:
    ExpectMessageBox(const wxString& message, const wxString& caption, long buttons, int answer)
        : m_message(message), m_caption(caption), m_buttons(buttons), m_answer(answer)
    {
        m_description = "message box \"" + message + "\"";
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        const long kButtonBits = wxOK | wxCANCEL | wxYES_NO | wxNO_DEFAULT | wxCENTRE;
        EXPECT_EQ(dialog->GetMessage(), m_message);
        EXPECT_EQ(dialog->GetCaption(), m_caption);
        EXPECT_EQ(dialog->GetMessageDialogStyle() & kButtonBits, m_buttons);
        return m_answer;
    }

private:
    wxString m_message;
    wxString m_caption;
    long m_buttons;
    int m_answer;
};

}  // namespace guitest

#endif
