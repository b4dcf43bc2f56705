/*
 * Changes the selection and levels in the inherited m_flags and m_levels, directly or through the
 * tokens in m_tokens. Several methods pass these arrays to free functions of the same name,
 * written with :: because the plain name would find the method itself. Tokens are collected first
 * and take effect only when the line is executed.
 */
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

void dxChannelEditor::SelectChannels(const std::vector<int>& channels)
{
    bool chosen[kChannels] = {};
    for (const int channel : channels)
        if (channel >= 1 && channel <= kChannels)
            chosen[channel - 1] = true;
    for (int i = 0; i < kChannels; ++i) {
        const bool selected = (m_flags[i] & ChannelSelected) != 0;
        if (selected == chosen[i])
            continue;
        // The two states differ here, so flipping the bit gives the chosen one.
        m_flags[i] = static_cast<uint8_t>((m_flags[i] ^ ChannelSelected) | ChannelDirty);
    }
}

bool dxChannelEditor::AppendToken(uint8_t token)
{
    if (m_tokenCount >= kMaxTokens)
        return false;
    m_tokens[m_tokenCount++] = token;
    return true;
}

void dxChannelEditor::RemoveLastToken()
{
    if (m_tokenCount > 0)
        --m_tokenCount;
}

void dxChannelEditor::ClearCommandLine()
{
    // Old tokens stay in the array; the count alone ends the line.
    m_tokenCount = 0;
}

void dxChannelEditor::ExecuteCommandLine()
{
    ::ExecuteCommandLine(m_tokens, m_tokenCount, m_levels, m_flags);
}

wxString dxChannelEditor::CommandLineText() const
{
    return wxString::FromAscii(::CommandLineText(m_tokens, m_tokenCount).c_str());
}
