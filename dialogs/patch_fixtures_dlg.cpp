/*
 * Turns a search text, a chosen match and a few numbers into a list of fixtures ready to patch.
 * Control runs down a chain: Search settles the entry, ShowDefinition refills the modes, ShowMode
 * refills the channels, Propose sets the count's limit and the address, and ShowRange writes the
 * result or the reason against it. A change enters the chain at its own level and runs to the end,
 * so what depends on it is refreshed. The shared state is m_matches (list rows to catalogue
 * entries) and m_entry (the chosen entry, or -1); the remaining input is read from the fields when
 * needed.
 */
#include "dialogs/patch_fixtures_dlg.h"

#include <algorithm>
#include <utility>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/spin_range_validator.h"

namespace {

constexpr char kCaption[] = "Patch Fixtures";
constexpr int kDefaultDimmers = 4;

}  // namespace

// The matches as a virtual list: filling it is setting a count, however many entries match.
class dxPatchFixturesDlg::MatchList : public wxListCtrl {
public:
    // Made inside the dialog's constructor, so it just keeps the reference; the matches are read
    // later, when rows are drawn.
    MatchList(wxWindow* parent, const dxPatchFixturesDlg& dialog)
        : wxListCtrl(parent, kMatchesId, wxDefaultPosition, wxSize(420, 220),
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_SUNKEN),
          m_dialog(dialog)
    {
        InsertColumn(0, "Maker", wxLIST_FORMAT_LEFT, 160);
        InsertColumn(1, "Model", wxLIST_FORMAT_LEFT, 240);
    }

    // Called by the control for the rows it shows. A row leads through m_matches to a catalogue
    // entry: with matches {0, 3, 7}, row 2 shows entry 7. Rows outside the matches give an empty
    // text, since the control's count is set separately from the vector.
    wxString OnGetItemText(long item, long column) const override
    {
        const std::vector<size_t>& matches = m_dialog.Matches();
        if (item < 0 || static_cast<size_t>(item) >= matches.size())
            return {};
        const size_t entry = matches[static_cast<size_t>(item)];
        const PatchCatalogue& catalogue = m_dialog.Catalogue();
        // The dimmer pack's texts are fixed here and not asked of Maker and Model.
        if (catalogue.IsGenericDimmer(entry))
            return column == 0 ? wxString("Generic") : wxString(PatchCatalogue::kGenericDimmer);
        return wxString::FromUTF8(column == 0 ? catalogue.Maker(entry) : catalogue.Model(entry));
    }

private:
    const dxPatchFixturesDlg& m_dialog;
};

