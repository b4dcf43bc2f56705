#ifndef CORVANE_WIDGETS_CHANNEL_DISPLAY_H
#define CORVANE_WIDGETS_CHANNEL_DISPLAY_H

#include <cstdint>

#include <wx/window.h>

#include "show/show_model.h"

// Shows the 512 levels of a DMX universe. Whoever changes levels or flags only marks the
// channel ChannelDirty; the widget repaints the marked cells.
class dxChannelDisplay : public wxWindow {
public:
    dxChannelDisplay(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    // Copies 512 levels in and marks the channels whose level changed; null does nothing.
    void SetLevels(const unsigned char* levels);

    virtual void PickChannel(int channel, int mode);
    virtual void AdjustSelected(int delta);

    uint8_t m_levels[kChannels];
    uint8_t m_flags[kChannels];
};

#endif
