/*
 * Lays out the fields of a chase and keeps the texts below them in step with what is typed. The
 * control events bound on the dialog end in Replan(), which has Form() gather the fields, passes
 * the result to the planner and shows the returned m_plan as labels and enabled states. Preview
 * and OK replan first too, so both act on the fields as they stand. No rule about what makes a
 * valid chase lives here beyond the number ranges of the spin fields.
 */
#include "dialogs/chase_dlg.h"

#include <algorithm>
#include <utility>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/spin_range_validator.h"
#include "widgets/gtk_workarounds.h"

// The position of a label is the pattern's value: the constructor casts the pattern to a list
// index and Form() casts the index back. Moving a label without moving its enumerator would plan a
// different pattern from the one shown.
const char* const kChasePatternLabels[7] = {"Chase",  "Bounce", "Build",  "Alternate",
                                            "Random", "Wave",   "Rainbow"};

namespace {

constexpr int kBorder = 5;
constexpr int kFieldWidth = 110;
// The width the texts under the fields wrap at.
constexpr int kTextWidth = 420;

const wxString kFadeChoices[] = {"0s", "0.5s", "1s", "2s", "5s"};
const wxString kDurationChoices[] = {"STOP", "0.5s", "1s", "2s", "5s", "10s", "OFF"};

// Clamps the starting value into the range, so a steps value of 0 with a lowest of 1 starts as 1.
// SetValidator() stores a clone, which is why a temporary will do.
wxSpinCtrl* Spin(wxWindow* parent, int id, int lowest, int highest, int value, const char* name)
{
    auto* spin = new wxSpinCtrl(parent, id, wxEmptyString, wxDefaultPosition,
                                wxSize(kFieldWidth, wxDefaultCoord), wxSP_ARROW_KEYS, lowest,
                                highest, std::clamp(value, lowest, highest));
    spin->SetInitialSize(FittedSpinSize(spin, kFieldWidth));
    spin->SetValidator(dxSpinRangeValidator(name));
    return spin;
}

// The choices are only suggestions: without wxCB_READONLY other text can be typed, and Form()
// passes it on as typed for the planner to judge.
wxComboBox* TimeField(wxWindow* parent, int id, const std::string& text, const wxString* choices,
                      int count)
{
    auto* field = new wxComboBox(parent, id, wxString::FromUTF8(text), wxDefaultPosition,
                                 wxSize(kFieldWidth, wxDefaultCoord), count, choices,
                                 wxCB_DROPDOWN);
    KeepButtonOutOfTabOrder(field);
    return field;
}

}  // namespace

dxChaseDlg::dxChaseDlg(wxWindow* parent, const ChaseForm& form,
                       const std::vector<std::string>& memoryNames, Planner planner,
                       Previewer previewer)
    : wxDialog(parent, wxID_ANY, "Build Chase", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog"),
      m_planner(std::move(planner)), m_previewer(std::move(previewer))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_itemsText = new wxStaticText(this, kItemsTextId, wxEmptyString);
    sizer->Add(m_itemsText, 0, wxALL, kBorder);

    // Four columns hold two label and field pairs a row, so the order of the add() calls decides
    // which fields sit side by side.
    auto* grid = new wxFlexGridSizer(4, kBorder, 3 * kBorder);
    const auto add = [&](const char* label, wxWindow* field) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(field, 0, wxEXPAND);
    };

    wxArrayString patterns;
    for (const char* label : kChasePatternLabels)
        patterns.Add(label);
    m_pattern = new wxChoice(this, kPatternId, wxDefaultPosition, wxDefaultSize, patterns);
    m_pattern->SetSelection(static_cast<int>(form.pattern));
    add("Pattern", m_pattern);
    m_steps = Spin(this, kStepsId, 1, kSlots, form.steps, "Steps");
    add("Steps", m_steps);
    m_on = Spin(this, kOnId, 0, 255, form.on, "On");
    add("On", m_on);
    m_off = Spin(this, kOffId, 0, 255, form.off, "Off");
    add("Off", m_off);
    m_fade = TimeField(this, kFadeId, form.fade, kFadeChoices, WXSIZEOF(kFadeChoices));
    add("Fade", m_fade);
    m_duration =
        TimeField(this, kDurationId, form.duration, kDurationChoices, WXSIZEOF(kDurationChoices));
    add("Duration", m_duration);
    m_seed = new wxTextCtrl(this, kSeedId, wxString::FromUTF8(form.seed), wxDefaultPosition,
                            wxSize(kFieldWidth, wxDefaultCoord));
    add("Seed", m_seed);
    // Seven pairs fill three rows and half of the fourth. Two empty cells complete it, so that
    // Memory and First Step start a row of their own.
    grid->AddSpacer(0);
    grid->AddSpacer(0);

    wxArrayString memories;
    for (const std::string& name : memoryNames)
        memories.Add(wxString::FromUTF8(name));
    m_memory = new wxChoice(this, kMemoryId, wxDefaultPosition, wxDefaultSize, memories);
    m_memory->SetSelection(form.memory);
    add("Memory", m_memory);
    m_firstStep = Spin(this, kFirstStepId, 1, kSlots, form.firstStep, "First Step");
    add("First Step", m_firstStep);
    sizer->Add(grid, 0, wxLEFT | wxRIGHT | wxBOTTOM, kBorder);

    const wxString places[] = {"Insert before the first step", "Replace from the first step"};
    m_place = new wxRadioBox(this, kPlaceId, "The chase's steps", wxDefaultPosition,
                             wxDefaultSize, WXSIZEOF(places), places, 1);
    // Index 1 means replace; Form() reads it back by the same number, so the order of the two
    // places matters.
    m_place->SetSelection(form.replace ? 1 : 0);
    sizer->Add(m_place, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, kBorder);

    m_stepsText = new wxStaticText(this, kStepsTextId, wxEmptyString);
    m_pagesText = new wxStaticText(this, kPagesTextId, wxEmptyString);
    m_problemText = new wxStaticText(this, kProblemTextId, wxEmptyString);
    // Keeps room for three lines of a problem from the start, because Fit() runs only once and
    // later plans are laid out within the size it gave.
    m_problemText->SetMinSize(wxSize(kTextWidth, 3 * GetCharHeight()));
    sizer->Add(m_stepsText, 0, wxLEFT | wxRIGHT, kBorder);
    sizer->Add(m_pagesText, 0, wxLEFT | wxRIGHT | wxTOP, kBorder);
    sizer->Add(m_problemText, 0, wxALL, kBorder);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kPreviewId, "Preview"), 0, wxLEFT, kBorder);
    buttons->AddStretchSpacer();
    buttons->Add(CreateButtonSizer(wxOK | wxCANCEL), 0);
    sizer->Add(buttons, 0, wxEXPAND | wxBOTTOM | wxRIGHT, kBorder);
    SetSizer(sizer);
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);

    // Command events travel up from a control to its parent, so one binding here for each event
    // type serves all the fields.
    Bind(wxEVT_CHOICE, &dxChaseDlg::OnChange, this);
    Bind(wxEVT_SPINCTRL, &dxChaseDlg::OnChange, this);
    Bind(wxEVT_TEXT, &dxChaseDlg::OnChange, this);
    Bind(wxEVT_COMBOBOX, &dxChaseDlg::OnChange, this);
    Bind(wxEVT_RADIOBOX, &dxChaseDlg::OnChange, this);
    Bind(wxEVT_BUTTON, &dxChaseDlg::OnPreview, this, kPreviewId);

    // Fills the labels before Fit() measures them. Nothing plays yet, as m_previewing is still
    // false.
    Replan();
    Fit();
    m_pattern->SetFocus();
}

