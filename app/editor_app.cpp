#include "app/editor_app.h"

#include "app/editor_frame.h"

bool dxEditorApp::OnInit()
{
    dxEditorFrame* frame =
        new dxEditorFrame(nullptr, wxID_ANY, "Corvane editor", wxDefaultPosition, wxDefaultSize);
    SetTopWindow(frame);
    frame->Show(true);
    return true;
}
