#include "app/editor_app.h"

#include "app/editor_frame.h"

bool dxEditorApp::OnInit()
{
    dxEditorFrame* frame =
        new dxEditorFrame(nullptr, wxID_ANY, "Corvane editor", wxDefaultPosition, wxDefaultSize);
    SetTopWindow(frame);
    frame->Show(true);
    // Converted only now: the toolkit has set up the locale that file names are encoded in.
    if (!m_fileToOpen.empty())
        OpenWhenShown(frame, wxString(m_fileToOpen.c_str(), *wxConvFileName));
    return true;
}

void dxEditorApp::OpenWhenShown(dxEditorFrame* frame, const wxString& path)
{
    frame->CallAfter([frame, path] { frame->LoadSettingsFile(path); });
}
