/*
 * Lets the user pick functions of a workspace and gives each a target memory, while showing what
 * the choice costs in pages. The state is held per list row: m_order leads from a row to the
 * import's memory, m_chosen and m_targets hold its check and its 0-based target. Changes go
 * through Choose or SetTarget, which update that state first and then the row and the page line,
 * so the controls follow the vectors. On OK, Validate puts the whole placement to the import
 * rules. A second dialog shows report lines as text that can be copied.
 */
#include "dialogs/qlc_import_dlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/time_validator.h"
#include "document/show_document.h"
#include "show/device_image.h"

namespace {

constexpr char kCaption[] = "Import QLC+ Workspace";
// The values are column indexes and must keep the order in which the constructor appends the
// columns.
enum Column { kName, kType, kSteps, kPages, kMemory };

// One page a step, but at least 1 and at most kSlots: a memory without steps still counts as one
// page.
int PagesOf(const QlcMemory& memory)
{
    return std::max(1, std::min(memory.stepCount, kSlots));
}

}  // namespace

// m_chosen and m_targets are indexed by row, not by the import's index. They can be sized from the
// import because m_order holds each of its memories once. A target of -1 means none was given yet.
dxQlcImportDlg::dxQlcImportDlg(wxWindow* parent, const QlcImport& import, const ShowRef& show)
    : wxDialog(parent, wxID_ANY, kCaption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_import(import), m_show(show), m_chosen(import.memories.size(), false),
      m_targets(import.memories.size(), -1)
{
    const int border = 5;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                "The functions to import, each into a memory of its own:"),
               0, wxALL, border);
    m_list = new wxListCtrl(this, kListId, wxDefaultPosition, wxSize(560, 320),
                            wxLC_REPORT | wxLC_SINGLE_SEL);
    m_list->EnableCheckBoxes(true);
    m_list->AppendColumn("Name", wxLIST_FORMAT_LEFT, 240);
    m_list->AppendColumn("Type", wxLIST_FORMAT_LEFT, 90);
    m_list->AppendColumn("Steps", wxLIST_FORMAT_RIGHT, 60);
    m_list->AppendColumn("Pages", wxLIST_FORMAT_RIGHT, 60);
    m_list->AppendColumn("Memory", wxLIST_FORMAT_RIGHT, 80);
    // Chasers and sequences first, the scenes after them, each in the workspace's order.
    for (const bool byDefault : {true, false})
        for (size_t i = 0; i < import.memories.size(); ++i)
            if (import.memories[i].byDefault == byDefault)
                m_order.push_back(i);
    // With byDefault false, true, false, true, m_order is 1, 3, 0, 2, so row 0 shows the import's
    // memory 1.
    for (size_t i = 0; i < m_order.size(); ++i) {
        const QlcMemory& memory = import.memories[m_order[i]];
        const long row = m_list->InsertItem(static_cast<long>(i), wxString::FromUTF8(memory.name));
        m_list->SetItem(row, kType, memory.type);
        m_list->SetItem(row, kSteps, wxString::Format("%d", memory.stepCount));
        m_list->SetItem(row, kPages, wxString::Format("%d", PagesOf(memory)));
    }
    sizer->Add(m_list, 1, wxLEFT | wxRIGHT | wxEXPAND, border);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Memory of the selected function:"), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, border);
    // The spin counts memories from 1 and m_targets from 0, so each crossing between them adds or
    // takes away 1.
    m_memory = new wxSpinCtrl(this, kMemoryId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxSP_ARROW_KEYS, 1, kMemories, 1);
    m_memory->Disable();
    row->Add(m_memory, 0, wxRIGHT, 4 * border);
    row->Add(new wxStaticText(this, wxID_ANY, "Step duration when paced from the console:"), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, border);
    m_durationField = new wxTextCtrl(this, kDurationId);
    m_durationField->SetValidator(dxTimeValidator(&m_duration));
    row->Add(m_durationField, 0);
    sizer->Add(row, 0, wxALL, border);

    m_pages = new wxStaticText(this, kPagesId, wxEmptyString);
    sizer->Add(m_pages, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, border);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxBOTTOM, border);
    SetSizerAndFit(sizer);

    // Checks the default rows from the top while a memory is free, each taking the lowest one
    // left. Once none is left, the remaining rows stay unchecked for the user to decide.
    for (size_t i = 0; i < m_order.size(); ++i)
        if (import.memories[m_order[i]].byDefault && LowestFreeMemory() >= 0)
            Choose(i, true);
    ShowPages();

    // Bound after the default choices are made, so the checks set above do not come back as user
    // input.
    Bind(wxEVT_LIST_ITEM_CHECKED, &dxQlcImportDlg::OnChecked, this, kListId);
    Bind(wxEVT_LIST_ITEM_UNCHECKED, &dxQlcImportDlg::OnUnchecked, this, kListId);
    Bind(wxEVT_LIST_ITEM_SELECTED, &dxQlcImportDlg::OnSelected, this, kListId);
    Bind(wxEVT_SPINCTRL, &dxQlcImportDlg::OnMemory, this, kMemoryId);
    // Lets the time validator write m_duration into its field.
    TransferDataToWindow();
}

