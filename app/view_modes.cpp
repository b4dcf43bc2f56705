#include <algorithm>
#include <utility>
#include <vector>

#include <wx/aui/auibook.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "show/view_pages.h"
#include "widgets/cue_list.h"

namespace {

// The model a View Mode command id chooses; any other id is the Pad model.
ControllerModel ModelFor(int modeId)
{
    switch (modeId) {
    case ID_ViewSlide: return ControllerModel::Slide;
    case ID_ViewPadSlide: return ControllerModel::PadSlide;
    case ID_ViewRail: return ControllerModel::Rail;
    case ID_ViewFerroMini: return ControllerModel::FerroMini;
    case ID_ViewOrbis: return ControllerModel::Orbis;
    default: return ControllerModel::Pad;
    }
}

}  // namespace

void dxEditorFrame::ApplyViewMode(int modeId)
{
    std::vector<std::pair<dxCueList*, wxString>> pages;
    for (const ViewPage& page : ViewModePages(ModelFor(modeId), m_document.Show().settings))
        pages.emplace_back(m_cueLists[page.memory], wxString::FromUTF8(page.caption));

    // The pages change in place and the notebook never goes without one. An emptied notebook
    // would discard its tab control and put a new one in its place, while the old one stayed
    // on screen until the next idle time: clicks reached it, and its page list, opened then,
    // outlived the control it was shown on.
    size_t kept = 0;
    while (kept < pages.size() && kept < m_notebook.GetPageCount() &&
           m_notebook.GetPage(kept) == pages[kept].first)
        ++kept;
    while (m_notebook.GetPageCount() > std::max<size_t>(kept, 1))
        m_notebook.RemovePage(m_notebook.GetPageCount() - 1);
    // With nothing kept, the one page left may be one the mode does not show: it goes last.
    wxWindow* leftover = kept == 0 ? m_notebook.GetPage(0) : nullptr;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i < m_notebook.GetPageCount() && m_notebook.GetPage(i) == pages[i].first) {
            if (m_notebook.GetPageText(i) != pages[i].second)
                m_notebook.SetPageText(i, pages[i].second);
            continue;
        }
        m_notebook.InsertPage(i, pages[i].first, pages[i].second, false);
    }
    if (leftover && m_notebook.GetPageIndex(leftover) >= static_cast<int>(pages.size()))
        m_notebook.RemovePage(m_notebook.GetPageIndex(leftover));

    for (dxCueList* list : m_cueLists)
        if (m_notebook.GetPageIndex(list) == wxNOT_FOUND)
            list->Show(false);
    // A new view starts on its first page.
    if (m_notebook.GetSelection() != 0)
        m_notebook.SetSelection(0);
}

void dxEditorFrame::ReapplyViewModeKeepingPage()
{
    const Selection kept = m_selection;
    const int memory = SelectedPageMemory();
    ApplyViewMode(m_viewMode);
    const int page = memory < 0 ? wxNOT_FOUND : m_notebook.GetPageIndex(m_cueLists[memory]);
    if (page == wxNOT_FOUND)
        return;
    if (m_notebook.GetSelection() != page)
        m_notebook.SetSelection(page);
    Select(kept);
}

void dxEditorFrame::OnViewMode(wxCommandEvent& event)
{
    m_viewMode = event.GetId();
    ApplyViewMode(m_viewMode);
}
