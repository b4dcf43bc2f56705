#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "show/keypad_line.h"
#include "widgets/channel_editor.h"
#include "widgets/gtk_workarounds.h"

namespace {

// The token each keypad id appends to the command line; -1 for ids that append nothing.
int TokenFor(int id)
{
    if (id >= ID_KeypadDigit0 && id <= ID_KeypadDigit0 + 9)
        return id - ID_KeypadDigit0;
    switch (id) {
    case ID_KeypadPlus: return TokenPlus;
    case ID_KeypadMinus: return TokenMinus;
    case ID_KeypadThru: return TokenThru;
    case ID_KeypadAt: return TokenAt;
    case ID_KeypadFull: return TokenFull;
    default: return -1;
    }
}

}  // namespace

void dxEditorFrame::OnKeypad(wxCommandEvent& event)
{
    dxChannelEditor& editor = *m_editor;
    const int id = event.GetId();
    const int token = TokenFor(id);
    if (token >= 0)
        editor.AppendToken(static_cast<uint8_t>(token));

    if (id == ID_KeypadFull || id == ID_KeypadEnter) {
        editor.ExecuteCommandLine();
        editor.ClearCommandLine();
    } else if (id == ID_KeypadBackspace) {
        editor.RemoveLastToken();
    }
    SetStatusText(editor.CommandLineText(), 0);
}

// An accelerator on '@' never fires where '@' is a shifted or AltGr character, so the key is
// caught here before the accelerators see it.
void dxEditorFrame::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && m_playback.Playing()) {
        StopPreview();
        return;
    }
    if (!TypesCharacter(event, '@')) {
        event.Skip();
        return;
    }
    wxCommandEvent at(wxEVT_MENU, ID_KeypadAt);
    at.SetEventObject(this);
    ProcessWindowEvent(at);
}
