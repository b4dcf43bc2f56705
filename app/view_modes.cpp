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
    while (m_notebook.RemovePage(0)) {
    }
    for (dxCueList* list : m_cueLists)
        list->Show(false);

    for (const ViewPage& page : ViewModePages(ModelFor(modeId), m_document.Show().settings)) {
        dxCueList* list = m_cueLists[page.memory];
        list->Show(true);
        m_notebook.AddPage(list, wxString::FromUTF8(page.caption), false);
    }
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
