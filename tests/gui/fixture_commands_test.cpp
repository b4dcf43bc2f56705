/*
 * Drives the colour and position commands of a real editor window from the menu event through to
 * the levels an emulated controller received. A test chooses fixtures in the pane, then sends a
 * command inside wxTEST_DIALOG, which answers the expected dialogs in the order given. With the
 * poll timer stopped, a level reaches the controller only through an explicit PollTick(), so one
 * comes before each reading of the wire. Every test patches the rig afresh, and its indexes 0, 1
 * and 2 are the head at channel 1 and the pars at 101 and 106.
 */
#include <string>
#include <vector>

#include <wx/colordlg.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "files/fixture_library.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"
#include "tests/gui/position_expectation.h"
#include "widgets/fixtures_pane.h"
#include "tests/usb/emulated_controller.h"
#include "widgets/channel_editor.h"

namespace {

using guitest::ExpectMessageBox;
using guitest::Pump;
using guitest::SendCommand;

// Patched from the installed library as an operator would: a moving head with pan and tilt fine
// channels and a colour wheel, and an RGB par.
const FixtureDefinition& Definition(const char* maker, const char* model)
{
    const FixtureDefinition* definition = InstalledFixtureLibrary().Find(maker, model);
    // EXPECT and not ASSERT, because an ASSERT can only leave a function that returns void.
    EXPECT_NE(definition, nullptr) << maker << " " << model;
    // Static, so that the reference returned for a missing model stays valid after the call; SetUp
    // checks modes before it reads modes[0].
    static const FixtureDefinition none;
    return definition ? *definition : none;
}

// The main window beside an emulated controller, its poll timer stopped: each tick sends the
// editor's levels, which the controller records.
class FixtureCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body but still runs TearDown, which then finds
        // frame null.
        ASSERT_TRUE(controller.IsReady()) << controller.Error();
        frame = new dxEditorFrame(nullptr, wxID_ANY, "Corvane editor", wxDefaultPosition,
                                  wxDefaultSize);
        // Stopped before the first Pump(), or timer ticks could run in the event loop between the
        // test's own.
        frame->PollTimer().Stop();
        frame->Show(true);
        Pump();
        // Connecting may take several ticks; the bound turns a controller that never answers into
        // a failure and not a hang.
        for (int tick = 0; tick < 100 && !frame->Session().IsConnected(); ++tick)
            frame->PollTick();
        ASSERT_TRUE(frame->Session().IsConnected());

        const FixtureDefinition& spot = Definition("AFX", "Spot 60 LED");
        const FixtureDefinition& par = Definition("Stairville", "LED PAR56");
        ASSERT_FALSE(spot.modes.empty());
        ASSERT_FALSE(par.modes.empty());
        ASSERT_TRUE(frame->Doc()
                        .PatchFixtures({PatchedFixture("Spot 1", spot, spot.modes[0], 1),
                                        PatchedFixture("Par 1", par, par.modes[0], 101),
                                        PatchedFixture("Par 2", par, par.modes[0], 106)})
                        .done);
    }
    void TearDown() override
    {
        // The controller is a member and so outlives the frame; deleting null after an early
        // failure does nothing.
        delete frame;
        Pump();
    }

    // Chooses the fixtures the commands act on (indexes into the rig) in the Fixtures pane, as
    // clicks on their rows do.
    void ChooseFixtures(const std::vector<int>& fixtures)
    {
        // Reading the choice back through the frame makes a dropped or reordered index fail here,
        // not later as a wrong level. An empty list clears the choice.
        frame->FixturesPane()->SelectFixtures(fixtures);
        ASSERT_EQ(frame->SelectedFixtures(), fixtures);
    }

    // The channel (1-based) of the fixture's channel named name.
    int ChannelOf(const char* fixtureName, const char* name) const
    {
        // The address is 1-based and c counts from 0, so the third channel of Par 2 is 106 + 2 =
        // 108.
        const Rig& rig = frame->Doc().CurrentRig();
        const RigFixture& fixture = rig.fixtures[static_cast<size_t>(FindFixture(rig, fixtureName))];
        for (size_t c = 0; c < fixture.channels.size(); ++c)
            if (fixture.channels[c].name == name)
                return fixture.address + static_cast<int>(c);
        // The failure is already recorded; 1 is a valid channel, so callers that subtract 1 still
        // get a usable index.
        ADD_FAILURE() << fixtureName << " has no channel " << name;
        return 1;
    }

    // The level the controller received last on channel (1-based).
    int OnTheWire(int channel) const { return controller.ReceivedLevels()[channel - 1]; }

    EmulatedController controller;
    dxEditorFrame* frame = nullptr;
};

