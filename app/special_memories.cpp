#include "app/editor_frame.h"

// Still to be built: each command does nothing until then.
void dxEditorFrame::OnPreheatEdit(wxCommandEvent&) {}
void dxEditorFrame::OnPreheatStore(wxCommandEvent&) {}
void dxEditorFrame::OnPreheatClear(wxCommandEvent&) {}
void dxEditorFrame::OnMaskEdit(wxCommandEvent&) {}
void dxEditorFrame::OnMaskStore(wxCommandEvent&) {}
void dxEditorFrame::OnMaskClear(wxCommandEvent&) {}
void dxEditorFrame::OnFineChannels(wxCommandEvent&) {}
