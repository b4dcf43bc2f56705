/*
 * Puts the document's questions and messages on screen and turns the user's response into values
 * the document can act on. The frame passes itself to calls such as ConfirmLeaving, so the
 * document can ask without knowing the toolkit. The outcome then goes through ShowOutcome, whose
 * result tells a command whether to go on.
 */
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "app/editor_frame.h"
#include "document/recovery.h"
#include "files/settings_file.h"

Answer dxEditorFrame::Ask(const Question& question)
{
    long style = question.withCancel ? wxYES_NO | wxCANCEL : wxYES_NO;
    if (question.noDefault)
        style |= wxNO_DEFAULT;
    if (question.centred)
        style |= wxCENTRE;
    wxMessageDialog dialog(this, wxString::FromUTF8(question.text),
                           wxString::FromUTF8(question.caption), style);
    if (question.kind == Question::Kind::SaveChanges)
        dialog.SetYesNoCancelLabels("&Save", "&Don't Save", "&Cancel");
    // Here the button labelled Cancel is the dialog's No button, so pressing it returns Answer::No
    // and not Answer::Cancel.
    if (question.kind == Question::Kind::FileChanged)
        dialog.SetYesNoLabels("&Overwrite", "&Cancel");
    if (question.kind == Question::Kind::ReplaceMemory)
        dialog.SetYesNoLabels("&Replace", "&Cancel");
    switch (dialog.ShowModal()) {
    case wxID_YES: return Answer::Yes;
    case wxID_NO: return Answer::No;
    default: return Answer::Cancel;
    }
}

std::string dxEditorFrame::ChooseSavePath(const std::string& proposedName)
{
    return ChooseShowPath(wxString::FromUTF8(proposedName)).utf8_string();
}

void dxEditorFrame::ShowMessage(const Message& message)
{
    wxMessageBox(wxString::FromUTF8(message.text), wxString::FromUTF8(message.caption),
                 wxOK | wxCENTRE);
}

bool dxEditorFrame::ShowOutcome(const Outcome& outcome)
{
    if (outcome.message)
        ShowMessage(*outcome.message);
    UpdateTitle();
    return outcome.done;
}

bool dxEditorFrame::ConfirmLeaving(Leaving leaving)
{
    if (!ShowOutcome(m_document.ConfirmLeaving(leaving, *this)))
        return false;
    // Going on with a show still modified is "Don't Save": its changes are given up.
    m_recovery->Remove();
    return true;
}
