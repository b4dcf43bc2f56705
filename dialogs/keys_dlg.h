#ifndef CORVANE_DIALOGS_KEYS_DLG_H
#define CORVANE_DIALOGS_KEYS_DLG_H

#include <vector>

#include <wx/dialog.h>
#include <wx/string.h>

class wxListCtrl;

// A window beside the main one (not modal) that lists keys: one line per command with its keys,
// the command's name and what it does, in the order given.
class dxKeysDlg : public wxDialog {
public:
    static constexpr int kListId = 6000;

    struct Line {
        wxString keys;     // "Ctrl+Shift+Z, Ctrl+Y"
        wxString command;  // "Redo"
        wxString does;     // "make the change taken back again"
    };

    dxKeysDlg(wxWindow* parent, const std::vector<Line>& lines);

    wxListCtrl* List() const { return m_list; }

private:
    wxListCtrl* m_list;
};

#endif
