/*
 * Edits a copy of one fixture and never changes the rig itself. The constructor fills the fields
 * from the fixture, Edited combines their current contents with the fixture's other data, and
 * Validate tests that result against the rig before OK can close the dialog. The caller takes the
 * outcome from Edited.
 */
#include "dialogs/edit_fixture_dlg.h"

#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/spin_range_validator.h"

namespace {

constexpr char kCaption[] = "Edit Fixture";

wxString ModeLabel(const std::string& name, size_t channels)
{
    return wxString::FromUTF8(name) + wxString::Format(" (%zu ch)", channels);
}

}  // namespace

// The rig is held by reference and the definition by pointer, so both have to outlive the dialog.
// The index is used unchecked and must name an existing fixture for as long as the dialog is in
// use.
dxEditFixtureDlg::dxEditFixtureDlg(wxWindow* parent, const Rig& rig, int index,
                                   const FixtureDefinition* definition)
    : wxDialog(parent, wxID_ANY, kCaption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog"),
      m_rig(rig),
      m_index(index),
      m_definition(definition)
{
    const RigFixture& fixture = rig.fixtures[static_cast<size_t>(index)];
    const int border = 5;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                wxString::FromUTF8(fixture.maker + " " + fixture.model)),
               0, wxALL, border);
    auto* grid = new wxFlexGridSizer(2, border, border);
    grid->Add(new wxStaticText(this, wxID_ANY, "Name"), 0, wxALIGN_CENTER_VERTICAL);
    m_name = new wxTextCtrl(this, kNameId, wxString::FromUTF8(fixture.name), wxDefaultPosition,
                            wxSize(220, wxDefaultCoord));
    grid->Add(m_name, 0, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Start Address"), 0, wxALIGN_CENTER_VERTICAL);
    m_address = new wxSpinCtrl(this, kAddressId, wxEmptyString, wxDefaultPosition,
                               wxSize(110, wxDefaultCoord), wxSP_ARROW_KEYS, 1, kRigChannels,
                               fixture.address);
    m_address->SetValidator(dxSpinRangeValidator("Start Address"));
    grid->Add(m_address, 0, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Mode"), 0, wxALIGN_CENTER_VERTICAL);
    m_mode = new wxChoice(this, kModeId);
    // The first mode is preselected unless a mode of the definition bears the fixture's mode name.
    int current = 0;
    if (definition) {
        // Modes are appended in the definition's order without gaps, because Mode uses the
        // selected item as an index into the same vector.
        for (size_t m = 0; m < definition->modes.size(); ++m) {
            const FixtureMode& mode = definition->modes[m];
            m_mode->Append(ModeLabel(mode.name, mode.channels.size()));
            if (mode.name == fixture.mode)
                current = static_cast<int>(m);
        }
    } else {
        // The channel count comes from the fixture itself here, as there is no definition to ask.
        m_mode->Append(ModeLabel(fixture.mode, fixture.channels.size()));
    }
    m_mode->SetSelection(current);
    grid->Add(m_mode, 0, wxEXPAND);
    grid->AddGrowableCol(1);
    sizer->Add(grid, 0, wxALL | wxEXPAND, border);
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, border);
    SetSizerAndFit(sizer);
    m_name->SetFocus();
    m_name->SelectAll();
}

std::string dxEditFixtureDlg::Name() const
{
    return m_name->GetValue().utf8_string();
}

int dxEditFixtureDlg::Address() const
{
    return m_address->GetValue();
}

const FixtureMode* dxEditFixtureDlg::Mode() const
{
    const int mode = m_mode->GetSelection();
    if (!m_definition || mode < 0 || static_cast<size_t>(mode) >= m_definition->modes.size())
        return nullptr;
    const FixtureMode& chosen = m_definition->modes[static_cast<size_t>(mode)];
    const RigFixture& fixture = m_rig.fixtures[static_cast<size_t>(m_index)];
    // The name alone does not decide. If the fixture holds 8 channels and the definition now lists
    // 9 under the same mode name, the mode counts as chosen and Edited takes over the 9 channels.
    if (chosen.name == fixture.mode && RigChannelsOf(chosen) == fixture.channels)
        return nullptr;
    return &chosen;
}

RigFixture dxEditFixtureDlg::Edited() const
{
    // Starting from a full copy keeps everything the dialog has no field for.
    RigFixture fixture = m_rig.fixtures[static_cast<size_t>(m_index)];
    fixture.name = Name();
    fixture.address = Address();
    // Mode name and channels are replaced together or not at all, so they stay a matching pair.
    if (const FixtureMode* mode = Mode()) {
        fixture.mode = mode->name;
        fixture.channels = RigChannelsOf(*mode);
    }
    return fixture;
}

bool dxEditFixtureDlg::Validate()
{
    // The validators of the controls run first, so the rig check sees only values they accepted.
    if (!wxDialog::Validate())
        return false;
    const std::string problem = RigFixtureProblem(m_rig, Edited(), m_index);
    if (problem.empty())
        return true;
    // The problem text lands in the middle of a sentence, so it has to be a phrase without its own
    // full stop.
    wxMessageBox(wxString::FromUTF8("The fixture cannot change: " + problem + "."), kCaption, wxOK | wxCENTRE, this);
    return false;
}
