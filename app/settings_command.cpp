#include "app/editor_frame.h"
#include "dialogs/corvane_settings_dlg.h"

void dxEditorFrame::OnDeviceSettings(wxCommandEvent&)
{
    dxCorvaneSettingsDlg* dialog = new dxCorvaneSettingsDlg(m_settings);
    if (dialog->ShowModal() == wxID_OK) {
        dialog->WriteBack(m_settings);
        // The playback option decides which memories the view mode shows.
        ApplyViewMode(ViewMode());
    }
    dialog->Destroy();
}
