/*
 * Defines command handlers of the editor frame, nearly all with empty bodies, so that a command
 * reaching one of those changes nothing. The merge pair is different and shares m_merge: one
 * handler flips the flag and the other shows it as a check mark.
 */
#include "app/editor_frame.h"

// Commands whose behaviour is still being built; each does nothing until then.
void dxEditorFrame::OnOpen(wxCommandEvent&) {}
void dxEditorFrame::OnSave(wxCommandEvent&) {}
void dxEditorFrame::OnSaveAs(wxCommandEvent&) {}
void dxEditorFrame::OnExportCuebank(wxCommandEvent&) {}
void dxEditorFrame::OnViewDmx(wxCommandEvent&) {}
void dxEditorFrame::OnMergeDmx(wxCommandEvent&) { m_merge = !m_merge; }
// wxWidgets asks for the item's state through this event, so the mark follows m_merge and
// OnMergeDmx need not touch the menu itself.
void dxEditorFrame::OnUpdateMergeDmx(wxUpdateUIEvent& event) { event.Check(m_merge); }
void dxEditorFrame::OnGrabDmx(wxCommandEvent&) {}
void dxEditorFrame::OnDeviceSettings(wxCommandEvent&) {}
void dxEditorFrame::OnImport(wxCommandEvent&) {}
void dxEditorFrame::OnExport(wxCommandEvent&) {}
void dxEditorFrame::OnRecordStep(wxCommandEvent&) {}
void dxEditorFrame::OnAddStep(wxCommandEvent&) {}
void dxEditorFrame::OnDeleteStep(wxCommandEvent&) {}
void dxEditorFrame::OnClearMemory(wxCommandEvent&) {}
void dxEditorFrame::OnClearEditor(wxCommandEvent&) {}
void dxEditorFrame::OnPreheatEdit(wxCommandEvent&) {}
void dxEditorFrame::OnPreheatStore(wxCommandEvent&) {}
void dxEditorFrame::OnPreheatClear(wxCommandEvent&) {}
void dxEditorFrame::OnMaskEdit(wxCommandEvent&) {}
void dxEditorFrame::OnMaskStore(wxCommandEvent&) {}
void dxEditorFrame::OnMaskClear(wxCommandEvent&) {}
void dxEditorFrame::OnFineChannels(wxCommandEvent&) {}
void dxEditorFrame::OnPollTimer(wxTimerEvent&) {}
