/*
 * Words the recovery question and reduces the dialog's result to three answers.
 */
#include "app/recovery_question.h"

#include <wx/datetime.h>
#include <wx/msgdlg.h>

#include "document/show_document.h"

wxString dxShowName(const wxString& path)
{
    return wxString::FromUTF8(ShowName(path.utf8_string()));
}

int dxAskToRecoverShow(wxWindow* parent, const wxString& originalPath, time_t savedAt)
{
    const wxString text = wxString::Format(
        "The editor ended with unsaved changes to \"%s\" (saved for recovery at %s). Recover them?",
        dxShowName(originalPath), wxDateTime(savedAt).Format("%H:%M"));
    wxMessageDialog question(parent, text, "Recover Show", wxYES_NO | wxYES_DEFAULT);
    question.SetYesNoLabels("&Recover", "&Discard");
    const int answer = question.ShowModal();
    // The caller discards the recovery file on wxID_NO, so any result other than the two buttons
    // must become wxID_CANCEL, which keeps it for the next start.
    return answer == wxID_YES || answer == wxID_NO ? answer : wxID_CANCEL;
}
