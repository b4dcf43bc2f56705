#ifndef CORVANE_DIALOGS_CHASE_DLG_H
#define CORVANE_DIALOGS_CHASE_DLG_H

#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "document/chase_plan.h"

class wxChoice;
class wxComboBox;
class wxRadioBox;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

// Build Chase: the pattern, its levels, times and count, the memory and step it goes into. The
// dialog only shows what the plan it is given makes of its fields (the items, the steps, the
// pages, why OK is refused) and refuses OK with the plan's message, staying open. Preview hands
// the built steps to the preview it is given; it is the caller's to end the preview once the
// dialog is closed.
class dxChaseDlg : public wxDialog {
public:
    static constexpr int kPatternId = 6100;
    static constexpr int kStepsId = 6101;
    static constexpr int kSeedId = 6102;
    static constexpr int kOnId = 6103;
    static constexpr int kOffId = 6104;
    static constexpr int kFadeId = 6105;
    static constexpr int kDurationId = 6106;
    static constexpr int kMemoryId = 6107;
    static constexpr int kFirstStepId = 6108;
    static constexpr int kPlaceId = 6109;  // Insert (0) or Replace (1)
    static constexpr int kPreviewId = 6110;
    static constexpr int kItemsTextId = 6111;
    static constexpr int kStepsTextId = 6112;
    static constexpr int kPagesTextId = 6113;
    static constexpr int kProblemTextId = 6114;

    using Planner = std::function<ChasePlan(const ChaseForm&)>;
    // Plays the steps given; the caller ends it.
    using Previewer = std::function<void(const StepList&)>;

    // memoryNames are the 30 entries of the memory list ("Memory 3: 12 steps").
    dxChaseDlg(wxWindow* parent, const ChaseForm& form, const std::vector<std::string>& memoryNames,
               Planner planner, Previewer previewer);

    // Besides the fields' own checks, refuses OK with the plan's message while it has one.
    bool Validate() override;

    // The fields as they are and what the plan makes of them; after OK, what OK accepted.
    ChaseForm Form() const;
    const ChasePlan& Plan() const { return m_plan; }

private:
    // Reads the fields, asks the planner and shows the plan; a preview playing takes the new
    // steps.
    void Replan();
    void OnChange(wxCommandEvent& event);
    void OnPreview(wxCommandEvent& event);

    Planner m_planner;
    Previewer m_previewer;
    ChasePlan m_plan;
    bool m_previewing = false;
    wxChoice* m_pattern = nullptr;
    wxSpinCtrl* m_steps = nullptr;
    wxTextCtrl* m_seed = nullptr;
    wxSpinCtrl* m_on = nullptr;
    wxSpinCtrl* m_off = nullptr;
    wxComboBox* m_fade = nullptr;
    wxComboBox* m_duration = nullptr;
    wxChoice* m_memory = nullptr;
    wxSpinCtrl* m_firstStep = nullptr;
    wxRadioBox* m_place = nullptr;
    wxStaticText* m_itemsText = nullptr;
    wxStaticText* m_stepsText = nullptr;
    wxStaticText* m_pagesText = nullptr;
    wxStaticText* m_problemText = nullptr;
};

// The pattern names the dialog's list shows, in ChasePattern's order.
extern const char* const kChasePatternLabels[7];

#endif
