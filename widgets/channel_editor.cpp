#include "widgets/channel_editor.h"

dxChannelEditor::dxChannelEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size)
    : dxChannelDisplay(parent, id, pos, size)
{
}

void dxChannelEditor::ExecuteCommandLine() {}

wxString dxChannelEditor::CommandLineText() const
{
    return "-";
}
