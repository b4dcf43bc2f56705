/*
 * Carries out the commands that record, add, delete and clear steps, clear the editor, and undo
 * and redo. The step commands first call MakeSelectedPageCurrent and only then read the memory
 * from m_selection, because the page shown may belong to another memory than the current one.
 * Record and add share StoreStepFromDialog. Undo and redo end in ShowUndoneStep, which brings the
 * changed place into view. Memories and steps count from 0 in the code and from 1 in what the user
 * sees.
 */
#include "app/editor_frame.h"
#include "dialogs/store_cue_dlg.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

// This and the two functions below share one signature so that a command can hand its choice of
// step to MakeSelectedPageCurrent.
int SelectedRow(const ShowDocument&, const Selection& selection, int memory)
{
    return selection.FirstRow(memory);
}

int NextToAdd(const ShowDocument& document, const Selection&, int memory)
{
    return document.ProposeAddStep(memory).index;
}

int NoStep(const ShowDocument&, const Selection&, int)
{
    return -1;
}

}  // namespace

// Returns false when the page shown has no memory, and the command must then stop. The step is
// worked out from the selection as it was before Select replaces it.
bool dxEditorFrame::MakeSelectedPageCurrent(
    int (*stepOnChange)(const ShowDocument&, const Selection&, int))
{
    const int memory = SelectedPageMemory();
    if (memory < 0)
        return false;
    Select(m_selection.ForCommand(memory, stepOnChange(m_document, m_selection, memory)));
    return true;
}

void dxEditorFrame::StoreStepFromDialog(const StepProposal& proposal, bool add)
{
    // Index 0 appears as step 1 in the dialog; the subtraction below turns the chosen number back.
    dxStoreCueDlg dialog(proposal.index + 1, proposal.fadeTime, proposal.duration);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The dialog offers numbers past the last step; those store nothing.
    const int index = dialog.GetStepNumber() - 1;
    if (index < 0 || index >= kSlots)
        return;
    // The user may have picked another number than the proposed one, so the current step moves to
    // it before storing. A cancelled dialog or a number out of range never gets here.
    Select(m_selection.AtStep(index));
    const int memory = m_selection.Memory();
    const uint8_t* levels = m_editor->Levels();
    ShowOutcome(add ? m_document.AddStep(memory, index, dialog.m_crossfade, dialog.m_duration,
                                         levels)
                    : m_document.RecordStep(memory, index, dialog.m_crossfade,
                                            dialog.m_duration, levels));
}

void dxEditorFrame::OnRecordStep(wxCommandEvent&)
{
    if (!MakeSelectedPageCurrent(SelectedRow))
        return;
    // Without a current step, Record Step proposes step 1.
    if (m_selection.Step() == -1)
        Select(m_selection.AtStep(0));
    StoreStepFromDialog(m_document.ProposeRecordStep(m_selection.Memory(), m_selection.Step()),
                        false);
}

void dxEditorFrame::OnAddStep(wxCommandEvent&)
{
    if (!MakeSelectedPageCurrent(NextToAdd))
        return;
    const int memory = m_selection.Memory();
    const StepProposal proposal = m_document.ProposeAddStep(memory);
    if (proposal.index < 0) {
        // Steps are added after the highest one used, so a memory whose step 100 is used takes
        // none, even with lower steps free.
        SetStatusText(wxString::Format("Memory %d is full: its step %d is used", memory + 1, kSlots),
                      0);
        return;
    }
    // Selected before the dialog opens, so the proposed step stays current even when the user
    // cancels.
    Select(m_selection.AtStep(proposal.index));
    StoreStepFromDialog(proposal, true);
}

void dxEditorFrame::OnDeleteStep(wxCommandEvent&)
{
    if (!MakeSelectedPageCurrent(NoStep))
        return;
    const int memory = m_selection.Memory();
    // With several rows selected, the first one becomes the current step and is the one passed on
    // for deletion.
    Select(m_selection.AtStep(m_selection.FirstRow(memory)));
    ShowOutcome(m_document.DeleteStep(memory, m_selection.Step(), *this));
}

void dxEditorFrame::OnClearMemory(wxCommandEvent&)
{
    if (!MakeSelectedPageCurrent(NoStep))
        return;
    ShowOutcome(m_document.ClearMemory(m_selection.Memory(), *this));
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
    // A null name means there is nothing to undo: the item is disabled and loses the name of the
    // last change.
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
    // Comes before the switch because a step or memory without a page returns early, and the title
    // has to be brought up to date then too.
    UpdateTitle();
    switch (outcome.scope) {
    case ChangeScope::Step:
    case ChangeScope::Memory: {
        // A memory the view mode does not show changes no page.
        const int page = m_notebook.GetPageIndex(m_cueLists[outcome.memory]);
        if (page == wxNOT_FOUND)
            return;
        // The page is turned first, so that the step is selected on the page the user then sees.
        if (m_notebook.GetSelection() != page)
            m_notebook.SetSelection(page);
        // The step is selected for the user to see; its levels are not loaded.
        Select(m_selection.AfterHistory(outcome, m_document.Show()));
        break;
    }
    case ChangeScope::Show:
        // As Import does: the playback option decides the pages.
        ApplyViewMode(m_viewMode);
        break;
    case ChangeScope::Settings:  // the change listener has shown the pages again
    case ChangeScope::Tables:
    case ChangeScope::Rig:
    case ChangeScope::None:
        break;
    }
}
