#ifndef CORVANE_WIDGETS_CHANNEL_EDITOR_H
#define CORVANE_WIDGETS_CHANNEL_EDITOR_H

#include <wx/string.h>

#include "widgets/channel_display.h"

// The channel display made editable, with the keypad command line as a token buffer.
class dxChannelEditor : public dxChannelDisplay {
public:
    static constexpr int kMaxTokens = 128;

    dxChannelEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    void ExecuteCommandLine();
    wxString CommandLineText() const;

    int m_cmdCount = 0;
    uint8_t m_cmdTokens[kMaxTokens] = {};
};

#endif
