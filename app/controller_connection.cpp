#include "app/editor_frame.h"

// Still to be built: each command does nothing until then.
void dxEditorFrame::OnViewDmx(wxCommandEvent&) {}
void dxEditorFrame::OnMergeDmx(wxCommandEvent&) { m_merge = !m_merge; }
void dxEditorFrame::OnUpdateMergeDmx(wxUpdateUIEvent& event) { event.Check(m_merge); }
void dxEditorFrame::OnGrabDmx(wxCommandEvent&) {}
void dxEditorFrame::OnImport(wxCommandEvent&) {}
void dxEditorFrame::OnExport(wxCommandEvent&) {}
void dxEditorFrame::OnPollTimer(wxTimerEvent&) {}
