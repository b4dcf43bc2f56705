/*
 * Command handlers for the show's preheat, mask and fine channel tables: Edit loads a table into
 * the level editor, Store hands the editor's current levels to the document, and each document
 * call's result goes to ShowOutcome.
 */
#include "app/editor_frame.h"
#include "dialogs/fine_select_dlg.h"
#include "widgets/channel_editor.h"

void dxEditorFrame::OnPreheatEdit(wxCommandEvent&)
{
    m_editor->SetLevels(m_document.Show().preheat);
}

void dxEditorFrame::OnPreheatStore(wxCommandEvent&)
{
    ShowOutcome(m_document.StorePreheat(m_editor->Levels()));
}

void dxEditorFrame::OnPreheatClear(wxCommandEvent&)
{
    ShowOutcome(m_document.ClearPreheat());
}

void dxEditorFrame::OnMaskEdit(wxCommandEvent&)
{
    m_editor->SetLevels(m_document.Show().mask);
}

void dxEditorFrame::OnMaskStore(wxCommandEvent&)
{
    ShowOutcome(m_document.StoreMask(m_editor->Levels()));
}

void dxEditorFrame::OnMaskClear(wxCommandEvent&)
{
    ShowOutcome(m_document.ClearMask());
}

void dxEditorFrame::OnFineChannels(wxCommandEvent&)
{
    dxFineSelectDlg* dialog =
        new dxFineSelectDlg(m_document.Show().mask16, &m_document.CurrentRig());
    // Any other result skips the document call, so cancelling leaves the fine channels as they
    // were.
    if (dialog->ShowModal() == wxID_OK) {
        uint8_t table[kChannels];
        const bool present = dialog->GetChosen(table);
        ShowOutcome(m_document.SetFineChannels(table, present));
    }
    // ShowModal leaves the heap-allocated dialog alive, so it is destroyed here whatever the
    // answer.
    dialog->Destroy();
}
