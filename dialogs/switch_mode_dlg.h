#ifndef CORVANE_DIALOGS_SWITCH_MODE_DLG_H
#define CORVANE_DIALOGS_SWITCH_MODE_DLG_H

#include <cstdint>

#include "dialogs/table_dlg.h"
#include "show/show_model.h"

class wxRadioBox;

// Sets each button to Toggle or Flash: one radio box per button, bit i of the switch mode word
// for button i + 1.
class dxSwitchModeDlg : public dxTableDlg {
public:
    static constexpr int ID_FirstButton = 6002;  // button i + 1 has the id ID_FirstButton + i
    static constexpr int kToggle = 0;
    static constexpr int kFlash = 1;

    // count is limited to 0..32.
    dxSwitchModeDlg(uint32_t values, int count);

    // Bit i set for every shown button i on Flash; bits from count on are 0.
    uint32_t GetChosen() const;

private:
    wxRadioBox* m_radioBoxes[kTableEntries] = {};
};

#endif
