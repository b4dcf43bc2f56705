#include "dialogs/fine_select_dlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "dialogs/spin_range_validator.h"
#include "show/channel_tables.h"
#include "show/rig_fine_channels.h"
#include "widgets/gtk_workarounds.h"

namespace {

constexpr int kPerRow = 5;
constexpr int kRows = (kChannels + kPerRow - 1) / kPerRow;
constexpr int kRowBorder = 2;
constexpr int kMaxOffset = 127;
constexpr int kLabelWidth = 30;
constexpr int kSpinWidth = 50;
// Enough rows to fill the first view; later rows come kRowsPerIdle at a time so the dialog
// stays responsive while they are built.
constexpr int kFirstRows = 10;
constexpr int kRowsPerIdle = 4;
const wxSize kClientSize(400, 300);

}  // namespace

wxBEGIN_EVENT_TABLE(dxFineSelectDlg, wxDialog)
    EVT_BUTTON(dxFineSelectDlg::ID_Clear, dxFineSelectDlg::OnClear)
    EVT_BUTTON(dxFineSelectDlg::ID_FromRig, dxFineSelectDlg::OnFromRig)
    EVT_IDLE(dxFineSelectDlg::OnIdle)
wxEND_EVENT_TABLE()

dxFineSelectDlg::dxFineSelectDlg(const uint8_t* table, const Rig* rig)
    : wxDialog(nullptr, wxID_ANY, "Fine Channel Assignment", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog"),
      m_rig(rig)
{
    for (int i = 0; i < kChannels; ++i) {
        const int value = table ? static_cast<int8_t>(table[i]) : 0;
        // A channel that is the fine channel of another shows 0; OK marks it again.
        m_values[i] = value == kFineChannelMarker ? 0 : value;
    }

    m_panel = new wxScrolledWindow(this, ID_Panel, wxDefaultPosition, wxDefaultSize, wxVSCROLL,
                                   "panel");
    m_labelSize = wxSize(kLabelWidth, wxDefaultCoord);
    m_spinSize = wxSize(kSpinWidth, wxDefaultCoord);
    m_rows = new wxBoxSizer(wxVERTICAL);
    m_panel->SetSizer(m_rows);
    m_panel->SetScrollRate(10, 10);
    m_pending = m_rows->Add(0, 0);
    BuildThrough(kFirstRows * kPerRow);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_Clear, "Clear"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    wxButton* fromRig = new wxButton(this, ID_FromRig, "From Rig");
    fromRig->Enable(m_rig && !m_rig->empty());
    buttons->Add(fromRig, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    buttons->AddStretchSpacer(1);
    buttons->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 1, wxEXPAND | wxALL, 5);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_panel, 1, wxEXPAND);
    top->Add(buttons);
    SetSizer(top);
    SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);
    Layout();
    // Where the toolkit's spin controls are wider than planned, the window widens so that a
    // whole row of five stays in view; the panel scrolls only vertically.
    const int rowWidth = m_rows->GetItem(size_t(0))->CalcMin().x +
                         wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    SetClientSize(std::max(kClientSize.x, rowWidth), kClientSize.y);
    Centre(wxBOTH);
}

void dxFineSelectDlg::AddChannel(wxBoxSizer* row, int n)
{
    wxStaticText* label = new wxStaticText(m_panel, wxID_ANY, wxString::Format("%d", n),
                                           wxDefaultPosition, m_labelSize, wxALIGN_RIGHT);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    wxSpinCtrl* spin = new wxSpinCtrl(m_panel, ID_Panel + n, wxEmptyString, wxDefaultPosition,
                                      m_spinSize, wxSP_ARROW_KEYS, -kMaxOffset, kMaxOffset,
                                      m_values[n - 1]);
    spin->SetValidator(dxSpinRangeValidator(wxString::Format("Channel %d", n)));
    row->Add(spin, 0, wxRIGHT, 10);
    m_spins[n - 1] = spin;

    // The first control of each kind is measured once; giving the others the full size spares
    // the toolkit 511 size queries.
    if (n == 1) {
        m_labelSize.y = label->GetBestSize().y;
        label->SetInitialSize(m_labelSize);
        m_spinSize = FittedSpinSize(spin, kSpinWidth);
        spin->SetInitialSize(m_spinSize);
    }
}

