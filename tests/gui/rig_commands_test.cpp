/*
 * Drives the editor frame's rig commands as a user would and checks what they leave behind. A test
 * usually patches fixtures straight into the document, sends a menu command, and answers the modal
 * dialogs it opens from inside wxTEST_DIALOG, where a lambda works the dialog's controls by window
 * id. Afterwards it compares the document's rig and undo name with what the Fixtures pane and the
 * channel editor show. The frame is shared by the helpers and the test body, so the order of
 * patches, selections and undos within a test matters.
 */
#include <fstream>
#include <string>
#include <vector>

#include <wx/aui/aui.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "dialogs/edit_fixture_dlg.h"
#include "dialogs/patch_fixtures_dlg.h"
#include "files/fixture_library.h"
#include "files/rig_json.h"
#include "show/keypad_line.h"
#include "tests/gui/dialog_answer.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"
#include "tests/support/show_builders.h"
#include "widgets/channel_editor.h"
#include "widgets/fixtures_pane.h"

// An explicit specialization has to stand in the template's own namespace or one enclosing it, and
// before the first use that would instantiate it. That is why these two sit at global scope, ahead
// of the unnamed namespace. The inherited constructors let a test pass the lambda that handles the
// dialog.
template <>
class wxExpectModal<dxPatchFixturesDlg> : public guitest::DialogAnswer<dxPatchFixturesDlg> {
public:
    using DialogAnswer::DialogAnswer;
};

template <>
class wxExpectModal<dxEditFixtureDlg> : public guitest::DialogAnswer<dxEditFixtureDlg> {
public:
    using DialogAnswer::DialogAnswer;
};

namespace {

using guitest::ExpectFileDialog;
using guitest::ExpectMessageBox;
using guitest::FrameTest;
using guitest::PumpUntil;
using guitest::SendCommand;

// Sets a spin control as typing into it does: the value, then the control's own event.
void SetSpin(wxWindow* dialog, int id, int value)
{
    // The cast gives null both for a missing id and for a control of another type. ASSERT_NE then
    // leaves this helper but not the test that called it, so later checks in the caller still run.
    auto* spin = dynamic_cast<wxSpinCtrl*>(dialog->FindWindow(id));
    ASSERT_NE(spin, nullptr) << "no spin control " << id;
    // Setting the value of a wxSpinCtrl from code sends no event, so the dialog would not hear of
    // the change. The event is therefore built by hand and processed synchronously: its handlers
    // have run when this helper returns, and the next line of a test can read the updated fields.
    spin->SetValue(value);
    wxSpinEvent event(wxEVT_SPINCTRL, id);
    event.SetEventObject(spin);
    event.SetPosition(value);
    spin->ProcessWindowEvent(event);
}

int SpinValue(wxWindow* dialog, int id)
{
    auto* spin = dynamic_cast<wxSpinCtrl*>(dialog->FindWindow(id));
    // -1 stands for "no such spin control"; the tests expect positive addresses, so a missing
    // control fails their comparison.
    return spin ? spin->GetValue() : -1;
}

wxString Text(wxWindow* dialog, int id)
{
    wxWindow* window = dialog->FindWindow(id);
    // Tries an editable field first and a static label second, so one helper reads both what was
    // typed and what the dialog reports. The text returned for neither matches no expected value
    // and names the problem in the failure output.
    if (auto* text = dynamic_cast<wxTextCtrl*>(window))
        return text->GetValue();
    if (auto* label = dynamic_cast<wxStaticText*>(window))
        return label->GetLabel();
    return "(no field)";
}

void SetText(wxWindow* dialog, int id, const wxString& value)
{
    auto* text = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id));
    ASSERT_NE(text, nullptr) << "no text field " << id;
    text->SetValue(value);  // sends the text event, as typing does
}

// Builds a fixture of count dimmer channels that takes address to address + count - 1:
// Dimmers("House", 1, 5) covers channels 1-5 and has the mode "5 Channels".
RigFixture Dimmers(const std::string& name, int address, int count)
{
    RigFixture fixture;
    fixture.name = name;
    fixture.maker = "Generic";
    fixture.model = "Generic";
    fixture.mode = std::to_string(count) + " Channels";
    fixture.address = address;
    for (int c = 0; c < count; ++c)
        fixture.channels.push_back({"Dimmer " + std::to_string(c + 1), ChannelKind::Dimmer, -1});
    return fixture;
}

