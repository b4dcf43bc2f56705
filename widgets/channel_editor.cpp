#include "widgets/channel_editor.h"

dxChannelEditor::dxChannelEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size)
    : dxChannelDisplay(parent, id, pos, size)
{
}

void dxChannelEditor::PickChannel(int channel, int mode)
{
    ::PickChannel(m_flags, channel, mode);
}

void dxChannelEditor::AdjustSelected(int delta)
{
    ::AdjustSelected(m_levels, m_flags, delta);
}

void dxChannelEditor::ExecuteCommandLine()
{
    ::ExecuteCommandLine(m_cmdTokens, m_cmdCount, m_levels, m_flags);
}

wxString dxChannelEditor::CommandLineText() const
{
    return wxString::FromAscii(::CommandLineText(m_cmdTokens, m_cmdCount).c_str());
}
