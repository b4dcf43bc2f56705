#ifndef CORVANE_DIALOGS_SWITCH_TIME_DLG_H
#define CORVANE_DIALOGS_SWITCH_TIME_DLG_H

#include <cstdint>

#include "dialogs/table_dlg.h"
#include "show/show_model.h"

class wxSpinCtrl;

// Edits one delay per switch in steps of 100 ms, 1..100, with one spin control per switch.
class dxSwitchTimeDlg : public dxTableDlg {
public:
    static constexpr int ID_FirstSwitch = 6002;  // switch i + 1 has the id ID_FirstSwitch + i

    // values holds at least count delays, or is null for all kShortestSwitchDelay; a delay
    // outside kShortestSwitchDelay..kLongestSwitchDelay shows the nearest limit.
    // count is limited to 0..32.
    dxSwitchTimeDlg(const int32_t* values, int count);

    // values[i] = the delay of switch i, for i below count; null does nothing.
    void GetChosen(int32_t* values) const;

private:
    wxSpinCtrl* m_spins[kTableEntries] = {};
};

#endif
