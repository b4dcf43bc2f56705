
#include <wx/msgdlg.h>

#include "app/editor_frame.h"
#include "dialogs/store_cue_dlg.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

constexpr TimeValue kAddStepFade = 2000;
constexpr TimeValue kAddStepDuration = 5000;

int NoStep(const dxCueList&)
{
    return -1;
}

}  // namespace

bool dxEditorFrame::FindStepMemory(int (*stepOnChange)(const dxCueList& list))
{
    const int memory = SelectedPageMemory();
    if (memory < 0)
        return false;
    if (memory != m_currentMemory) {
        m_currentMemory = memory;
        m_currentStep = stepOnChange(*m_cueLists[memory]);
    }
    return true;
}

void dxEditorFrame::StoreStepFromDialog(int stepNumber, TimeValue fadeTime, TimeValue duration)
{
    dxStoreCueDlg dialog(stepNumber, fadeTime, duration);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The dialog offers numbers past the last step; those store nothing.
    const int index = dialog.GetStepNumber() - 1;
    if (index < 0 || index >= kSlots)
        return;
    m_currentStep = index;
    m_cueLists[m_currentMemory]->SetStep(index, dialog.m_crossfade, dialog.m_duration,
                                         m_editor->Levels());
}

void dxEditorFrame::OnRecordStep(wxCommandEvent&)
{
    if (!FindStepMemory([](const dxCueList& list) { return list.SelectedStep(); }))
        return;
    if (m_currentStep == -1)
        m_currentStep = 0;
    const dxCueList& list = *m_cueLists[m_currentMemory];
    StoreStepFromDialog(m_currentStep + 1, list.GetFadeTime(m_currentStep),
                        list.GetDuration(m_currentStep));
}

void dxEditorFrame::OnAddStep(wxCommandEvent&)
{
    if (!FindStepMemory([](const dxCueList& list) { return list.NextFreeSlot(); }))
        return;
    const int next = m_cueLists[m_currentMemory]->NextFreeSlot();
    if (next < 0)
        return;
    m_currentStep = next;
    StoreStepFromDialog(next + 1, kAddStepFade, kAddStepDuration);
}

void dxEditorFrame::OnDeleteStep(wxCommandEvent&)
{
    if (!FindStepMemory(NoStep))
        return;
    dxCueList& list = *m_cueLists[m_currentMemory];
    m_currentStep = list.SelectedStep();
    wxMessageDialog question(this, wxString::Format("Delete Cue %d", m_currentStep + 1),
                             "Delete Cue ?", wxYES_NO);
    if (question.ShowModal() == wxID_YES)
        list.ClearStep(m_currentStep);
}

void dxEditorFrame::OnClearMemory(wxCommandEvent&)
{
    if (!FindStepMemory(NoStep))
        return;
    wxMessageDialog question(this, wxString::Format("Clear Cuelist %d", m_currentMemory + 1),
                             "Clear Cuelist ?", wxYES_NO | wxNO_DEFAULT);
    if (question.ShowModal() != wxID_YES)
        return;
    dxCueList& list = *m_cueLists[m_currentMemory];
    for (int index = 0; index < kSlots; ++index)
        list.ClearStep(index);
}

void dxEditorFrame::OnClearEditor(wxCommandEvent&)
{
    m_editor->ClearLevels();
}
