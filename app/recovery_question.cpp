/*
 * Puts the recovery question into words from the show's path and the time of the copy, and turns
 * the dialog's result into one of three answers.
 */
#include "app/recovery_question.h"

#include <wx/datetime.h>
#include <wx/msgdlg.h>

#include "document/show_document.h"

wxString dxShowName(const wxString& path)
{
    return wxString::FromUTF8(ShowName(path.utf8_string()));
}

int dxAskToRecoverShow(wxWindow* parent, const wxString& originalPath, bool pathKnown,
                       time_t savedAt)
{
    wxString show = "\"" + dxShowName(originalPath) + "\"";
    wxString file = originalPath;
    // pathKnown is tested first: an unknown path may be empty too, and would otherwise be
    // described as a show that was never saved.
    if (!pathKnown) {
        show = "a show";
        file = "not known (the note of where it came from was lost)";
    } else if (originalPath.empty()) {
        file = "none (never saved)";
    }
    const wxString text = wxString::Format(
        "The editor ended with unsaved changes to %s.\n\nFile: %s\nSaved for recovery: %s\n\n"
        "Recover them?",
        show, file, wxDateTime(savedAt).Format("%Y-%m-%d %H:%M:%S"));
    wxMessageDialog question(parent, text, "Recover Show", wxYES_NO | wxYES_DEFAULT);
    question.SetYesNoLabels("&Recover", "&Discard");
    const int answer = question.ShowModal();
    // Any result but the two buttons' own counts as cancelled.
    return answer == wxID_YES || answer == wxID_NO ? answer : wxID_CANCEL;
}
