/*
 * Builds two rows, each a choice with a time field and a percentage field, and turns what a row
 * shows into a TimeChange. Each edit runs Update, which shows the field that fits the choice and
 * has CountText try the pending changes on m_times. On OK, Validate runs first and
 * TransferDataFromWindow then stores both changes for the caller. Until then m_fade.time and
 * m_duration.time hold the times proposed to the fields.
 */
#include "dialogs/set_times_dlg.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "dialogs/spin_range_validator.h"
#include "dialogs/time_validator.h"
#include "widgets/gtk_workarounds.h"

namespace {

// The store step dialog's suggestions.
const wxString kFadeChoices[] = {"0s", "1s", "5s", "10s", "30s", "1:00s", "2:00s"};
const wxString kDurationChoices[] = {"STOP", "0s", "1s",    "5s",    "10s",
                                     "30s",  "1:00s", "2:00s", "OFF"};
// The order must match enum Item, because selection indexes are compared with its values.
const wxString kHowChoices[] = {"Keep", "Set to", "Scale by"};

constexpr int kTimeWidth = 90;
constexpr int kPercentWidth = 90;

}  // namespace

dxSetTimesDlg::dxSetTimesDlg(wxWindow* parent,
                             std::vector<std::pair<TimeValue, TimeValue>> times)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("Set Times")), m_times(std::move(times))
{
    // The fields propose the first step's times; a time a field cannot show proposes 0 or 2 s.
    TimeValue fade = m_times.empty() ? 0 : m_times.front().first;
    TimeValue duration = m_times.empty() ? 2000 : m_times.front().second;
    if (fade < 0)
        fade = 0;
    if (duration == kNoTime)
        duration = 2000;
    // The time validators get pointers to these two members, so they must be filled before
    // TransferDataToWindow puts the proposals into the fields.
    m_fade.time = fade;
    m_duration.time = duration;

    const int border = 5;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(4, border, border);
    // Builds one row and returns its controls. The three controls take consecutive ids from
    // firstId, e.g. 6003, 6004 and 6005 for the duration, matching the header's constants. Label,
    // choice, fields and an empty spacer fill the grid's four columns, so the next row starts with
    // its label again.
    const auto addRow = [&](const char* label, int firstId, const wxString* choices,
                            size_t choiceCount, TimeValue* time, const char* percentName) {
        Row row;
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        row.how = new wxChoice(this, firstId, wxDefaultPosition, wxDefaultSize,
                               WXSIZEOF(kHowChoices), kHowChoices);
        row.how->SetSelection(KeepItem);
        grid->Add(row.how, 0, wxALIGN_CENTER_VERTICAL);
        auto* fields = new wxBoxSizer(wxHORIZONTAL);
        row.time = new wxComboBox(this, firstId + 1, wxEmptyString, wxDefaultPosition,
                                  wxSize(kTimeWidth, wxDefaultCoord), choiceCount, choices,
                                  wxCB_DROPDOWN, dxTimeValidator(time));
        KeepButtonOutOfTabOrder(row.time);
        fields->Add(row.time, 0, wxALIGN_CENTER_VERTICAL);
        row.percent = new wxSpinCtrl(this, firstId + 2, wxEmptyString, wxDefaultPosition,
                                     wxSize(kPercentWidth, wxDefaultCoord), wxSP_ARROW_KEYS,
                                     kShortestScale, kLongestScale, 100);
        row.percent->SetInitialSize(FittedSpinSize(row.percent, kPercentWidth));
        // This validator passes while its control is hidden, so a bad percentage left behind does
        // not block OK once another way is chosen.
        row.percent->SetValidator(dxSpinRangeValidator(percentName));
        fields->Add(row.percent, 0, wxALIGN_CENTER_VERTICAL);
        row.percentSign = new wxStaticText(this, wxID_ANY, "%");
        fields->Add(row.percentSign, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
        grid->Add(fields, 0, wxALIGN_CENTER_VERTICAL);
        grid->AddSpacer(0);
        // The handlers capture only this, since row and the lambda's other references are gone by
        // the time an event arrives.
        row.how->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Update(); });
        row.time->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Update(); });
        row.percent->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Update(); });
        return row;
    };
    m_fadeRow = addRow("Fade", kFadeHowId, kFadeChoices, WXSIZEOF(kFadeChoices), &m_fade.time,
                       "Fade Percentage");
    m_durationRow = addRow("Duration", kDurationHowId, kDurationChoices,
                           WXSIZEOF(kDurationChoices), &m_duration.time, "Duration Percentage");
    sizer->Add(grid, 0, wxALL, border * 2);

    m_count = new wxStaticText(this, kCountId, wxEmptyString);
    sizer->Add(m_count, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, border * 2);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxBOTTOM, border);
    SetSizer(sizer);

    // Filling the fields can raise wxEVT_TEXT and so run Update, which uses m_count and the sizer;
    // both must be in place before this call.
    TransferDataToWindow();
    Update();
    m_fadeRow.how->SetFocus();
}