class RigCommandsTest : public FrameTest {
protected:
    // Returns null after recording a failure, because a function with a return value cannot use
    // the ASSERT macros. The caller must check the pointer before using it.
    const FixtureDefinition* Library(const char* maker, const char* model)
    {
        const FixtureDefinition* definition = InstalledFixtureLibrary().Find(maker, model);
        if (!definition)
            ADD_FAILURE() << "the fixture library has no " << maker << " " << model;
        return definition;
    }

    bool PaneShown() { return frame->AuiManager().GetPane("Fixtures").IsShown(); }
    dxFixturesPane& Pane() { return *frame->FixturesPane(); }
};

TEST_F(RigCommandsTest, ThePatchDialogSearchesProposesAndPatchesInOneHistoryEntry)
{
    // The test looks for a particular model in the installed library, so a machine without any
    // library skips it instead of failing.
    if (InstalledFixtureLibrary().FilesFound() == 0)
        GTEST_SKIP() << "no fixture library installed";
    ASSERT_TRUE(frame->Doc().PatchFixtures({Dimmers("House", 1, 5)}).done);
    EXPECT_TRUE(PaneShown()) << "the pane opens by itself once the rig has fixtures";

    // The command blocks in the modal dialog until the lambda has run and the dialog is answered,
    // so the checks after this statement see the finished patch. An ASSERT inside the lambda ends
    // the lambda alone.
    wxTEST_DIALOG(
        SendCommand(frame, ID_PatchFixtures),
        wxExpectModal<dxPatchFixturesDlg>([](dxPatchFixturesDlg& dialog) {
            EXPECT_EQ(dialog.Matches().size(), dialog.Catalogue().size())
                << "an empty search lists every entry";
            // The search words differ in case from the entry and span its maker, AFX, and its
            // model, Spot 60 LED.
            SetText(&dialog, dxPatchFixturesDlg::kSearchId, "afx SPOT 60");
            ASSERT_EQ(dialog.Matches().size(), 1u);
            ASSERT_GE(dialog.ChosenEntry(), 0) << "the one match is chosen";
            EXPECT_EQ(dialog.Catalogue().Model(static_cast<size_t>(dialog.ChosenEntry())),
                      "Spot 60 LED");
            auto* mode = dynamic_cast<wxChoice*>(dialog.FindWindow(dxPatchFixturesDlg::kModeId));
            ASSERT_NE(mode, nullptr);
            EXPECT_EQ(mode->GetStringSelection(), "14 Channel (14 ch)");
            auto* channels =
                dynamic_cast<wxListBox*>(dialog.FindWindow(dxPatchFixturesDlg::kChannelListId));
            ASSERT_NE(channels, nullptr);
            ASSERT_EQ(channels->GetCount(), 14u);
            EXPECT_EQ(channels->GetString(1), "2  Pan fine");
            EXPECT_EQ(SpinValue(&dialog, dxPatchFixturesDlg::kAddressId), 6)
                << "the first free address after House (1-5)";
            EXPECT_EQ(Text(&dialog, dxPatchFixturesDlg::kNameId), "Spot 60 LED");

            SetSpin(&dialog, dxPatchFixturesDlg::kCountId, 4);
            // Four fixtures of 14 channels with 2 free channels between them start 16 apart: 6,
            // 22, 38 and 54. The last one ends at 54 + 13 = 67, which gives the range 6-67.
            SetSpin(&dialog, dxPatchFixturesDlg::kGapId, 2);
            EXPECT_EQ(Text(&dialog, dxPatchFixturesDlg::kRangeId),
                      "Channels 6-67: Spot 60 LED 1 to Spot 60 LED 4");
        }));

    const Rig& rig = frame->Doc().CurrentRig();
    ASSERT_EQ(rig.fixtures.size(), 5u);
    EXPECT_STREQ(frame->Doc().UndoName(), "Patch 4 Fixtures");
    const int addresses[] = {6, 22, 38, 54};
    for (int i = 0; i < 4; ++i) {
        // House keeps index 0, so the new fixtures are at 1 to 4.
        const RigFixture& fixture = rig.fixtures[static_cast<size_t>(i + 1)];
        EXPECT_EQ(fixture.name, "Spot 60 LED " + std::to_string(i + 1));
        EXPECT_EQ(fixture.address, addresses[i]);
        EXPECT_EQ(fixture.channels.size(), 14u);
    }
    EXPECT_EQ(Pane().GetItemCount(), 5);
    EXPECT_EQ(Pane().GetItemText(4, 3), "54-67");
    EXPECT_EQ(Pane().GetItemText(4, 1), "AFX Spot 60 LED");

    // A single undo must take the rig from five fixtures back to one, which shows that the four
    // were patched as one entry.
    SendCommand(frame, ID_Undo);
    EXPECT_EQ(frame->Doc().CurrentRig().fixtures.size(), 1u);
    EXPECT_EQ(Pane().GetItemCount(), 1);
}

