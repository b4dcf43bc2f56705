#ifndef CORVANE_DIALOGS_SWITCH_MODE_DLG_H
#define CORVANE_DIALOGS_SWITCH_MODE_DLG_H

#include <cstdint>

#include <wx/dialog.h>

#include "show/show_model.h"

class wxRadioBox;
class wxScrolledWindow;

// Sets each button to Toggle or Flash: one radio box per button, bit i of the switch mode word
// for button i + 1.
class dxSwitchModeDlg : public wxDialog {
public:
    static constexpr int ID_Panel = 6001;
    static constexpr int ID_FirstButton = 6002;  // button i + 1 has the id ID_FirstButton + i
    static constexpr int kToggle = 0;
    static constexpr int kFlash = 1;

    // count is limited to 0..32.
    dxSwitchModeDlg(uint32_t values, int count);

    // Bit i set for every shown button i on Flash; bits from count on are 0.
    uint32_t GetChosen() const;

private:
    wxScrolledWindow* m_panel = nullptr;
    wxRadioBox* m_radioBoxes[kTableEntries] = {};
    int m_count = 0;
};

#endif