// Builds the controls first, binds the handlers next and runs the first search last. The handlers
// reach across several controls, so none may run before those pointers are set.
dxPatchFixturesDlg::dxPatchFixturesDlg(wxWindow* parent,
                                       const std::vector<FixtureDefinition>& definitions,
                                       std::vector<std::string> problems, const Rig& rig)
    : wxDialog(parent, wxID_ANY, kCaption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog"),
      m_problemTexts(std::move(problems)),
      m_rig(rig),
      m_catalogue(definitions),
      m_dimmers(GenericDimmerDefinition(kDefaultDimmers))
{
    const int border = 5;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "Search"), 0, wxALL, border);
    m_search = new wxTextCtrl(this, kSearchId, "");
    left->Add(m_search, 0, wxLEFT | wxRIGHT | wxEXPAND, border);
    m_list = new MatchList(this, *this);
    left->Add(m_list, 1, wxALL | wxEXPAND, border);
    m_problems = new wxButton(this, kProblemsId, "Library Problems");
    left->Add(m_problems, 0, wxLEFT | wxBOTTOM, border);
    columns->Add(left, 1, wxEXPAND);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, "Mode"), 0, wxALL, border);
    m_mode = new wxChoice(this, kModeId);
    right->Add(m_mode, 0, wxLEFT | wxRIGHT | wxEXPAND, border);
    m_channels = new wxListBox(this, kChannelListId, wxDefaultPosition, wxSize(220, 140));
    right->Add(m_channels, 1, wxALL | wxEXPAND, border);

    auto* grid = new wxFlexGridSizer(2, border, border);
    // Adds one label and one spin, which fill one row of the two-column grid. The label also goes
    // to the validator, so the two share one name for the field.
    auto addSpin = [&](int id, const char* label, int lowest, int highest, int value) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* spin = new wxSpinCtrl(this, id, wxEmptyString, wxDefaultPosition,
                                    wxSize(110, wxDefaultCoord), wxSP_ARROW_KEYS, lowest, highest,
                                    value);
        spin->SetValidator(dxSpinRangeValidator(label));
        grid->Add(spin, 0, wxEXPAND);
        return spin;
    };
    m_dimmerChannels = addSpin(kDimmerChannelsId, "Dimmer Channels", 1, kMaxGenericDimmers,
                               kDefaultDimmers);
    m_count = addSpin(kCountId, "Count", 1, kRigChannels, 1);
    m_address = addSpin(kAddressId, "Start Address", 1, kRigChannels, 1);
    m_gap = addSpin(kGapId, "Gap", 0, kRigChannels - 1, 0);
    grid->Add(new wxStaticText(this, wxID_ANY, "Name"), 0, wxALIGN_CENTER_VERTICAL);
    m_name = new wxTextCtrl(this, kNameId, "");
    grid->Add(m_name, 0, wxEXPAND);
    grid->AddGrowableCol(1);
    right->Add(grid, 0, wxALL | wxEXPAND, border);
    // A fixed width without autosizing keeps the layout still while the text changes between a
    // short range and a long message.
    m_range = new wxStaticText(this, kRangeId, "", wxDefaultPosition, wxSize(260, -1),
                               wxST_NO_AUTORESIZE);
    right->Add(m_range, 0, wxALL | wxEXPAND, border);
    columns->Add(right, 1, wxEXPAND);

    sizer->Add(columns, 1, wxEXPAND);
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, border);
    SetSizerAndFit(sizer);

    if (!m_problemTexts.empty())
        m_problems->SetLabel(wxString::Format("Library Problems (%zu)", m_problemTexts.size()));
    m_problems->Enable(!m_problemTexts.empty());

    m_search->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Search(m_search->GetValue()); });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { OnMatchSelected(); });
    m_mode->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowMode(); });
    m_problems->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnShowProblems(); });
    // The pack is rebuilt only while it is the chosen entry. Its modes are then new, so the chain
    // restarts at ShowDefinition. Both the spin and the text event are bound, so typed digits
    // count as well as the arrows.
    auto onDimmers = [this](wxCommandEvent&) {
        if (m_entry >= 0 && m_catalogue.IsGenericDimmer(static_cast<size_t>(m_entry))) {
            m_dimmers = GenericDimmerDefinition(m_dimmerChannels->GetValue());
            ShowDefinition();
        }
    };
    m_dimmerChannels->Bind(wxEVT_SPINCTRL, onDimmers);
    m_dimmerChannels->Bind(wxEVT_TEXT, onDimmers);
    auto onLayout = [this](wxCommandEvent&) { Propose(); };
    for (wxSpinCtrl* spin : {m_count, m_gap}) {
        spin->Bind(wxEVT_SPINCTRL, onLayout);
        spin->Bind(wxEVT_TEXT, onLayout);
    }
    // Address and name enter at ShowRange, not at Propose: proposing again here would overwrite
    // the address the user is typing.
    auto onRange = [this](wxCommandEvent&) { ShowRange(); };
    m_address->Bind(wxEVT_SPINCTRL, onRange);
    m_address->Bind(wxEVT_TEXT, onRange);
    m_name->Bind(wxEVT_TEXT, onRange);

    // No entry is chosen yet, so this selects the first match and thereby fills the modes,
    // channels, address and name.
    Search("");
    m_search->SetFocus();
}

// Replaces the matches first and then tells the list its new count, because the list draws its
// rows out of m_matches.
void dxPatchFixturesDlg::Search(const wxString& text)
{
    m_matches = m_catalogue.Matches(text.utf8_string());
    m_list->SetItemCount(static_cast<long>(m_matches.size()));
    m_list->Refresh();
    // The choice stays while it still matches; otherwise the first match is chosen.
    const auto kept = std::find(m_matches.begin(), m_matches.end(), static_cast<size_t>(m_entry));
    // The test of m_entry is needed beside the find: -1 cast to size_t is a huge number, not a
    // mark for "none".
    if (m_entry >= 0 && kept != m_matches.end()) {
        const long row = static_cast<long>(kept - m_matches.begin());
        // Selection belongs to a row, not to an entry, so it has to move along: entry 7 may go
        // from row 7 to row 2 as the search narrows. OnMatchSelected would find the same entry and
        // return, so the mode, count and name set so far stay.
        m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_list->EnsureVisible(row);
        return;
    }
    ChooseMatch(m_matches.empty() ? -1 : 0);
}