TEST_F(RigCommandsTest, ThePatchDialogRefusesAnOverlapOrAPatchPast512AndStaysOpen)
{
    ASSERT_TRUE(frame->Doc().PatchFixtures({Dimmers("Par", 20, 5)}).done);
    // Expectations are used up in the order given. The patch dialog comes first, then the two
    // message boxes that its refused Validate calls raise while it is still open, so their order
    // must follow the calls in the lambda.
    wxTEST_DIALOG(
        SendCommand(frame, ID_PatchFixtures),
        wxExpectModal<dxPatchFixturesDlg>([](dxPatchFixturesDlg& dialog) {
            SetText(&dialog, dxPatchFixturesDlg::kSearchId, "generic dimmer");
            ASSERT_FALSE(dialog.Matches().empty());
            ASSERT_EQ(dialog.ChosenEntry(), 0) << "Generic Dimmer is the first entry";
            SetSpin(&dialog, dxPatchFixturesDlg::kDimmerChannelsId, 6);
            EXPECT_EQ(SpinValue(&dialog, dxPatchFixturesDlg::kAddressId), 1);
            // Six channels from 17 reach 22 and run into Par, which holds 20-24.
            SetSpin(&dialog, dxPatchFixturesDlg::kAddressId, 17);
            EXPECT_EQ(Text(&dialog, dxPatchFixturesDlg::kRangeId),
                      "Channels 17-22 overlap the fixture \"Par\" at 20-24.");
            EXPECT_FALSE(dialog.Validate());
            // Two fixtures of six channels from 505 would need 505-516, four channels past the end
            // of the universe. Address 30 then fits: the fixtures take 30-35 and 36-41, clear of
            // Par.
            SetSpin(&dialog, dxPatchFixturesDlg::kCountId, 2);
            SetSpin(&dialog, dxPatchFixturesDlg::kAddressId, 505);
            EXPECT_FALSE(dialog.Validate());
            SetSpin(&dialog, dxPatchFixturesDlg::kAddressId, 30);
        }),
        ExpectMessageBox("Channels 17-22 overlap the fixture \"Par\" at 20-24.", "Patch Fixtures",
                         wxOK | wxCENTRE, wxID_OK),
        ExpectMessageBox("The fixtures would take channels 505-516, past channel 512.",
                         "Patch Fixtures", wxOK | wxCENTRE, wxID_OK));

    const Rig& rig = frame->Doc().CurrentRig();
    ASSERT_EQ(rig.fixtures.size(), 3u);
    EXPECT_EQ(rig.fixtures[1].name, "Dimmer 1");
    EXPECT_EQ(rig.fixtures[1].address, 30);
    EXPECT_EQ(rig.fixtures[1].mode, "6 Channels");
    EXPECT_EQ(rig.fixtures[2].address, 36);
    EXPECT_EQ(rig.fixtures[2].channels[5].kind, ChannelKind::Dimmer);
    EXPECT_STREQ(frame->Doc().UndoName(), "Patch 2 Fixtures");
}