ChaseForm dxChaseDlg::Form() const
{
    ChaseForm form;
    // GetSelection() gives -1 when nothing is selected, which becomes the first pattern; the
    // memory below is treated alike.
    form.pattern = static_cast<ChasePattern>(std::max(0, m_pattern->GetSelection()));
    form.steps = m_steps->GetValue();
    form.on = m_on->GetValue();
    form.off = m_off->GetValue();
    form.fade = m_fade->GetValue().utf8_string();
    form.duration = m_duration->GetValue().utf8_string();
    form.seed = m_seed->GetValue().utf8_string();
    form.memory = std::max(0, m_memory->GetSelection());
    form.firstStep = m_firstStep->GetValue();
    form.replace = m_place->GetSelection() == 1;
    return form;
}

// Replaces m_plan as a whole, so a reference obtained from Plan() shows the new contents
// afterwards.
void dxChaseDlg::Replan()
{
    m_plan = m_planner(Form());
    // A disabled field keeps its value and Form() still reads it, so the number is there again
    // when the user returns to a pattern that takes it.
    m_steps->Enable(m_plan.takesCount);
    m_seed->Enable(m_plan.takesSeed);
    m_itemsText->SetLabel(wxString::FromUTF8("Items: " + m_plan.itemsText));
    m_stepsText->SetLabel(wxString::FromUTF8(m_plan.stepsText));
    m_pagesText->SetLabel(wxString::FromUTF8(m_plan.pagesText));
    m_problemText->SetLabel(wxString::FromUTF8(m_plan.problem));
    // Wrap() puts line breaks into the label itself, so the label is set afresh from the plan each
    // time before wrapping. The unbroken text stays in m_plan.problem for the message box.
    m_problemText->Wrap(kTextWidth);
    if (wxWindow* preview = FindWindow(kPreviewId))
        preview->Enable(m_plan.CanPreview());
    Layout();
    // Once Preview has been used, each replan that can be previewed hands its steps over. One that
    // cannot hands over nothing, so the previewer keeps the steps it got last.
    if (m_previewing && m_plan.CanPreview())
        m_previewer(m_plan.chase.steps);
}

void dxChaseDlg::OnChange(wxCommandEvent& event)
{
    event.Skip();
    // The controls send their first events while the dialog is being built.
    if (!m_place || !m_problemText)
        return;
    Replan();
}

void dxChaseDlg::OnPreview(wxCommandEvent&)
{
    Replan();
    if (!m_plan.CanPreview())
        return;
    m_previewing = true;
    m_previewer(m_plan.chase.steps);
}

// Returning false keeps the dialog open on OK. The fields' validators run first, so the planner's
// problem is raised only once they have passed.
bool dxChaseDlg::Validate()
{
    if (!wxDialog::Validate())
        return false;
    // Plans again so that the plan the caller reads after OK belongs to exactly the fields
    // accepted.
    Replan();
    if (m_plan.problem.empty())
        return true;
    wxMessageBox(wxString::FromUTF8(m_plan.problem), "Build Chase", wxOK | wxCENTRE, this);
    return false;
}
