#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <wx/aui/auibook.h>

#include "app/editor_frame.h"
#include "dialogs/chase_dlg.h"
#include "document/chase_plan.h"
#include "show/device_image.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

// "Memory 3: 12 steps", "Memory 4: no steps": the memory list of the Build Chase dialog.
std::vector<std::string> MemoryNames(const ShowDocument& document)
{
    std::vector<std::string> names;
    for (int m = 0; m < kMemories; ++m) {
        const StepSlots& slots = document.Memory(m);
        int used = 0;
        if (!IsEmptyMemory(slots))
            for (int j = 0; j < kSlots; ++j)
                used += slots.IsUsed(j) ? 1 : 0;
        names.push_back("Memory " + std::to_string(m + 1) + ": " +
                        (used == 0   ? std::string("no steps")
                         : used == 1 ? std::string("1 step")
                                     : std::to_string(used) + " steps"));
    }
    return names;
}

}  // namespace

void dxEditorFrame::OnBuildChase(wxCommandEvent&)
{
    ChaseSource source;
    const uint8_t* flags = m_editor->Flags();
    for (int channel = 0; channel < kChannels; ++channel)
        if (flags[channel] & ChannelSelected)
            source.channels.push_back(channel);
    std::copy_n(m_editor->Levels(), kChannels, source.base.begin());
    // Fixtures chosen in the Fixtures pane make the items, each fixture one.
    source.fixtures = SelectedFixtures();
    if (!source.fixtures.empty())
        source.rig = m_document.CurrentRig();
    if (source.channels.empty() && source.fixtures.empty()) {
        ShowMessage(Message{kNoChaseChannels, "Build Chase"});
        return;
    }

    // The chase goes into the memory shown, before its first selected row or after its steps.
    ChaseForm form;
    form.memory = std::max(0, CurrentMemory());
    const StepSlots& slots = m_document.Memory(form.memory);
    const int selected = m_selection.FirstRow(form.memory);
    int last = -1;
    if (!IsEmptyMemory(slots))
        for (int j = 0; j < kSlots; ++j)
            if (slots.IsUsed(j))
                last = j;
    form.firstStep = selected >= 0 ? selected + 1 : std::min(last + 2, kSlots);
    form.steps = std::clamp(static_cast<int>(source.fixtures.empty() ? source.channels.size()
                                                                     : source.fixtures.size()),
                            1, kSlots);
    // A fresh seed each time, shown in the dialog, so that a random chase can be made again.
    form.seed = std::to_string(std::random_device{}());

    dxChaseDlg dialog(
        this, form, MemoryNames(m_document),
        [this, &source](const ChaseForm& f) { return PlanChase(m_document, source, f); },
        [this](const StepList& steps) {
            StepSlots chase;
            for (size_t k = 0; k < steps.size(); ++k)
                chase.SetStep(static_cast<int>(k), steps[k].fadeTime, steps[k].duration,
                              steps[k].levels);
            m_playback.PlayChase(chase);
            ShowPlayback();
        });
    const int answer = dialog.ShowModal();
    // Closing the dialog, however it closes, ends its preview.
    if (m_playback.PlayingChase())
        StopPreview();
    if (answer != wxID_OK)
        return;

    const ChaseForm chosen = dialog.Form();
    const ChasePlan& plan = dialog.Plan();
    if (!ShowOutcome(m_document.BuildChase(chosen.memory, plan.first, chosen.replace,
                                           plan.chase.steps)))
        return;
    const int page = m_notebook.GetPageIndex(m_cueLists[chosen.memory]);
    if (page != wxNOT_FOUND && chosen.memory != CurrentMemory())
        m_notebook.SetSelection(page);
}