// A memory is free when it is empty in the show and no checked row aims at it. If memory 0 is in
// use and a checked row has 1, the answer is 2, provided it is empty. Targets of unchecked rows do
// not count; -1 means none is free.
int dxQlcImportDlg::LowestFreeMemory() const
{
    for (int m = 0; m < kMemories; ++m) {
        if (!IsEmptyMemory(*m_show.memories[m]))
            continue;
        bool taken = false;
        for (size_t i = 0; i < m_targets.size(); ++i)
            taken = taken || (m_chosen[i] && m_targets[i] == m);
        if (!taken)
            return m;
    }
    return -1;
}

// A row gets a target the first time it is checked. Unchecking keeps the target, so checking it
// again brings back the memory the user had set.
void dxQlcImportDlg::Choose(size_t row, bool chosen)
{
    // With no memory free the target becomes 0, shown as 1, so the row does not carry -1 into the
    // placement.
    if (chosen && !m_chosen[row] && m_targets[row] < 0)
        m_targets[row] = std::max(0, LowestFreeMemory());
    m_chosen[row] = chosen;
    ShowRow(row);
    ShowPages();
}

// Takes the memory as given; the placement is judged as a whole in ChoiceProblem.
void dxQlcImportDlg::SetTarget(size_t row, int memory)
{
    m_targets[row] = memory;
    ShowRow(row);
    ShowPages();
}

// Brings the list row and, if that row is selected, the spin in line with the vectors.
void dxQlcImportDlg::ShowRow(size_t row)
{
    // CheckItem sends the same events as a click. The flag makes OnChecked and OnUnchecked ignore
    // them, which would otherwise call Choose again from inside itself.
    m_updating = true;
    const long item = static_cast<long>(row);
    if (m_list->IsItemChecked(item) != m_chosen[row])
        m_list->CheckItem(item, m_chosen[row]);
    m_list->SetItem(item, kMemory,
                    m_chosen[row] ? wxString::Format("%d", m_targets[row] + 1) : wxString());
    if (m_list->GetItemState(item, wxLIST_STATE_SELECTED) && m_chosen[row])
        m_memory->SetValue(m_targets[row] + 1);
    m_updating = false;
}

// Translates rows to the import's indexes: row 0 with m_order[0] = 1 and target 4 becomes {1, 4}.
// The result follows the list's order from the top.
std::vector<QlcPlacement> dxQlcImportDlg::GetChosen() const
{
    std::vector<QlcPlacement> placed;
    for (size_t i = 0; i < m_chosen.size(); ++i)
        if (m_chosen[i])
            placed.push_back({m_order[i], m_targets[i]});
    return placed;
}

// Returns the first problem found, empty for none: nothing chosen, then the placement, then the
// space. The page count comes last so that it is made for a placement already accepted.
std::string dxQlcImportDlg::ChoiceProblem() const
{
    const std::vector<QlcPlacement> placed = GetChosen();
    if (placed.empty())
        return "Choose at least one function to import.";
    std::string problem = QlcPlacementProblem(m_import, placed);
    if (!problem.empty())
        return problem;
    const ImagePages now = CountImagePages(m_show);
    // The space test compares the show before and after the import, not just the result with the
    // limit.
    const ImagePages then = QlcImportPages(m_show, m_import, placed);
    return NoLongerFits(now, then) ? NoLongerFitsText(now, then) : std::string();
}

