#ifndef CORVANE_DIALOGS_PATCH_FIXTURES_DLG_H
#define CORVANE_DIALOGS_PATCH_FIXTURES_DLG_H

#include <string>
#include <vector>

#include <wx/dialog.h>

#include "show/patch_plan.h"
#include "show/rig.h"

class wxListBox;
class wxListCtrl;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;
class wxChoice;
class wxButton;

// Patches fixtures of one definition and mode: a search field filters the library's makers and
// models as it is typed, the matches are listed, and the chosen definition's modes are offered
// with their channels. A count, a start address, a gap and a name follow; the address and the
// name are proposed (PatchPlan's rules) whenever the definition, mode, count or gap changes, and
// the channels the patch takes are shown as they change. OK is refused with a message, the
// dialog staying open, while the patch cannot be made (PatchProblem). "Generic Dimmer" is QLC+'s
// dimmer pack, its channel count chosen in the dialog.
class dxPatchFixturesDlg : public wxDialog {
public:
    static constexpr int kSearchId = 6100;
    static constexpr int kMatchesId = 6101;
    static constexpr int kModeId = 6102;
    static constexpr int kChannelListId = 6103;
    static constexpr int kDimmerChannelsId = 6104;
    static constexpr int kCountId = 6105;
    static constexpr int kAddressId = 6106;
    static constexpr int kGapId = 6107;
    static constexpr int kNameId = 6108;
    static constexpr int kRangeId = 6109;
    static constexpr int kProblemsId = 6110;

    // definitions are the library's, in its order; problems name each file it skipped and why
    // ("path: reason"). Both must outlive the dialog, as must rig.
    dxPatchFixturesDlg(wxWindow* parent, const std::vector<FixtureDefinition>& definitions,
                       std::vector<std::string> problems, const Rig& rig);

    // The search text as typed, as the field's text event would take it.
    void Search(const wxString& text);
    // The matches listed, as catalogue entries (0 is "Generic Dimmer").
    const std::vector<size_t>& Matches() const { return m_matches; }
    // Chooses the match at row (of Matches()), as a click on it does.
    void ChooseMatch(int row);
    // The catalogue entry chosen; -1 for none.
    int ChosenEntry() const { return m_entry; }
    const PatchCatalogue& Catalogue() const { return m_catalogue; }

    // The request as the fields hold it now.
    PatchRequest Request() const;
    // Why OK is refused now; empty when it is not.
    std::string Problem() const;
    // The fixtures to patch, once OK was accepted.
    const std::vector<RigFixture>& Fixtures() const { return m_fixtures; }

    bool Validate() override;
    bool TransferDataFromWindow() override;

    // The text of the Library Problems list: each file skipped with its reason.
    wxString ProblemsText() const;

private:
    class MatchList;

    // The definition the fields stand for: the chosen one, or the dimmer pack at its width.
    const FixtureDefinition* Definition() const;
    const FixtureMode* Mode() const;
    void ShowDefinition();
    void ShowMode();
    void Propose();
    void ShowRange();
    void OnMatchSelected();
    void OnShowProblems();

    std::vector<std::string> m_problemTexts;
    const Rig& m_rig;
    PatchCatalogue m_catalogue;
    std::vector<size_t> m_matches;
    int m_entry = -1;
    FixtureDefinition m_dimmers;
    std::vector<RigFixture> m_fixtures;

    wxTextCtrl* m_search = nullptr;
    MatchList* m_list = nullptr;
    wxChoice* m_mode = nullptr;
    wxListBox* m_channels = nullptr;
    wxSpinCtrl* m_dimmerChannels = nullptr;
    wxSpinCtrl* m_count = nullptr;
    wxSpinCtrl* m_address = nullptr;
    wxSpinCtrl* m_gap = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxStaticText* m_range = nullptr;
    wxButton* m_problems = nullptr;
};

#endif
