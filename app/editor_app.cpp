#include "app/editor_app.h"

#include <wx/log.h>

#include "app/editor_frame.h"
#include "document/recovery.h"

bool dxEditorApp::OnInit()
{
    // SIGTERM and SIGHUP (a kill, the end of the session) then write the changed show for
    // recovery and close the window, instead of ending the program where it stands.
    InstallTerminationHandlers();
    dxEditorFrame* frame =
        new dxEditorFrame(nullptr, wxID_ANY, "Corvane editor", wxDefaultPosition, wxDefaultSize);
    frame->SetOlaTarget(m_start.olaUniverse, m_start.olaPort);
    SetTopWindow(frame);
    frame->Show(true);
    // Main's log target wrote to standard error while there was no window; errors are shown
    // over the window now.
    delete wxLog::SetActiveTarget(new wxLogGui);
    StartWhenShown(frame, m_start.file);
    return true;
}

void dxEditorApp::StartWhenShown(dxEditorFrame* frame, const std::string& path)
{
    // The editor hands file names to the disk as UTF-8, so that is how the bytes are read back;
    // a name that is not UTF-8 is kept byte for byte, to be named in the error it will get.
    wxString name = wxString::FromUTF8(path);
    if (name.empty())
        name = wxString::From8BitData(path.c_str());
    frame->CallAfter([frame, name] { frame->StartUp(name); });
}