TEST_F(RigCommandsTest, ThePatchDialogListsTheLibrarysSkippedFiles)
{
    guitest::TempFolder folder;
    // The temporary stream is closed at the end of this statement, so the cut-off XML is on disk
    // before the library reads the folder on the next line.
    std::ofstream(folder.Path("Broken.qxf").utf8_string()) << "<FixtureDefinition><Model>";
    const FixtureLibrary library({folder.Path().utf8_string()});
    const Rig rig;
    // The dialog is built directly and never shown, with a library of its own, so the result does
    // not depend on what is installed. The library and the rig are declared before it and so
    // outlive it.
    dxPatchFixturesDlg dialog(frame, library.Definitions(), LibraryProblemTexts(library), rig);
    wxWindow* button = dialog.FindWindow(dxPatchFixturesDlg::kProblemsId);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_EQ(button->GetLabel(), "Library Problems (1)");
    EXPECT_TRUE(dialog.ProblemsText().StartsWith(folder.Path("Broken.qxf") + ": "))
        << dialog.ProblemsText();
    EXPECT_EQ(dialog.Matches().size(), 1u) << "Generic Dimmer is offered without any library";
}

TEST_F(RigCommandsTest, ChosenFixturesPutTheirIntensityChannelsUnderTheKeypad)
{
    const FixtureDefinition* spot = Library("AFX", "Spot 60 LED");
    const FixtureDefinition* par = Library("Stairville", "LED PAR56");
    // Library has already recorded the failure; returning here keeps the null pointers from being
    // dereferenced below.
    if (!spot || !par)
        return;
    ASSERT_TRUE(frame->Doc()
                    .PatchFixtures({PatchedFixture("Spot", *spot, spot->modes[0], 1),
                                    PatchedFixture("Par", *par, par->modes[0], 20)})
                    .done);
    ASSERT_TRUE(PumpUntil([&] { return Pane().GetItemCount() == 2; }));

    // The spot's dimmer is its channel 6; every other channel stays out of the selection.
    Pane().SelectFixtures({0});
    EXPECT_EQ(frame->SelectedFixtures(), std::vector<int>{0});
    // Channels count from 1 and the flag and level arrays from 0, hence c - 1. ASSERT stops at the
    // first wrong channel instead of reporting hundreds.
    for (int c = 1; c <= kChannels; ++c)
        ASSERT_EQ((frame->Editor()->Flags()[c - 1] & ChannelSelected) != 0, c == 6) << c;
    SendCommand(frame, ID_KeypadAt);
    SendCommand(frame, ID_KeypadFull);
    for (int c = 1; c <= kChannels; ++c)
        ASSERT_EQ(frame->Editor()->Levels()[c - 1], c == 6 ? 255 : 0) << c;
    EXPECT_TRUE(PumpUntil([&] { return Pane().SwatchOf(0) == Swatch{255, 255, 255}; }))
        << "the spot's swatch shows its light at full";

    // The par has no dimmer: its colour channels are taken.
    Pane().SelectFixtures({1});
    const std::vector<int> parIntensity = IntensityChannels(frame->Doc().CurrentRig().fixtures[1]);
    // With an empty list the loop below would be content with no channel selected at all, so the
    // list is checked first.
    ASSERT_FALSE(parIntensity.empty());
    for (int c = 1; c <= kChannels; ++c) {
        const bool expected =
            std::find(parIntensity.begin(), parIntensity.end(), c) != parIntensity.end();
        ASSERT_EQ((frame->Editor()->Flags()[c - 1] & ChannelSelected) != 0, expected) << c;
    }

    // Select All Channels takes every channel of both.
    Pane().SelectFixtures({0, 1});
    SendCommand(frame, ID_SelectFixtureChannels);
    for (int c = 1; c <= kChannels; ++c) {
        // The spot's 14 channels start at 1 and the par's 5 start at 20, giving 1-14 and 20-24.
        const bool taken = (c >= 1 && c <= 14) || (c >= 20 && c <= 24);
        ASSERT_EQ((frame->Editor()->Flags()[c - 1] & ChannelSelected) != 0, taken) << c;
    }

    // A channel picked in the editor highlights its fixture's row.
    frame->Editor()->PickChannel(22, PickOnly);
    // Channel 22 lies in the par's 20-24, so row 1 is highlighted; channel 100 belongs to neither
    // fixture and must clear the highlight.
    EXPECT_TRUE(PumpUntil([&] { return Pane().HighlightedFixtures() == std::vector<int>{1}; }));
    frame->Editor()->PickChannel(100, PickOnly);
    EXPECT_TRUE(PumpUntil([&] { return Pane().HighlightedFixtures().empty(); }));
}

