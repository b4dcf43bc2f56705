#ifndef CORVANE_WIDGETS_CHANNEL_EDITOR_H
#define CORVANE_WIDGETS_CHANNEL_EDITOR_H

#include <wx/string.h>

#include "show/command_line.h"
#include "widgets/channel_display.h"

// The channel display made editable: mouse gestures select channels and move the levels of the
// selection, and a keypad command line, held as a token buffer that the main window fills,
// selects channels and sets their levels.
class dxChannelEditor : public dxChannelDisplay {
public:
    static constexpr int kMaxTokens = kMaxCommandTokens;

    dxChannelEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    void PickChannel(int channel, int mode) override;
    void AdjustSelected(int delta) override;

    // Applies the token buffer to the selection and the levels; the buffer stays as it is.
    void ExecuteCommandLine();
    wxString CommandLineText() const;

    int m_cmdCount = 0;
    uint8_t m_cmdTokens[kMaxTokens] = {};
};

#endif
