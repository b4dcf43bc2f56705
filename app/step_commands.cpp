/*
 * Carries out the step, memory and editor commands, and moves the selection to what an undo or
 * redo changed. A step command first calls MakeSelectedPageCurrent(), which brings m_currentMemory
 * in line with the selected page, and then passes its edit to the document. Record and add share
 * StoreStepFromDialog(), where the user confirms the number and times. Undo and redo run the other
 * way: the document's outcome decides the page and row. Memories and steps count from 0 here, and
 * step -1 stands for none.
 */
#include "app/editor_frame.h"
#include "dialogs/store_cue_dlg.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

int SelectedRow(const ShowDocument&, const dxCueList& list, int)
{
    return list.SelectedStep();
}

int NextToAdd(const ShowDocument& document, const dxCueList&, int memory)
{
    return document.ProposeAddStep(memory).index;
}

int NoStep(const ShowDocument&, const dxCueList&, int)
{
    return -1;
}

}  // namespace

// stepOnChange runs only when the selected page belongs to another memory, so a command repeated
// on one page keeps the step it had. With a negative memory both fields stay as they are, and the
// caller must stop.
bool dxEditorFrame::MakeSelectedPageCurrent(
    int (*stepOnChange)(const ShowDocument&, const dxCueList&, int))
{
    const int memory = SelectedPageMemory();
    if (memory < 0)
        return false;
    if (memory != m_currentMemory) {
        m_currentMemory = memory;
        m_currentStep = stepOnChange(m_document, *m_cueLists[memory], memory);
    }
    return true;
}

void dxEditorFrame::StoreStepFromDialog(const StepProposal& proposal, bool add)
{
    // The dialog counts from 1: index 4 is shown as 5, and an answer of 5 becomes index 4 again.
    dxStoreCueDlg dialog(proposal.index + 1, proposal.fadeTime, proposal.duration);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The dialog offers numbers past the last step; those store nothing.
    const int index = dialog.GetStepNumber() - 1;
    if (index < 0 || index >= kSlots)
        return;
    m_currentStep = index;
    const uint8_t* levels = m_editor->Levels();
    ShowOutcome(add ? m_document.AddStep(m_currentMemory, index, dialog.m_crossfade,
                                         dialog.m_duration, levels)
                    : m_document.RecordStep(m_currentMemory, index, dialog.m_crossfade,
                                            dialog.m_duration, levels));
}

void dxEditorFrame::OnRecordStep(wxCommandEvent&)
{
    if (!MakeSelectedPageCurrent(SelectedRow))
        return;
    // With no current step, recording proposes the first one.
    if (m_currentStep == -1)
        m_currentStep = 0;
    StoreStepFromDialog(m_document.ProposeRecordStep(m_currentMemory, m_currentStep), false);
}

void dxEditorFrame::OnAddStep(wxCommandEvent&)
{
    if (!MakeSelectedPageCurrent(NextToAdd))
        return;
    // Asked again here because MakeSelectedPageCurrent() asks only on a change of memory and keeps
    // just the index, not the times.
    const StepProposal proposal = m_document.ProposeAddStep(m_currentMemory);
    if (proposal.index < 0)
        return;
    m_currentStep = proposal.index;
    StoreStepFromDialog(proposal, true);
}

void dxEditorFrame::OnDeleteStep(wxCommandEvent&)
{
    if (!MakeSelectedPageCurrent(NoStep))
        return;
    // The row selected now is deleted, whatever step an earlier command left in m_currentStep.
    m_currentStep = m_cueLists[m_currentMemory]->SelectedStep();
    ShowOutcome(m_document.DeleteStep(m_currentMemory, m_currentStep, *this));
}

void dxEditorFrame::OnClearMemory(wxCommandEvent&)
{
    if (!MakeSelectedPageCurrent(NoStep))
        return;
    ShowOutcome(m_document.ClearMemory(m_currentMemory, *this));
}

void dxEditorFrame::OnClearEditor(wxCommandEvent&)
{
    m_editor->ClearLevels();
}

void dxEditorFrame::OnUndo(wxCommandEvent&)
{
    ShowUndoneStep(m_document.Undo());
}

void dxEditorFrame::OnRedo(wxCommandEvent&)
{
    ShowUndoneStep(m_document.Redo());
}

void dxEditorFrame::OnUpdateUndo(wxUpdateUIEvent& event)
{
    const char* name = m_document.UndoName();
    event.Enable(name != nullptr);
    event.SetText(name ? wxString("&Undo ") + name : wxString("&Undo"));
}

void dxEditorFrame::OnUpdateRedo(wxUpdateUIEvent& event)
{
    const char* name = m_document.RedoName();
    event.Enable(name != nullptr);
    event.SetText(name ? wxString("Re&do ") + name : wxString("Re&do"));
}

void dxEditorFrame::ShowUndoneStep(const Outcome& outcome)
{
    if (!outcome.done)
        return;
    UpdateTitle();
    switch (outcome.scope) {
    case ChangeScope::Step:
    case ChangeScope::Memory: {
        // A memory the view mode does not show changes no page.
        const int page = m_notebook.GetPageIndex(m_cueLists[outcome.memory]);
        if (page == wxNOT_FOUND)
            return;
        if (m_notebook.GetSelection() != page)
            m_notebook.SetSelection(page);
        m_currentMemory = outcome.memory;
        // Undoing an add can leave the slot empty; then no row is selected, as after a change to a
        // whole memory.
        m_currentStep = outcome.scope == ChangeScope::Step &&
                                m_document.Memory(outcome.memory).IsUsed(outcome.step)
                            ? outcome.step
                            : -1;
        // Raised just around SelectStep() to mark this row change as made by the program.
        m_selectingRow = true;
        m_cueLists[outcome.memory]->SelectStep(m_currentStep);
        m_selectingRow = false;
        break;
    }
    case ChangeScope::Settings:
    case ChangeScope::Show:
        // As OK in the settings dialog and Import do: the playback option decides the pages.
        ApplyViewMode(m_viewMode);
        break;
    case ChangeScope::Tables:
    case ChangeScope::None:
        break;
    }
}
