#ifndef CORVANE_WIDGETS_CHANNEL_EDITOR_H
#define CORVANE_WIDGETS_CHANNEL_EDITOR_H

#include <vector>

#include <wx/string.h>

#include "show/keypad_line.h"
#include "widgets/channel_display.h"

// The channel display made editable: mouse gestures select channels and move the levels of the
// selection, and a keypad command line, a token buffer that the main window fills, selects
// channels and sets their levels.
class dxChannelEditor : public dxChannelDisplay {
public:
    static constexpr int kMaxTokens = kMaxCommandTokens;

    dxChannelEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    void PickChannel(int channel, int mode) override;
    void AdjustSelected(int delta) override;

    // Selects exactly the channels given (1-based; others outside 1..512 are passed over), as a
    // keypad line selecting them would, and marks the cells that change.
    void SelectChannels(const std::vector<int>& channels);

    // Appends a token (a digit 0..9 or one of the Token* codes); false when the line is full.
    bool AppendToken(uint8_t token);
    // Takes the last token off the line; an empty line stays empty.
    void RemoveLastToken();
    void ClearCommandLine();
    int TokenCount() const { return m_tokenCount; }
    const uint8_t* Tokens() const { return m_tokens; }

    // Applies the token buffer to the selection and the levels; the buffer stays as it is.
    void ExecuteCommandLine();
    wxString CommandLineText() const;

private:
    int m_tokenCount = 0;
    uint8_t m_tokens[kMaxTokens] = {};
};

#endif