void dxSetTimesDlg::ChooseHow(bool fade, Item item)
{
    (fade ? m_fadeRow : m_durationRow).how->SetSelection(item);
    // Setting a selection from code raises no wxEVT_CHOICE, so the update has to be called here.
    Update();
}

TimeChange dxSetTimesDlg::Read(const Row& row, bool* readable) const
{
    // Stays as it is, meaning keep, unless a field below is read successfully.
    TimeChange change;
    bool read = true;
    switch (row.how->GetSelection()) {
    case SetItem: {
        const TimeValue time = ParseTimeText(row.time->GetValue().utf8_string());
        read = time != kNoTime;
        if (read) {
            change.how = TimeChange::How::Set;
            change.time = time;
        }
        break;
    }
    case ScaleItem: {
        long percent = 0;
        // Takes the typed text, not the control's value, so that text which is no number is
        // noticed. The limits here are wider than the control's range: " 250 " reads as 250, and 5
        // reads too and is left to the range validator, while 100001 counts as unreadable. The
        // upper limit also keeps the cast to int from overflowing.
        read = row.percent->GetTextValue().Strip(wxString::both).ToLong(&percent) &&
               percent >= 0 && percent <= 100000;
        if (read) {
            change.how = TimeChange::How::Scale;
            change.percent = static_cast<int>(percent);
        }
        break;
    }
    // Keep needs no field, so such a row always counts as readable.
    default: break;
    }
    if (readable)
        *readable = read;
    return change;
}

wxString dxSetTimesDlg::CountText() const
{
    // Each step counts once, even if both its times change, and only if a result differs from the
    // time it has. With fades of 0 and 1000 and the fade set to 0, only the second step counts:
    // "Changes 1 of the 2 selected steps."
    const TimeChange fade = Read(m_fadeRow);
    const TimeChange duration = Read(m_durationRow);
    int changed = 0;
    // A change Set Times would refuse alters nothing.
    if (TimeChangeProblem(fade, duration).empty())
        for (const auto& [stepFade, stepDuration] : m_times)
            if (ApplyTimeChange(stepFade, fade) != stepFade ||
                ApplyTimeChange(stepDuration, duration) != stepDuration)
                ++changed;
    const size_t count = m_times.size();
    if (count == 1)
        return changed ? "Changes the selected step." : "Leaves the selected step as it is.";
    // Tested before the "all" case, so an empty list is reported as left alone.
    if (changed == 0)
        return wxString::Format("Leaves the %zu selected steps as they are.", count);
    if (static_cast<size_t>(changed) == count)
        return wxString::Format("Changes all %zu selected steps.", count);
    return wxString::Format("Changes %d of the %zu selected steps.", changed, count);
}

void dxSetTimesDlg::Update()
{
    for (const Row* row : {&m_fadeRow, &m_durationRow}) {
        if (!row->how)
            return;  // still being built
        const int item = row->how->GetSelection();
        row->time->Show(item == SetItem);
        row->percent->Show(item == ScaleItem);
        row->percentSign->Show(item == ScaleItem);
    }
    m_count->SetLabel(CountText());
    Layout();
    // Swapping fields or a longer count line changes the space needed, so the dialog's size and
    // minimum size are fitted again.
    GetSizer()->SetSizeHints(this);
}

bool dxSetTimesDlg::Refuse(const wxString& message, wxWindow* focus)
{
    wxMessageBox(message, "Set Times", wxOK | wxCENTRE);
    focus->SetFocus();
    return false;
}

bool dxSetTimesDlg::Validate()
{
    // The validators of the fields shown: the time's format, the percentage's range.
    if (!wxDialog::Validate())
        return false;
    bool fadeRead = true;
    bool durationRead = true;
    const TimeChange fade = Read(m_fadeRow, &fadeRead);
    const TimeChange duration = Read(m_durationRow, &durationRead);
    if (!fadeRead || !durationRead)
        return Refuse(!fadeRead ? "The fade cannot be read." : "The duration cannot be read.",
                      !fadeRead ? m_fadeRow.how : m_durationRow.how);
    const std::string problem = TimeChangeProblem(fade, duration);
    // To choose the row that gets the focus, the fade is tried again with the duration kept. If it
    // passes alone, the focus goes to the duration, even when only the combination is refused.
    if (!problem.empty())
        return Refuse(wxString::FromUTF8(problem),
                      TimeChangeProblem(fade, {}).empty() ? m_durationRow.how : m_fadeRow.how);
    return true;
}

bool dxSetTimesDlg::TransferDataFromWindow()
{
    // Replaces the whole TimeChange, so a kept row hands back no trace of the proposed time.
    m_fade = Read(m_fadeRow);
    m_duration = Read(m_durationRow);
    return true;
}
