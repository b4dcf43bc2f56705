#include "app/editor_frame.h"

// Still to be built: the command does nothing until then.
void dxEditorFrame::OnDeviceSettings(wxCommandEvent&) {}
