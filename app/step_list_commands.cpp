// Insert Step, Move Steps Up and Down, Set Times and Copy Memory To: the commands that rearrange
// or retime the steps of the memory shown. Each asks its dialog, calls one operation of the
// document and shows the selection that follows it.

#include <algorithm>
#include <utility>
#include <vector>

#include "app/editor_frame.h"
#include "dialogs/copy_memory_dlg.h"
#include "dialogs/set_times_dlg.h"
#include "dialogs/store_cue_dlg.h"
#include "widgets/cue_list.h"
#include "widgets/channel_editor.h"

namespace {

int NoStep(const ShowDocument&, const Selection&, int)
{
    return -1;
}

SelectedRows RowsOf(const std::vector<int>& slots)
{
    SelectedRows rows;
    for (int slot : slots)
        rows.set(slot);
    return rows;
}

}  // namespace

void dxEditorFrame::OnInsertStep(wxCommandEvent&)
{
    if (!MakeSelectedPageCurrent(NoStep))
        return;
    const int memory = m_selection.Memory();
    // A memory whose step 100 is used is refused before the dialog opens.
    if (!ShowOutcome(m_document.CanInsertStep(memory)))
        return;
    const StepProposal proposal =
        m_document.ProposeInsertStep(memory, m_selection.FirstRow(memory));
    if (proposal.index < 0)
        return;
    dxStoreCueDlg dialog(proposal.index + 1, proposal.fadeTime, proposal.duration);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The dialog offers numbers past the last step; those store nothing.
    const int index = dialog.GetStepNumber() - 1;
    if (index < 0 || index >= kSlots)
        return;
    if (!ShowOutcome(m_document.InsertStep(memory, index, dialog.m_crossfade, dialog.m_duration,
                                           m_editor->Levels())))
        return;
    // The new step is the current one, its row alone selected, as after Add Step.
    if (m_document.Memory(memory).IsUsed(index))
        Select(m_selection.PickRow(memory, index, RowsOf({index})));
}

void dxEditorFrame::MoveSelectedSteps(int direction)
{
    if (!MakeSelectedPageCurrent(NoStep))
        return;
    const int memory = m_selection.Memory();
    const std::vector<int> slots = SelectedSlots();
    if (slots.empty())
        return;
    std::vector<int> moved;
    if (!ShowOutcome(m_document.MoveSteps(memory, slots, direction, &moved)) ||
        moved.size() != slots.size())
        return;
    // The rows follow their steps, and so does the current step when it is one of them; the
    // selected steps keep their order, so the k-th selected slot is now moved[k].
    const auto at = std::find(slots.begin(), slots.end(), m_selection.Step());
    const int current = at == slots.end() ? moved.front() : moved[at - slots.begin()];
    Select(m_selection.PickRow(memory, current, RowsOf(moved)));
}

void dxEditorFrame::OnMoveStepsUp(wxCommandEvent&)
{
    MoveSelectedSteps(-1);
}

void dxEditorFrame::OnMoveStepsDown(wxCommandEvent&)
{
    MoveSelectedSteps(1);
}

void dxEditorFrame::OnSetTimes(wxCommandEvent&)
{
    if (!MakeSelectedPageCurrent(NoStep))
        return;
    const int memory = m_selection.Memory();
    const std::vector<int> slots = SelectedSlots();
    if (slots.empty()) {
        SetStatusText("Set Times: select the steps first", 0);
        return;
    }
    std::vector<std::pair<TimeValue, TimeValue>> times;
    for (int slot : slots)
        times.emplace_back(m_document.Memory(memory).GetFadeTime(slot),
                           m_document.Memory(memory).GetDuration(slot));
    dxSetTimesDlg dialog(this, std::move(times));
    if (dialog.ShowModal() != wxID_OK)
        return;
    const Selection before = m_selection;
    if (!ShowOutcome(m_document.SetTimes(memory, slots, dialog.FadeChange(),
                                         dialog.DurationChange())))
        return;
    // The same steps stay selected, ready for another change.
    Select(m_selection.PickRow(memory, before.Step(), before.Rows(memory)));
}

void dxEditorFrame::OnCopyMemoryTo(wxCommandEvent&)
{
    if (!MakeSelectedPageCurrent(NoStep))
        return;
    const int from = m_selection.Memory();
    std::vector<int> counts(kMemories);
    for (int m = 0; m < kMemories; ++m)
        counts[m] = m_document.StepCount(m);
    // Each memory is also named by its page's caption, where the view mode shows one.
    std::vector<wxString> captions(kMemories);
    for (size_t page = 0; page < m_notebook.GetPageCount(); ++page)
        for (int m = 0; m < kMemories; ++m)
            if (m_notebook.GetPage(page) == m_cueLists[m])
                captions[m] = m_notebook.GetPageText(page);
    dxCopyMemoryDlg dialog(this, counts, from, captions);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const int to = dialog.GetChosen();
    if (to < 0)
        return;
    const Outcome outcome = m_document.CopyMemory(from, to, *this);
    if (ShowOutcome(outcome) && outcome.changed)
        SetStatusText(wxString::Format("Memory %d copied into memory %d", from + 1, to + 1), 0);
}
