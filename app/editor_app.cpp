#include "app/editor_app.h"

#include "app/editor_frame.h"

bool dxEditorApp::OnInit()
{
    dxEditorFrame* frame =
        new dxEditorFrame(nullptr, wxID_ANY, "Corvane editor", wxDefaultPosition, wxDefaultSize);
    frame->SetOlaTarget(m_start.olaUniverse, m_start.olaPort);
    SetTopWindow(frame);
    frame->Show(true);
    if (!m_start.file.empty())
        OpenWhenShown(frame, m_start.file);
    return true;
}

void dxEditorApp::OpenWhenShown(dxEditorFrame* frame, const std::string& path)
{
    // The editor hands file names to the disk as UTF-8, so that is how the bytes are read back;
    // a name that is not UTF-8 is kept byte for byte, to be named in the error it will get.
    wxString name = wxString::FromUTF8(path);
    if (name.empty())
        name = wxString::From8BitData(path.c_str());
    frame->CallAfter([frame, name] { frame->OpenFile(name); });
}
