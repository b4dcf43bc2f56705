/*
 * Builds the notebook's pages from a fixed table of view modes. ApplyViewMode() takes all pages
 * out, then adds the mode's runs and, if the show's playback option is 1, its single pages. The
 * cue lists outlive this: they are only detached, hidden and shown again.
 */
#include <wx/aui/auibook.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "widgets/cue_list.h"

namespace {

// A run of pages: captions "<prefix> <number>" for memories first..last, numbered from firstNumber.
struct PageRun {
    const char* prefix;
    int firstMemory;  // 1-based
    int lastMemory;
    int firstNumber;
};

// A single page shown only with the playback option on.
struct PlaybackPage {
    const char* caption;
    int memory;  // 1-based
};

// Entries a model leaves out are zero-initialised, so a null prefix or caption marks an unused
// place.
struct ViewModel {
    int id;
    PageRun runs[2];
    PlaybackPage playback[4];
};

constexpr PlaybackPage kUp{"Button Up", 13};
constexpr PlaybackPage kDown{"Button Down", 14};
constexpr PlaybackPage kOut{"Button Out", 15};
constexpr PlaybackPage kStore{"Button Store", 16};

const ViewModel kModels[] = {
    {ID_ViewPad, {{"Button", 1, 12, 1}}, {kUp, kDown, kOut, kStore}},
    {ID_ViewSlide, {{"Fader", 1, 5, 1}}, {kUp, kDown, kStore}},
    {ID_ViewPadSlide, {{"Button", 1, 6, 1}, {"Fader", 7, 9, 1}}, {kUp, kDown, kStore}},
    {ID_ViewRail, {{"Contact", 1, 12, 1}}, {}},
    {ID_ViewFerroMini, {{"Button", 1, 20, 1}, {"Fader", 21, 30, 21}}, {}},
    {ID_ViewOrbis, {{"Memory", 1, 30, 1}}, {}},
};

// An unknown ID falls back to the first model.
const ViewModel& ModelFor(int modeId)
{
    for (const ViewModel& model : kModels)
        if (model.id == modeId)
            return model;
    return kModels[0];
}

}  // namespace

void dxEditorFrame::ApplyViewMode(int modeId)
{
    // RemovePage() detaches a page without destroying its window and returns false once none is
    // left, which ends the loop.
    while (m_notebook.RemovePage(0)) {
    }
    for (dxCueList* list : m_cueLists)
        list->Show(false);

    auto addPage = [this](int memory, const wxString& caption) {
        // The tables count memories from 1, the array from 0.
        dxCueList* list = m_cueLists[memory - 1];
        list->Show(true);
        m_notebook.AddPage(list, caption, false);
    };

    const ViewModel& model = ModelFor(modeId);
    // Captions need not match memory numbers: the run {"Fader", 7, 9, 1} shows memories 7 to 9 as
    // "Fader 1" to "Fader 3".
    for (const PageRun& run : model.runs)
        for (int memory = run.firstMemory; run.prefix && memory <= run.lastMemory; ++memory)
            addPage(memory, wxString::Format("%s %d", run.prefix,
                                             run.firstNumber + memory - run.firstMemory));
    if (m_document.Show().settings.playbackOption == 1)
        for (const PlaybackPage& page : model.playback)
            if (page.caption)
                addPage(page.memory, page.caption);
}

void dxEditorFrame::OnViewMode(wxCommandEvent& event)
{
    m_viewMode = event.GetId();
    ApplyViewMode(m_viewMode);
}