// A row outside the matches, such as the -1 Search passes when nothing matches, clears the choice
// instead of being an error.
void dxPatchFixturesDlg::ChooseMatch(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_matches.size()) {
        // Each search for the next selected item starts from the one just cleared, so the walk
        // goes on down the list until -1.
        for (long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
             item != -1; item = m_list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            m_list->SetItemState(item, 0, wxLIST_STATE_SELECTED);
        m_entry = -1;
        // Without an entry there is no definition: the modes and channels are emptied and the
        // range text asks for a choice.
        ShowDefinition();
        return;
    }
    m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(row);
    // Called directly, so the choice does not depend on the control sending a selection event. If
    // it sends one too, the second call finds the entry unchanged and does nothing.
    OnMatchSelected();
}

// Reads the row back from the list, so a click and ChooseMatch share one path.
void dxPatchFixturesDlg::OnMatchSelected()
{
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    const int entry =
        row < 0 || static_cast<size_t>(row) >= m_matches.size()
            ? -1
            : static_cast<int>(m_matches[static_cast<size_t>(row)]);
    // Selecting the same entry again must not reset the name, the mode and the address the user
    // may have edited.
    if (entry == m_entry)
        return;
    m_entry = entry;
    // ChangeValue sends no text event, so the range is not worked out between the new name and the
    // old mode; ShowDefinition below does it once both are set.
    if (m_entry >= 0)
        m_name->ChangeValue(m_catalogue.IsGenericDimmer(static_cast<size_t>(m_entry))
                                ? wxString("Dimmer")
                                : wxString::FromUTF8(m_catalogue.Model(static_cast<size_t>(m_entry))));
    ShowDefinition();
}

// Points to the dimmer pack held by the dialog or to the catalogue's definition; null when nothing
// is chosen. The pack keeps its address when its width changes but its contents are replaced, so
// fetch modes again rather than keeping a pointer.
const FixtureDefinition* dxPatchFixturesDlg::Definition() const
{
    if (m_entry < 0)
        return nullptr;
    if (m_catalogue.IsGenericDimmer(static_cast<size_t>(m_entry)))
        return &m_dimmers;
    return m_catalogue.Definition(static_cast<size_t>(m_entry));
}

// The selection index of m_mode is the index into the definition's modes, which holds because
// ShowDefinition appends them in order. No selection (-1) gives null.
const FixtureMode* dxPatchFixturesDlg::Mode() const
{
    const FixtureDefinition* definition = Definition();
    const int mode = m_mode->GetSelection();
    if (!definition || mode < 0 || static_cast<size_t>(mode) >= definition->modes.size())
        return nullptr;
    return &definition->modes[static_cast<size_t>(mode)];
}

void dxPatchFixturesDlg::ShowDefinition()
{
    const FixtureDefinition* definition = Definition();
    // Comparing addresses tells whether the chosen definition is the dialog's own pack, the one
    // whose width can be changed.
    m_dimmerChannels->Enable(definition == &m_dimmers);
    m_mode->Clear();
    if (definition)
        for (const FixtureMode& mode : definition->modes)
            m_mode->Append(wxString::FromUTF8(mode.name) +
                           wxString::Format(" (%zu ch)", mode.channels.size()));
    // Clear drops the selection and SetSelection sends no choice event, hence the direct call of
    // ShowMode after it.
    if (m_mode->GetCount() > 0)
        m_mode->SetSelection(0);
    ShowMode();
}

void dxPatchFixturesDlg::ShowMode()
{
    m_channels->Clear();
    if (const FixtureMode* mode = Mode()) {
        wxArrayString names;
        // Channels are listed from 1, so index 0 reads "1  " and its name.
        for (size_t c = 0; c < mode->channels.size(); ++c)
            names.Add(wxString::Format("%zu  ", c + 1) + wxString::FromUTF8(mode->channels[c].name));
        m_channels->Append(names);
    }
    Propose();
}

