#include "widgets/channel_display.h"

#include <cstring>

dxChannelDisplay::dxChannelDisplay(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size)
    : wxWindow(parent, id, pos, size, wxVSCROLL, "panel")
{
    SetMinSize(wxSize(100, 100));
    SetBackgroundColour(wxColour(64, 64, 64));
    std::memset(m_levels, 0, sizeof m_levels);
    std::memset(m_flags, ChannelDirty, sizeof m_flags);
}

void dxChannelDisplay::SetLevels(const unsigned char* levels)
{
    if (!levels)
        return;
    for (int i = 0; i < kChannels; ++i) {
        if (m_levels[i] != levels[i]) {
            m_levels[i] = levels[i];
            m_flags[i] |= ChannelDirty;
        }
    }
}

void dxChannelDisplay::PickChannel(int, int) {}

void dxChannelDisplay::AdjustSelected(int) {}
