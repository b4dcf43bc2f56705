/*
 * Shows the key list in a single modeless window: while it exists, asking again only raises it.
 * The weak reference turns null when the window is destroyed, so the next request builds a new
 * one.
 */
#include <vector>

#include "app/editor_frame.h"
#include "app/key_help.h"
#include "dialogs/keys_dlg.h"

void dxEditorFrame::OnKeys(wxCommandEvent&)
{
    if (m_keysWindow) {
        m_keysWindow->Raise();
        return;
    }
    std::vector<dxKeysDlg::Line> lines;
    for (const KeyHelpLine& line : KeyHelpLines())
        lines.push_back({wxString::FromUTF8(line.keys),
                         wxString::FromUTF8(line.command ? line.command->name : ""),
                         wxString::FromUTF8(line.command ? line.command->does : "")});
    m_keysWindow = new dxKeysDlg(this, lines);
    m_keysWindow->Show();
}
