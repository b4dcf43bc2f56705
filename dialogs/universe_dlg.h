#ifndef CORVANE_DIALOGS_UNIVERSE_DLG_H
#define CORVANE_DIALOGS_UNIVERSE_DLG_H

#include <wx/dialog.h>

class wxSpinCtrl;

// Asks for an OLA universe (by default the one the frames go to), proposing the current one. A number typed outside
// lowest..highest is refused with a message naming the range, and the dialog stays open.
class dxUniverseDlg : public wxDialog {
public:
    static constexpr int kUniverseId = 6000;

    dxUniverseDlg(wxWindow* parent, int universe, int lowest, int highest,
                  const wxString& title = "OLA Universe",
                  const wxString& text = "The OLA universe the frames go to:");

    // The universe chosen; meaningful after OK.
    int GetChosen() const;

private:
    wxSpinCtrl* m_spin;
};

#endif
