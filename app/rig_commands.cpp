// The Rig menu and the Fixtures pane: patching, editing, removing and loading fixtures through
// the document's rig operations, and the pane's fixtures chosen as channels of the editor.

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include "app/editor_frame.h"
#include "dialogs/edit_fixture_dlg.h"
#include "dialogs/patch_fixtures_dlg.h"
#include "files/fixture_library.h"
#include "files/rig_json.h"
#include "show/fixture_levels.h"
#include "widgets/channel_editor.h"
#include "widgets/fixtures_pane.h"

namespace {

constexpr char kSelectFixtures[] = "Select fixtures in the Fixtures pane";
constexpr char kShowExtension[] = ".cvn";

// The length is compared first, as the subtraction would wrap for a text shorter than end. For
// "a.cvn" and ".cvn" the comparison starts at 5 - 4 = 1. Case counts: "A.CVN" does not match
// ".cvn".
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// Gives one text per problem, in the library's order, for the patch dialog to show.
std::vector<std::string> LibraryProblemTexts(const FixtureLibrary& library)
{
    std::vector<std::string> texts;
    for (const FixtureProblem& problem : library.Problems())
        texts.push_back(problem.path + ": " + problem.reason);
    return texts;
}

// Besides filling the menu this binds handlers on the frame, so it is meant to run once per frame.
// The caller gets the new menu and has to attach it to a menu bar or delete it.
wxMenu* dxEditorFrame::BuildRigMenu()
{
    wxMenu* rig = new wxMenu;
    // The labels with "…" go through FromUTF8 because a plain narrow literal would be converted by
    // the current locale, which may not be UTF-8.
    rig->Append(ID_PatchFixtures, wxString::FromUTF8("&Patch Fixtures…"), "");
    rig->Append(ID_EditFixture, wxString::FromUTF8("&Edit Fixture…"), "");
    rig->Append(ID_RemoveFixtures, "&Remove Fixtures", "");
    rig->Append(ID_LoadRig, wxString::FromUTF8("&Load Rig…"), "");
    rig->AppendSeparator();
    rig->Append(ID_SetColour, wxString::FromUTF8("Set &Colour…"), "");
    rig->Append(ID_SetPosition, wxString::FromUTF8("Set P&osition…"), "");
    rig->AppendSeparator();
    rig->Append(ID_ShowFixtures, "Show &Fixtures", "", wxITEM_CHECK);

    Bind(wxEVT_MENU, &dxEditorFrame::OnPatchFixtures, this, ID_PatchFixtures);
    Bind(wxEVT_MENU, &dxEditorFrame::OnEditFixture, this, ID_EditFixture);
    Bind(wxEVT_MENU, &dxEditorFrame::OnRemoveFixtures, this, ID_RemoveFixtures);
    Bind(wxEVT_MENU, &dxEditorFrame::OnLoadRig, this, ID_LoadRig);
    Bind(wxEVT_MENU, &dxEditorFrame::OnShowFixtures, this, ID_ShowFixtures);
    Bind(wxEVT_UPDATE_UI, &dxEditorFrame::OnUpdateShowFixtures, this, ID_ShowFixtures);
    return rig;
}

void dxEditorFrame::BuildFixturesPane()
{
    // Until this line has run the pane pointer may be null, which SelectedFixtures and
    // ShowFixtureLevels allow for.
    m_fixturesPane = new dxFixturesPane(this, ID_FixturesPane);
    // Hidden until a rig is patched or loaded, or the user asks for it.
    m_auiManager.AddPane(m_fixturesPane, wxAuiPaneInfo().Name("Fixtures").Caption("Fixtures")
                                             .Left().CloseButton(true).PinButton(false)
                                             .MinSize(200, 150).BestSize(340, 300).Hide());

    // Selecting and deselecting share one handler: it reads the pane's whole selection afresh, so
    // it does not matter which row the event names.
    auto onSelection = [this](wxListEvent&) { SelectFixtureChannels(false); };
    m_fixturesPane->Bind(wxEVT_LIST_ITEM_SELECTED, onSelection);
    m_fixturesPane->Bind(wxEVT_LIST_ITEM_DESELECTED, onSelection);
    // The row number serves as the index into the rig's fixtures, so the rows have to stand in the
    // rig's order.
    m_fixturesPane->Bind(wxEVT_LIST_ITEM_ACTIVATED,
                         [this](wxListEvent& event) { EditFixture(static_cast<int>(event.GetIndex())); });
    m_fixturesPane->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        wxMenu menu;
        menu.Append(ID_SelectFixtureChannels, "Select All Channels");
        menu.Enable(ID_SelectFixtureChannels, !SelectedFixtures().empty());
        m_fixturesPane->PopupMenu(&menu);
    });
    // Bound on the frame although the menu pops up on the pane: command events travel up from a
    // window to its parents until one handles them.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SelectFixtureChannels(true); },
         ID_SelectFixtureChannels);
}