// The pars take the colour on the wire, their dimmers from 0 to full; the head, which has only a
// colour wheel, is named and keeps its levels.
TEST_F(FixtureCommandsTest, SetColourReachesTheControllerAndNamesWhatItLeftOut)
{
    // The editor counts channels from 0. A level other than 0 tells "left alone" from "reset".
    frame->Editor()->SetLevel(ChannelOf("Spot 1", "Colour Wheel") - 1, 40);
    ChooseFixtures({0, 1, 2});
    const uint64_t revision = frame->Doc().Revision();
    wxColour proposed;
    wxTEST_DIALOG(SendCommand(frame, ID_SetColour),
                  wxExpectModal<wxColourDialog>(wxColour(255, 128, 0), &proposed),
                  ExpectMessageBox("Spot 1 has only a colour wheel and was left out.",
                                   "Set Colour", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(proposed, wxColour(0, 0, 0)) << "the pars' colour before";
    frame->PollTick();
    for (const char* par : {"Par 1", "Par 2"}) {
        EXPECT_EQ(OnTheWire(ChannelOf(par, "Red")), 255) << par;
        EXPECT_EQ(OnTheWire(ChannelOf(par, "Green")), 128) << par;
        EXPECT_EQ(OnTheWire(ChannelOf(par, "Blue")), 0) << par;
    }
    EXPECT_EQ(OnTheWire(ChannelOf("Spot 1", "Colour Wheel")), 40);
    EXPECT_EQ(OnTheWire(ChannelOf("Spot 1", "Dimmer")), 0) << "a fixture left out keeps its dimmer";
    EXPECT_EQ(frame->Doc().Revision(), revision) << "an editor change, as the keypad makes";

    // No message box is announced this time, so one about a fixture left out would fail the test.
    ChooseFixtures({2});
    wxTEST_DIALOG(SendCommand(frame, ID_SetColour),
                  wxExpectModal<wxColourDialog>(wxColour(0, 0, 255), &proposed));
    EXPECT_EQ(proposed, wxColour(255, 128, 0)) << "the chooser starts from the fixture's colour";
    frame->PollTick();
    EXPECT_EQ(OnTheWire(ChannelOf("Par 2", "Blue")), 255);
    EXPECT_EQ(OnTheWire(ChannelOf("Par 1", "Blue")), 0) << "only the fixture chosen";
}

TEST_F(FixtureCommandsTest, SetPositionReachesTheControllerOnCoarseAndFineChannels)
{
    ChooseFixtures({0, 1});
    guitest::PositionDialogView seen;
    wxTEST_DIALOG(SendCommand(frame, ID_SetPosition),
                  wxExpectModal<dxPositionDlg>("33.33", "75", &seen),
                  ExpectMessageBox("Par 1 has no pan or tilt channels and was left out.",
                                   "Set Position", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(seen.pan, "0.00") << "the head's position before";
    EXPECT_EQ(seen.panDegrees, wxString::FromUTF8("= 0.0\xC2\xB0")) << "PanMax 540";
    frame->PollTick();
    // 33.33 %: round(21842.8155) = 21843 = 85 * 256 + 83; 75 %: 49151 = 191 * 256 + 255.
    EXPECT_EQ(OnTheWire(ChannelOf("Spot 1", "Pan")), 85);
    // The fine channel holds the remainder of the 16-bit value, whose full scale is 65535: 75 % is
    // 49151.25, rounded to 49151.
    EXPECT_EQ(OnTheWire(ChannelOf("Spot 1", "Pan fine")), 83);
    EXPECT_EQ(OnTheWire(ChannelOf("Spot 1", "Tilt")), 191);
    EXPECT_EQ(OnTheWire(ChannelOf("Spot 1", "Tilt fine")), 255);

    wxTEST_DIALOG(SendCommand(frame, ID_SetPosition),
                  wxExpectModal<dxPositionDlg>(nullptr, nullptr, &seen),
                  ExpectMessageBox("Par 1 has no pan or tilt channels and was left out.",
                                   "Set Position", wxOK | wxCENTRE, wxID_OK));
    // Shows that both bytes are read back: 49151 / 65535 gives 75.00, while the coarse byte alone,
    // 191 / 255, would give 74.90.
    EXPECT_EQ(seen.pan, "33.33") << "the dialog starts from the head's position";
    EXPECT_EQ(seen.tilt, "75.00");
    EXPECT_EQ(seen.panDegrees, wxString::FromUTF8("= 180.0\xC2\xB0"));
    EXPECT_EQ(seen.tiltDegrees, wxString::FromUTF8("= 202.5\xC2\xB0")) << "TiltMax 270";
}

// Only fixtures chosen in the pane count, not channels selected in the editor.
TEST_F(FixtureCommandsTest, BothAreRefusedWithoutFixtures)
{
    ChooseFixtures({});
    // Both kinds of selected channel must be ignored: one inside a patched fixture, and index 300,
    // far above the pars' addresses.
    frame->Editor()->SetFlags(ChannelOf("Par 1", "Red") - 1, ChannelSelected);
    frame->Editor()->SetFlags(300, ChannelSelected);
    for (const int id : {ID_SetColour, ID_SetPosition})
        wxTEST_DIALOG(SendCommand(frame, id),
                      ExpectMessageBox("Select fixtures in the Fixtures pane",
                                       id == ID_SetColour ? "Set Colour" : "Set Position",
                                       wxOK | wxCENTRE, wxID_OK));
}

}  // namespace
