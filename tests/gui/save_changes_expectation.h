#ifndef CORVANE_TESTS_GUI_SAVE_CHANGES_EXPECTATION_H
#define CORVANE_TESTS_GUI_SAVE_CHANGES_EXPECTATION_H

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

namespace guitest {

// Answers the "Save Changes" question after checking its words, its three buttons with their
// labels (Save the default) and that the main window is its parent.
class ExpectSaveChanges : public wxExpectModalBase<wxMessageDialog, ExpectSaveChanges> {
public:
    // name as the title shows it, or "Untitled"; words end the question ("before closing?").
    ExpectSaveChanges(wxWindow* parent, const wxString& name, const wxString& words, int answer)
        : m_parent(parent),
          m_message("Save the changes to \"" + name + "\" " + words),
          m_answer(answer)
    {
        m_description = "Save Changes question \"" + m_message + "\"";
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetParent(), m_parent);
        EXPECT_EQ(dialog->GetCaption(), "Save Changes");
        EXPECT_EQ(dialog->GetMessage(), m_message);
        const long buttons = wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxCANCEL_DEFAULT;
        EXPECT_EQ(dialog->GetMessageDialogStyle() & buttons, wxYES_NO | wxCANCEL);
        EXPECT_EQ(Mnemonic(dialog->GetYesLabel()), "&Save");
        EXPECT_EQ(Mnemonic(dialog->GetNoLabel()), "&Don't Save");
        EXPECT_EQ(Mnemonic(dialog->GetCancelLabel()), "&Cancel");
        return m_answer;
    }

private:
    // GTK keeps a label with its mnemonic written as '_'.
    static wxString Mnemonic(wxString label)
    {
        label.Replace("_", "&");
        return label;
    }

    wxWindow* m_parent;
    wxString m_message;
    int m_answer;
};

}  // namespace guitest

#endif