TEST_F(RigCommandsTest, EditFixtureMovesTheFixtureAndItsLevelsInOneEntryWhenAskedTo)
{
    auto levels = testsupport::FilledLevels(0, 1, 3, 77);
    guitest::PutStep(frame, 0, 0, 0, 5000, levels.data());
    ASSERT_TRUE(frame->Doc().PatchFixtures({Dimmers("A", 1, 3), Dimmers("B", 10, 3)}).done);

    // Nothing is selected yet, so the command answers with a message and the edit dialog does not
    // open.
    wxTEST_DIALOG(SendCommand(frame, ID_EditFixture),
                  ExpectMessageBox("Select fixtures in the Fixtures pane", "Edit Fixture",
                                   wxOK | wxCENTRE, wxID_OK));

    Pane().SelectFixtures({0});
    // The first box comes from Validate at address 9 and already uses the new name "Front". The
    // question about the levels still uses the old name "A", and the answer Yes is what moves
    // them.
    wxTEST_DIALOG(
        SendCommand(frame, ID_EditFixture),
        wxExpectModal<dxEditFixtureDlg>([](dxEditFixtureDlg& dialog) {
            EXPECT_EQ(Text(&dialog, dxEditFixtureDlg::kNameId), "A");
            SetText(&dialog, dxEditFixtureDlg::kNameId, "Front");
            SetSpin(&dialog, dxEditFixtureDlg::kAddressId, 9);
            EXPECT_FALSE(dialog.Validate()) << "9-11 overlaps B";
            SetSpin(&dialog, dxEditFixtureDlg::kAddressId, 20);
        }),
        ExpectMessageBox("The fixture cannot change: fixture \"Front\" (9-11) overlaps fixture "
                         "\"B\" (10-12).",
                         "Edit Fixture", wxOK | wxCENTRE, wxID_OK),
        ExpectMessageBox("Move the levels of \"A\" in every step, and its 16-bit entries, from "
                         "channel 1 to channel 20?",
                         "Edit Fixture", wxYES_NO | wxCANCEL, wxID_YES));

    const RigFixture& moved = frame->Doc().CurrentRig().fixtures[0];
    EXPECT_EQ(moved.name, "Front");
    EXPECT_EQ(moved.address, 20);
    EXPECT_STREQ(frame->Doc().UndoName(), "Edit Fixture");
    // Channels 1-3 become 20-22, which are indexes 19 to 21 here. Index 0 must now be 0: the
    // levels are moved, not copied.
    const uint8_t* step = frame->Doc().Memory(0).GetLevels(0);
    EXPECT_EQ(step[0], 0);
    EXPECT_EQ(step[19], 77);
    EXPECT_EQ(step[21], 77);
    EXPECT_EQ(Pane().GetItemText(0, 0), "Front");
    EXPECT_EQ(Pane().GetItemText(0, 3), "20-22");

    // A double click on a row opens the same dialog for its fixture; Cancel changes nothing.
    const uint64_t revision = frame->Doc().Revision();
    // The test last chose fixture 0, but the event carries row 1, so the name "B" shows that the
    // dialog follows the activated row. The unchanged revision then shows that Cancel did not
    // touch the document.
    wxTEST_DIALOG(
        {
            wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, Pane().GetId());
            activated.SetEventObject(&Pane());
            activated.m_itemIndex = 1;
            Pane().ProcessWindowEvent(activated);
        },
        wxExpectModal<dxEditFixtureDlg>(
            [](dxEditFixtureDlg& dialog) { EXPECT_EQ(dialog.Name(), "B"); }, wxID_CANCEL));
    EXPECT_EQ(frame->Doc().Revision(), revision);

    // Remove Fixtures takes the chosen ones in one entry.
    Pane().SelectFixtures({0, 1});
    SendCommand(frame, ID_RemoveFixtures);
    EXPECT_TRUE(frame->Doc().CurrentRig().empty());
    EXPECT_STREQ(frame->Doc().UndoName(), "Remove 2 Fixtures");
    EXPECT_EQ(Pane().GetItemCount(), 0);
}

