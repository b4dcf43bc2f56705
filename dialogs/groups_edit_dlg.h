#ifndef CORVANE_DIALOGS_GROUPS_EDIT_DLG_H
#define CORVANE_DIALOGS_GROUPS_EDIT_DLG_H

#include <cstdint>

#include "dialogs/table_dlg.h"
#include "show/show_model.h"

class wxRadioBox;

// Assigns each button to one of count groups: one radio box per button with the groups 1..count.
// Groups are 0-based indexes inside and shown 1-based.
class dxGroupsEditDlg : public dxTableDlg {
public:
    static constexpr int ID_FirstButton = 6002;  // button j + 1 has the id ID_FirstButton + j

    // values holds at least count group indexes, or is null. Button j starts in group values[j];
    // without values, or when values[j] is not a group index below count, in its own group j.
    // count is limited to 0..32.
    dxGroupsEditDlg(const int32_t* values, int count);

    // values[i] = the group chosen for button i, for i below count; null does nothing.
    void GetChosen(int32_t* values) const;

private:
    wxRadioBox* m_radioBoxes[kTableEntries] = {};
};

#endif
