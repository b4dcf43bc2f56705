/*
 * Edits the show's device settings in a modal dialog and passes them to the document only on OK.
 */
#include "app/editor_frame.h"
#include "dialogs/corvane_settings_dlg.h"

void dxEditorFrame::OnDeviceSettings(wxCommandEvent&)
{
    dxCorvaneSettingsDlg* dialog = new dxCorvaneSettingsDlg(m_document.Show().settings);
    if (dialog->ShowModal() == wxID_OK) {
        // Starts from the current settings, so whatever GetChosen leaves alone is kept.
        DeviceSettings settings = m_document.Show().settings;
        dialog->GetChosen(settings);
        ShowOutcome(m_document.ChangeSettings(settings));
    }
    dialog->Destroy();
}