// The first number adds up the pages of the chosen functions; the second is the total for the
// whole show as it would stand after the import. Exactly reaching the limit still fits and reads
// ", 0 left."
void dxQlcImportDlg::ShowPages()
{
    const std::vector<QlcPlacement> placed = GetChosen();
    int needed = 0;
    for (const QlcPlacement& place : placed)
        needed += PagesOf(m_import.memories[place.index]);
    const ImagePages then = QlcImportPages(m_show, m_import, placed);
    wxString text = wxString::Format("%zu chosen, taking %d step pages; after the import the show "
                                     "takes %d of %d",
                                     placed.size(), needed, then.used, then.limit);
    text += then.used > then.limit ? wxString(": it will not fit.")
                                   : wxString::Format(", %d left.", then.limit - then.used);
    m_pages->SetLabel(text);
}

bool dxQlcImportDlg::Validate()
{
    // The field's own validator runs first; the checks below then add the upper limit and the
    // choice as a whole.
    if (!wxDialog::Validate())
        return false;
    const TimeValue typed = ParseTimeText(m_durationField->GetValue().utf8_string());
    // A negative result is refused along with a time that is too long, so neither gets as far as
    // the placement check.
    if (typed < 0 || typed > kMaxWordTime) {
        wxMessageBox("The step duration is a time of at most " + TimeFieldText(kMaxWordTime) + ".",
                     kCaption, wxOK | wxCENTRE, this);
        return false;
    }
    const std::string problem = ChoiceProblem();
    if (problem.empty())
        return true;
    wxMessageBox(wxString::FromUTF8(problem), kCaption, wxOK | wxCENTRE, this);
    return false;
}

void dxQlcImportDlg::OnChecked(wxListEvent& event)
{
    if (!m_updating)
        Choose(static_cast<size_t>(event.GetIndex()), true);
}

void dxQlcImportDlg::OnUnchecked(wxListEvent& event)
{
    if (!m_updating)
        Choose(static_cast<size_t>(event.GetIndex()), false);
}

// The spin can be edited only for a checked row, and takes over that row's target so that a step
// starts from it.
void dxQlcImportDlg::OnSelected(wxListEvent& event)
{
    const size_t row = static_cast<size_t>(event.GetIndex());
    m_memory->Enable(m_chosen[row]);
    if (m_chosen[row])
        m_memory->SetValue(m_targets[row] + 1);
}

void dxQlcImportDlg::OnMemory(wxSpinEvent& event)
{
    // The spin event does not tell the row, so it is looked up by selection; without a checked,
    // selected row the change has no effect.
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row >= 0 && m_chosen[static_cast<size_t>(row)])
        SetTarget(static_cast<size_t>(row), event.GetPosition() - 1);
}

dxImportReportDlg::dxImportReportDlg(wxWindow* parent, const wxString& title,
                                     const std::vector<std::string>& lines)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // The text is built once and kept, so what is copied is the same as what is shown.
    for (const std::string& line : lines)
        m_text += wxString::FromUTF8(line) + "\n";
    const int border = 5;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* report = new wxTextCtrl(this, kReportId, m_text, wxDefaultPosition, wxSize(760, 360),
                                  wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    sizer->Add(report, 1, wxALL | wxEXPAND, border);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* copy = new wxButton(this, kCopyId, "Copy");
    buttons->Add(copy, 0, wxRIGHT, border);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0);
    sizer->Add(buttons, 0, wxALL | wxEXPAND, border);
    SetSizerAndFit(sizer);
    copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CopyToClipboard(); });
    // OK is the affirmative button; as there is no Cancel button, wxWidgets uses it for Escape
    // too.
    SetAffirmativeId(wxID_OK);
}

bool dxImportReportDlg::CopyToClipboard() const
{
    // Opens the clipboard and closes it again on every way out. It tests false if another program
    // holds the clipboard.
    wxClipboardLocker locker;
    if (!locker)
        return false;
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    return wxTheClipboard->SetData(new wxTextDataObject(m_text));
}
