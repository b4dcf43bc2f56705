#ifndef CORVANE_DIALOGS_SET_TIMES_DLG_H
#define CORVANE_DIALOGS_SET_TIMES_DLG_H

#include <utility>
#include <vector>

#include <wx/dialog.h>

#include "document/show_document.h"
#include "show/time_value.h"

class wxChoice;
class wxComboBox;
class wxSpinCtrl;
class wxStaticText;

// Asks how Set Times changes the fade and the duration of the selected steps: each kept, set to
// a time (typed as in the store step dialog; STOP and OFF for the duration) or scaled by a
// percentage. Only the field of the way chosen is shown. A line says how many of the steps the
// change as shown alters. OK refuses, with the reason and the dialog left open, a time that is
// no time, a percentage outside 10..1000 and what Set Times itself would refuse.
class dxSetTimesDlg : public wxDialog {
public:
    static constexpr int kFadeHowId = 6000;
    static constexpr int kFadeTimeId = 6001;
    static constexpr int kFadePercentId = 6002;
    static constexpr int kDurationHowId = 6003;
    static constexpr int kDurationTimeId = 6004;
    static constexpr int kDurationPercentId = 6005;
    static constexpr int kCountId = 6006;
    // The items of the two "how" choices, in this order.
    enum Item { KeepItem, SetItem, ScaleItem };

    // times are the fade and duration of each selected step; the time fields propose the first
    // step's.
    dxSetTimesDlg(wxWindow* parent, std::vector<std::pair<TimeValue, TimeValue>> times);

    // Chooses how the fade (or the duration) changes, as picking the choice's item does.
    void ChooseHow(bool fade, Item item);

    bool Validate() override;
    bool TransferDataFromWindow() override;

    // What OK confirmed.
    const TimeChange& FadeChange() const { return m_fade; }
    const TimeChange& DurationChange() const { return m_duration; }

    // The count line's text, e.g. "Changes 3 of the 5 selected steps."
    wxString CountText() const;

private:
    struct Row {
        wxChoice* how;
        wxComboBox* time;
        wxSpinCtrl* percent;
        wxStaticText* percentSign;
    };

    // The change a row shows, a field that cannot be read counting as kept; *readable is false
    // when it could not be read.
    TimeChange Read(const Row& row, bool* readable = nullptr) const;
    // Shows the field the row's choice needs and brings the count up to date.
    void Update();
    // Refuses with message, giving focus the focus.
    bool Refuse(const wxString& message, wxWindow* focus);

    std::vector<std::pair<TimeValue, TimeValue>> m_times;
    Row m_fadeRow{};
    Row m_durationRow{};
    wxStaticText* m_count = nullptr;
    TimeChange m_fade;
    TimeChange m_duration;
};

#endif