std::vector<int> dxEditorFrame::SelectedFixtures() const
{
    return m_fixturesPane ? m_fixturesPane->SelectedFixtures() : std::vector<int>{};
}

// Replaces the editor's channel choice with the channels of the selected fixtures: all of them, or
// just those IntensityChannels gives. The channels are joined fixture by fixture, without sorting
// or removing repeats.
void dxEditorFrame::SelectFixtureChannels(bool allChannels)
{
    const Rig& rig = m_document.CurrentRig();
    std::vector<int> channels;
    for (const int index : SelectedFixtures()) {
        // An index the current rig does not have is skipped. A negative one becomes a huge size_t
        // in the cast and is skipped as well.
        if (static_cast<size_t>(index) >= rig.fixtures.size())
            continue;
        const RigFixture& fixture = rig.fixtures[static_cast<size_t>(index)];
        const std::vector<int> taken =
            allChannels ? FixtureChannels(fixture) : IntensityChannels(fixture);
        channels.insert(channels.end(), taken.begin(), taken.end());
    }
    m_editor->SelectChannels(channels);
    // Has to follow SelectChannels, since the highlighted fixtures are worked out from the
    // editor's channel flags.
    ShowFixtureLevels();
}

void dxEditorFrame::ShowRigChange()
{
    const Rig& rig = m_document.CurrentRig();
    // The pane takes the new rig before ShowFixtureLevels runs below, because that reads the rig
    // back from the pane.
    m_fixturesPane->ShowRig(rig);
    // The pane opens by itself just once, at the first rig with fixtures. The flag is set even
    // when the pane is already shown, so after the user closes it later rig changes leave it
    // closed.
    if (!rig.empty() && !m_fixturesPaneOpened) {
        m_fixturesPaneOpened = true;
        wxAuiPaneInfo& pane = m_auiManager.GetPane(m_fixturesPane);
        if (!pane.IsShown()) {
            pane.Show();
            // Changes to a wxAuiPaneInfo reach the screen only with Update.
            m_auiManager.Update();
        }
    }
    ShowFixtureLevels();
}

// Works from the rig the pane shows rather than the document's, so levels and highlights fit the
// rows on screen even while the two differ. Without a pane or a rig there is nothing to refresh.
void dxEditorFrame::ShowFixtureLevels()
{
    if (!m_fixturesPane || m_fixturesPane->ShownRig().empty())
        return;
    m_fixturesPane->ShowLevels(m_editor->Levels());
    m_fixturesPane->HighlightFixtures(
        FixturesWithSelectedChannels(m_fixturesPane->ShownRig(), m_editor->Flags()));
}

// The dialog starts from the current rig and changes nothing itself: its fixtures reach the
// document only on OK, through PatchFixtures.
void dxEditorFrame::OnPatchFixtures(wxCommandEvent&)
{
    const FixtureLibrary& library = InstalledFixtureLibrary();
    dxPatchFixturesDlg dialog(this, library.Definitions(), LibraryProblemTexts(library),
                              m_document.CurrentRig());
    if (dialog.ShowModal() != wxID_OK)
        return;
    ShowOutcome(m_document.PatchFixtures(dialog.Fixtures()));
}

void dxEditorFrame::OnEditFixture(wxCommandEvent&)
{
    const std::vector<int> chosen = SelectedFixtures();
    if (chosen.empty()) {
        ShowMessage(Message{kSelectFixtures, "Edit Fixture"});
        return;
    }
    // With several fixtures selected, the first one is edited.
    EditFixture(chosen.front());
}