TEST_F(RigCommandsTest, LoadRigTakesTheRigBesideAShowOrARigFileAndUndoes)
{
    ASSERT_TRUE(frame->Doc().PatchFixtures({Dimmers("Old", 1, 2)}).done);
    Rig venue;
    venue.fixtures = {Dimmers("Wash 1", 1, 4), Dimmers("Wash 2", 100, 4)};
    guitest::TempFolder folder;
    // The show file holds just a word and no real show: the rig has to come from venue.cvn.rig
    // next to it.
    std::ofstream(folder.Path("venue.cvn").utf8_string()) << "show";
    std::ofstream(folder.Path("venue.cvn.rig").utf8_string()) << RigFileText(venue);
    std::ofstream(folder.Path("bad.rig").utf8_string()) << "{\"format\": \"corvane-rig\"}";

    wxTEST_DIALOG(SendCommand(frame, ID_LoadRig), ExpectFileDialog(folder.Path("venue.cvn")));
    EXPECT_EQ(frame->Doc().CurrentRig(), venue) << "a show's rig is the file beside it";
    EXPECT_STREQ(frame->Doc().UndoName(), "Load Rig");
    EXPECT_EQ(Pane().GetItemCount(), 2);

    Rig none;
    std::string error;
    // The parser is asked for its own error text, so the message expected below follows its
    // wording instead of repeating it here.
    ASSERT_FALSE(ParseRigFile("{\"format\": \"corvane-rig\"}", &none, &error));
    wxTEST_DIALOG(SendCommand(frame, ID_LoadRig), ExpectFileDialog(folder.Path("bad.rig")),
                  ExpectMessageBox("The rig cannot be loaded from \"bad.rig\": " + error + ".",
                                   "Load Rig", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(frame->Doc().CurrentRig(), venue) << "a bad file changes nothing";
    std::ofstream(folder.Path("lone.cvn").utf8_string()) << "show";
    wxTEST_DIALOG(SendCommand(frame, ID_LoadRig), ExpectFileDialog(folder.Path("lone.cvn")),
                  ExpectMessageBox("There is no rig file \"lone.cvn.rig\" to load.", "Load Rig",
                                   wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(frame->Doc().CurrentRig(), venue);

    // One undo brings "Old" back, so the two refused loads left no entries above the successful
    // one.
    SendCommand(frame, ID_Undo);
    ASSERT_EQ(frame->Doc().CurrentRig().fixtures.size(), 1u);
    EXPECT_EQ(frame->Doc().CurrentRig().fixtures[0].name, "Old");
}

TEST_F(RigCommandsTest, ShowFixturesShowsAndHidesThePane)
{
    EXPECT_FALSE(PaneShown()) << "without a rig the pane starts hidden";
    SendCommand(frame, ID_ShowFixtures);
    EXPECT_TRUE(PaneShown());
    SendCommand(frame, ID_ShowFixtures);
    EXPECT_FALSE(PaneShown());
    ASSERT_TRUE(frame->Doc().PatchFixtures({Dimmers("A", 1, 1)}).done);
    EXPECT_TRUE(PaneShown()) << "the first patch opens it";
    // Hides the pane again before the second patch, which would otherwise find it open and prove
    // nothing.
    SendCommand(frame, ID_ShowFixtures);
    ASSERT_TRUE(frame->Doc().PatchFixtures({Dimmers("B", 2, 1)}).done);
    EXPECT_FALSE(PaneShown()) << "only the first time";
}

}  // namespace
