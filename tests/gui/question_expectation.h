#ifndef CORVANE_TESTS_GUI_QUESTION_EXPECTATION_H
#define CORVANE_TESTS_GUI_QUESTION_EXPECTATION_H

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

namespace guitest {

// Answers a question with two buttons after checking its caption, its words, the labels of its
// buttons (Yes first) and that No, the second button, is the default.
class ExpectTwoButtonQuestion
    : public wxExpectModalBase<wxMessageDialog, ExpectTwoButtonQuestion> {
public:
    ExpectTwoButtonQuestion(const wxString& caption, const wxString& message,
                            const wxString& yesLabel, const wxString& noLabel, int answer)
        : m_caption(caption), m_message(message), m_yes(yesLabel), m_no(noLabel), m_answer(answer)
    {
        m_description = "question \"" + caption + "\"";
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetCaption(), m_caption);
        EXPECT_EQ(dialog->GetMessage(), m_message);
        const long buttons = wxYES_NO | wxCANCEL | wxNO_DEFAULT;
        EXPECT_EQ(dialog->GetMessageDialogStyle() & buttons, wxYES_NO | wxNO_DEFAULT);
        EXPECT_EQ(Mnemonic(dialog->GetYesLabel()), m_yes);
        EXPECT_EQ(Mnemonic(dialog->GetNoLabel()), m_no);
        return m_answer;
    }

private:
    // GTK keeps a label with its mnemonic written as '_'.
    static wxString Mnemonic(wxString label)
    {
        label.Replace("_", "&");
        return label;
    }

    wxString m_caption;
    wxString m_message;
    wxString m_yes;
    wxString m_no;
    int m_answer;
};

}  // namespace guitest

#endif