// Reached from the menu and from activating a row. The index is checked here for both, so an event
// without a valid row does nothing.
void dxEditorFrame::EditFixture(int index)
{
    const Rig& rig = m_document.CurrentRig();
    if (index < 0 || static_cast<size_t>(index) >= rig.fixtures.size())
        return;
    // A reference into the document's rig: the old name and address are read through it before the
    // document's EditFixture is called, and it should not be used after that.
    const RigFixture& fixture = rig.fixtures[static_cast<size_t>(index)];
    const FixtureDefinition* definition = InstalledFixtureLibrary().Find(fixture.maker, fixture.model);
    dxEditFixtureDlg dialog(this, rig, index, definition);
    if (dialog.ShowModal() != wxID_OK)
        return;
    bool moveLevels = false;
    // Only a new address raises the question. With the address moved from 1 to 11, Yes moves the
    // levels along, No readdresses the fixture and leaves the levels where they are, and Cancel
    // drops the whole edit, a changed name or mode included.
    if (dialog.Address() != fixture.address) {
        const RigFixture edited = dialog.Edited();
        Question question{Question::Kind::MoveLevels, "Edit Fixture",
                          "Move the levels of \"" + fixture.name + "\" in every step, and its " +
                              "16-bit entries, from channel " + std::to_string(fixture.address) +
                              " to channel " + std::to_string(edited.address) + "?",
                          true};
        switch (Ask(question)) {
        case Answer::Yes: moveLevels = true; break;
        case Answer::No: break;
        case Answer::Cancel: return;
        }
    }
    ShowOutcome(m_document.EditFixture(index, dialog.Name(), dialog.Address(), dialog.Mode(),
                                       moveLevels));
}

void dxEditorFrame::OnRemoveFixtures(wxCommandEvent&)
{
    const std::vector<int> chosen = SelectedFixtures();
    if (chosen.empty()) {
        ShowMessage(Message{kSelectFixtures, "Remove Fixtures"});
        return;
    }
    // All indices go in one call: removing fixtures one at a time would shift the indices of those
    // after them.
    ShowOutcome(m_document.RemoveFixtures(chosen));
}

void dxEditorFrame::OnLoadRig(wxCommandEvent&)
{
    wxFileDialog dialog(this, "Load Rig", "", "",
                        "Shows and rigs (*.cvn;*.rig)|*.cvn;*.rig|All files|*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    std::string path = dialog.GetPath().utf8_string();
    // A show's rig is the file beside it.
    if (EndsWith(path, kShowExtension))
        path = RigFilePath(path);
    // Taken after the path was switched, so the messages name the rig file that was looked for and
    // not the show the user picked.
    const std::string name = wxFileName(wxString::FromUTF8(path)).GetFullName().utf8_string();
    Rig rig;
    std::string error;
    // Missing is possible although the file dialog accepts only existing files: the user may pick
    // a show that has no rig file beside it. The document is reached only after a successful read,
    // so a missing or refused file leaves its rig as it was.
    switch (ReadRigFile(path, &rig, &error)) {
    case RigFileRead::Read:
        break;
    case RigFileRead::Missing:
        ShowMessage(Message{"There is no rig file \"" + name + "\" to load.", "Load Rig"});
        return;
    case RigFileRead::Refused:
        ShowMessage(Message{"The rig cannot be loaded from \"" + name + "\": " + error + ".",
                            "Load Rig"});
        return;
    }
    ShowOutcome(m_document.LoadRig(rig));
}

void dxEditorFrame::OnShowFixtures(wxCommandEvent&)
{
    wxAuiPaneInfo& pane = m_auiManager.GetPane(m_fixturesPane);
    pane.Show(!pane.IsShown());
    m_auiManager.Update();
}

// The check mark is read from the pane each time, so it also stays right when the pane is closed
// with its own button.
void dxEditorFrame::OnUpdateShowFixtures(wxUpdateUIEvent& event)
{
    event.Check(m_auiManager.GetPane(m_fixturesPane).IsShown());
}
