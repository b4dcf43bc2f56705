#include "app/editor_frame.h"

// Still to be built: each command does nothing until then.
void dxEditorFrame::OnOpen(wxCommandEvent&) {}
void dxEditorFrame::OnSave(wxCommandEvent&) {}
void dxEditorFrame::OnSaveAs(wxCommandEvent&) {}
void dxEditorFrame::OnExportCuebank(wxCommandEvent&) {}
