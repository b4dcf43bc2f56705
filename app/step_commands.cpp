#include "app/editor_frame.h"

// Still to be built: each command does nothing until then.
void dxEditorFrame::OnRecordStep(wxCommandEvent&) {}
void dxEditorFrame::OnAddStep(wxCommandEvent&) {}
void dxEditorFrame::OnDeleteStep(wxCommandEvent&) {}
void dxEditorFrame::OnClearMemory(wxCommandEvent&) {}
void dxEditorFrame::OnClearEditor(wxCommandEvent&) {}
