/*
 * Puts the rig on the channel cells and sets the colour or position of the fixtures chosen in the
 * Fixtures pane. Both commands take the same path: copy the editor's levels, derive the dialog's
 * starting value from the copy, have the chosen value worked into the copy, then hand it to
 * SetFixtureLevels. The editor's levels are replaced only in that last step, so a cancelled dialog
 * changes nothing.
 */
#include <algorithm>
#include <set>
#include <vector>

#include <wx/colordlg.h>

#include "app/editor_frame.h"
#include "dialogs/position_dlg.h"
#include "files/fixture_library.h"
#include "show/colour_position.h"
#include "widgets/channel_editor.h"

namespace {

const char kSelectFixturesText[] = "Select fixtures in the Fixtures pane";
const char kSetColourCaption[] = "Set Colour";
const char kSetPositionCaption[] = "Set Position";

// Null when the library has no such maker and model; CommonRange relies on that to tell an unknown
// fixture.
const FixtureDefinition* InstalledDefinition(const RigFixture& fixture)
{
    return InstalledFixtureLibrary().Find(fixture.maker, fixture.model);
}

// The range in degrees (the definition's PanMax or TiltMax) that every fixture among fixtures
// with a channel of kind agrees on; 0 when they differ or one is not known.
int CommonRange(const Rig& rig, const std::vector<int>& fixtures, ChannelKind kind,
                int FixtureDefinition::*range)
{
    // A set keeps each distinct range once, so one entry means agreement: 540 and 540 give 540,
    // while 540 and 630 leave two entries and give 0. With no fixture that moves, the set is empty
    // and the result is 0 too.
    std::set<int> ranges;
    for (const int index : fixtures) {
        const RigFixture& fixture = rig.fixtures[static_cast<size_t>(index)];
        const bool moves = std::any_of(fixture.channels.begin(), fixture.channels.end(),
                                       [&](const RigChannel& channel) { return channel.kind == kind; });
        // A fixture without a channel of this kind has no say, so a plain dimmer chosen along with
        // moving heads doesn't spoil their common range.
        if (!moves)
            continue;
        const FixtureDefinition* definition = InstalledDefinition(fixture);
        // An unknown definition counts as range 0 rather than being skipped: beside a 540 it makes
        // a second entry, so the result is 0.
        ranges.insert(definition ? definition->*range : 0);
    }
    return ranges.size() == 1 ? *ranges.begin() : 0;
}

}  // namespace

void dxEditorFrame::ShowRigOnCells()
{
    // The library is read only when a tooltip first asks for a definition.
    m_editor->SetRig(m_document.CurrentRig(), InstalledDefinition);
    m_liveDisplay->SetRig(m_document.CurrentRig(), InstalledDefinition);
}

void dxEditorFrame::SetFixtureLevels(const std::vector<uint8_t>& levels,
                                     const std::string& message, const char* caption)
{
    // As a keypad command: the editor's levels change, the show does not, and the next tick
    // sends them.
    m_editor->SetLevels(levels.data());
    if (!message.empty())
        ShowMessage({message, caption});
}

void dxEditorFrame::OnSetColour(wxCommandEvent&)
{
    const std::vector<int> fixtures = SelectedFixtures();
    if (fixtures.empty()) {
        ShowMessage({kSelectFixturesText, kSetColourCaption});
        return;
    }
    const Rig& rig = m_document.CurrentRig();
    // A copy of all kChannels levels, because SetFixtureLevels hands the whole array back and
    // channels outside the chosen fixtures must keep their values.
    std::vector<uint8_t> levels(m_editor->Levels(), m_editor->Levels() + kChannels);
    wxColourData data;
    // White is the dialog's starting colour unless FixtureColourOf puts another in its place.
    FixtureColour colour{255, 255, 255};
    FixtureColourOf(rig, fixtures, levels.data(), &colour);
    data.SetColour(wxColour(colour.red, colour.green, colour.blue));
    wxColourDialog dialog(this, &data);
    dialog.SetTitle(kSetColourCaption);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxColour chosen = dialog.GetColourData().GetColour();
    const FixtureLevelsResult result = SetFixtureColour(
        rig, fixtures, {chosen.Red(), chosen.Green(), chosen.Blue()}, levels.data());
    SetFixtureLevels(levels, result.message, kSetColourCaption);
}

void dxEditorFrame::OnSetPosition(wxCommandEvent&)
{
    const std::vector<int> fixtures = SelectedFixtures();
    if (fixtures.empty()) {
        ShowMessage({kSelectFixturesText, kSetPositionCaption});
        return;
    }
    const Rig& rig = m_document.CurrentRig();
    std::vector<uint8_t> levels(m_editor->Levels(), m_editor->Levels() + kChannels);
    // The starting values for pan and tilt, unless FixturePositionOf replaces them.
    double pan = 50;
    double tilt = 50;
    FixturePositionOf(rig, fixtures, levels.data(), &pan, &tilt);
    dxPositionDlg dialog(this, pan, tilt, CommonRange(rig, fixtures, ChannelKind::Pan, &FixtureDefinition::panMax),
                         CommonRange(rig, fixtures, ChannelKind::Tilt, &FixtureDefinition::tiltMax));
    if (dialog.ShowModal() != wxID_OK)
        return;
    const FixtureLevelsResult result =
        SetFixturePosition(rig, fixtures, dialog.Pan(), dialog.Tilt(), levels.data());
    SetFixtureLevels(levels, result.message, kSetPositionCaption);
}
