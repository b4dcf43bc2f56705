#ifndef CORVANE_DIALOGS_STORE_CUE_DLG_H
#define CORVANE_DIALOGS_STORE_CUE_DLG_H

#include <wx/dialog.h>

#include "show/show_model.h"
#include "show/time_value.h"

// Asks for the number, crossfade time and duration of a step about to be stored. The caller
// proposes all three; after OK the members hold what the user confirmed.
class dxStoreCueDlg : public wxDialog {
public:
    static constexpr int kStepNumberId = 6000;
    static constexpr int kCrossfadeId = 6001;
    static constexpr int kDurationId = 6002;
    // Numbers up to the last step are offered; a number proposed above it is shown as it is.
    static constexpr int kHighestNumber = kSlots;

    dxStoreCueDlg(int stepNumber, TimeValue crossfade, TimeValue duration);

    // The number chosen in the step number field, or -1 when the field is missing.
    int GetStepNumber() const;

    // Besides the time format, refuses a time the controller's memory cannot hold.
    bool Validate() override;

    int m_stepNumber;
    TimeValue m_crossfade;
    TimeValue m_duration;

private:
    bool TimeFits(int fieldId, TimeValue proposed);
};

#endif
