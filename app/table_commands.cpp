#include <algorithm>
#include <iterator>

#include <wx/msgdlg.h>

#include "app/editor_frame.h"
#include "dialogs/fine_select_dlg.h"
#include "show/channel_tables.h"
#include "widgets/channel_editor.h"

namespace {

void ShowMessage(const wxString& text)
{
    wxMessageBox(text, "Message", wxOK | wxCENTRE);
}

}  // namespace

void dxEditorFrame::OnPreheatEdit(wxCommandEvent&)
{
    m_editor->SetLevels(m_preheat);
}

void dxEditorFrame::OnPreheatStore(wxCommandEvent&)
{
    if (!StorePreheat(m_editor->Levels(), m_preheat))
        ShowMessage("This is NOT a preheat!\nChange at least one channel");
}

void dxEditorFrame::OnPreheatClear(wxCommandEvent&)
{
    std::fill(std::begin(m_preheat), std::end(m_preheat), 0);
}

void dxEditorFrame::OnMaskEdit(wxCommandEvent&)
{
    m_editor->SetLevels(m_mask);
}

void dxEditorFrame::OnMaskStore(wxCommandEvent&)
{
    if (!StoreMask(m_editor->Levels(), m_mask, m_settings))
        ShowMessage("This is NOT a mask!\nChange at least one channel > 75%");
}

void dxEditorFrame::OnMaskClear(wxCommandEvent&)
{
    ClearMask(m_mask, m_settings);
}

void dxEditorFrame::OnFineChannels(wxCommandEvent&)
{
    dxFineSelectDlg* dialog = new dxFineSelectDlg(m_mask16);
    if (dialog->ShowModal() == wxID_OK)
        m_settings.mask16Present = dialog->ReadBack(m_mask16) ? 1 : 0;
    dialog->Destroy();
}