void dxFineSelectDlg::BuildThrough(int lastChannel)
{
    const int last = std::min(kChannels, (lastChannel + kPerRow - 1) / kPerRow * kPerRow);
    if (last <= m_built)
        return;
    while (m_built < last) {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        const int rowEnd = std::min(m_built + kPerRow, kChannels);
        while (m_built < rowEnd)
            AddChannel(row, ++m_built);
        const size_t before = m_rows->GetItemCount() - 1;
        // The short last row holds channels 511 and 512 and has no border.
        if (m_built % kPerRow == 0)
            m_rows->Insert(before, row, 0, wxALL, kRowBorder);
        else
            m_rows->Insert(before, row);
        if (m_rowPitch == 0)
            m_rowPitch = row->CalcMin().y + 2 * kRowBorder;
    }

    const int rowsToCome = kRows - (m_built + kPerRow - 1) / kPerRow;
    if (rowsToCome > 0) {
        m_pending->SetMinSize(0, rowsToCome * m_rowPitch);
    } else if (m_pending) {
        m_rows->Remove(static_cast<int>(m_rows->GetItemCount() - 1));
        m_pending = nullptr;
    }
    m_panel->FitInside();
    m_panel->Layout();
}

wxSpinCtrl* dxFineSelectDlg::Channel(int channel)
{
    if (channel < 1 || channel > kChannels)
        return nullptr;
    BuildThrough(channel);
    return m_spins[channel - 1];
}

bool dxFineSelectDlg::GetChosen(uint8_t* table) const
{
    if (!table)
        return false;
    bool any = false;
    for (int i = 0; i < kChannels; ++i) {
        const int shown = m_spins[i] ? m_spins[i]->GetValue() : m_values[i];
        const int value = std::clamp(shown, -kMaxOffset, kMaxOffset);
        table[i] = static_cast<uint8_t>(value);
        any = any || value != 0;
    }
    MarkFineChannels(table);
    return any;
}

void dxFineSelectDlg::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // Rows are built only for a dialog on the screen; one that is not shown needs none.
    if (m_built >= kChannels || !IsShown() || IsBeingDeleted())
        return;
    BuildThrough(m_built + kRowsPerIdle * kPerRow);
    if (m_built < kChannels)
        event.RequestMore();
}

void dxFineSelectDlg::OnClear(wxCommandEvent&)
{
    std::fill(std::begin(m_values), std::end(m_values), 0);
    for (wxSpinCtrl* spin : m_spins)
        if (spin)
            spin->SetValue(0);
}

void dxFineSelectDlg::SetValue(int i, int value)
{
    m_values[i] = value;
    if (m_spins[i])
        m_spins[i]->SetValue(value);
}

void dxFineSelectDlg::OnFromRig(wxCommandEvent&)
{
    if (!m_rig)
        return;
    const RigFineChannels fine = FineChannelsFromRig(*m_rig);
    // The values shown now, typed ones included, so that the channels the rig leaves keep them.
    int values[kChannels];
    for (int i = 0; i < kChannels; ++i)
        values[i] = m_spins[i] ? m_spins[i]->GetValue() : m_values[i];
    ApplyFineChannels(fine, values);
    for (int i = 0; i < kChannels; ++i)
        SetValue(i, values[i]);
    const std::string unwritable = UnwritableFineChannelsText(fine);
    if (!unwritable.empty())
        wxMessageBox(wxString::FromUTF8(unwritable), "From Rig", wxOK | wxICON_WARNING, this);
}
