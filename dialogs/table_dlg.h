#ifndef CORVANE_DIALOGS_TABLE_DLG_H
#define CORVANE_DIALOGS_TABLE_DLG_H

#include <wx/dialog.h>

class wxScrolledWindow;
class wxSizer;

// What the dialogs that edit one entry per button or switch share: a resizable dialog with a
// scrolled panel of rows, an optional line above it, and OK and Cancel below it.
class dxTableDlg : public wxDialog {
public:
    static constexpr int ID_Panel = 6001;

protected:
    // count is limited to 0..32 (kTableEntries).
    dxTableDlg(const wxString& title, int count);

    // Gives the panel its rows and lays the dialog out; heading, when not empty, stands above.
    void FinishLayout(wxSizer* rows, const wxString& heading = wxString());

    wxScrolledWindow* m_panel = nullptr;  // the rows' parent
    const int m_count;
};

#endif