// A width of 0 marks that no mode is chosen; ShowRange, Propose and Problem test it before they
// ask the patch rules anything.
PatchRequest dxPatchFixturesDlg::Request() const
{
    PatchRequest request;
    const FixtureMode* mode = Mode();
    request.width = mode ? static_cast<int>(mode->channels.size()) : 0;
    request.count = m_count->GetValue();
    request.address = m_address->GetValue();
    request.gap = m_gap->GetValue();
    request.name = m_name->GetValue().utf8_string();
    return request;
}

// The count is limited before the address is proposed, since the address has to suit the count
// that is really patched.
void dxPatchFixturesDlg::Propose()
{
    PatchRequest request = Request();
    if (request.width > 0) {
        // The limit follows width and gap, so a wider mode or a larger gap can lower a count that
        // was allowed before.
        const int most = MaxPatchCount(request.width, request.gap);
        m_count->SetRange(1, most);
        if (m_count->GetValue() > most)
            m_count->SetValue(most);
        // The request was read before the limit was applied, so its count may be out of date.
        request.count = m_count->GetValue();
        const int address = ProposePatchAddress(m_rig, request);
        // A result of 0 or less is no proposal: the address stays, and ShowRange then reports what
        // PatchProblem says of it.
        if (address > 0)
            m_address->SetValue(address);
    }
    ShowRange();
}

// Checks in order: no mode, then a problem, then the range with its names. Three names read as the
// first "to" the last, a single one stands alone.
void dxPatchFixturesDlg::ShowRange()
{
    const PatchRequest request = Request();
    if (request.width <= 0) {
        m_range->SetLabel("Choose a fixture and a mode.");
        return;
    }
    const std::string problem = PatchProblem(m_rig, request);
    if (!problem.empty()) {
        m_range->SetLabel(wxString::FromUTF8(problem));
        return;
    }
    // front() below needs at least one name; the count asked for is at least 1 by the spin's lower
    // bound.
    const std::vector<std::string> names = PatchNames(m_rig, request.name, request.count);
    std::string text = PatchRangeText(request) + ": " + names.front();
    if (names.size() > 1)
        text += " to " + names.back();
    m_range->SetLabel(wxString::FromUTF8(text));
}

std::string dxPatchFixturesDlg::Problem() const
{
    const PatchRequest request = Request();
    if (request.width <= 0)
        return "Choose a fixture and a mode.";
    return PatchProblem(m_rig, request);
}

// The validators of the single fields run first, so the patch as a whole is judged only once each
// number is in range. Returning false keeps the dialog open.
bool dxPatchFixturesDlg::Validate()
{
    if (!wxDialog::Validate())
        return false;
    const std::string problem = Problem();
    if (problem.empty())
        return true;
    wxMessageBox(wxString::FromUTF8(problem), kCaption, wxOK | wxCENTRE, this);
    return false;
}

// wxDialog calls this on OK after Validate has succeeded. The rig is const here, so the dialog
// only builds the fixtures and leaves adding them to its caller.
bool dxPatchFixturesDlg::TransferDataFromWindow()
{
    if (!wxDialog::TransferDataFromWindow())
        return false;
    const FixtureDefinition* definition = Definition();
    const FixtureMode* mode = Mode();
    if (!definition || !mode)
        return false;
    m_fixtures = PatchedFixtures(m_rig, *definition, *mode, Request());
    return true;
}

wxString dxPatchFixturesDlg::ProblemsText() const
{
    wxString text;
    for (const std::string& problem : m_problemTexts)
        text << wxString::FromUTF8(problem) << "\n";
    return text;
}

// The dialog can live on the stack because ShowModal returns only when it is closed; its child
// controls are destroyed with it.
void dxPatchFixturesDlg::OnShowProblems()
{
    wxDialog dialog(this, wxID_ANY, "Library Problems", wxDefaultPosition, wxSize(640, 360),
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(&dialog, wxID_ANY, "These files were skipped:"), 0, wxALL, 5);
    sizer->Add(new wxTextCtrl(&dialog, wxID_ANY, ProblemsText(), wxDefaultPosition,
                              wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP),
               1, wxALL | wxEXPAND, 5);
    sizer->Add(dialog.CreateButtonSizer(wxOK), 0, wxALL | wxALIGN_RIGHT, 5);
    dialog.SetSizer(sizer);
    dialog.ShowModal();
}
