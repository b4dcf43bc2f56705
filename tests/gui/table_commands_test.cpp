/*
 * Sends the mask, preheat and 16-bit table commands to the main frame and checks what ends up in
 * the show and in the channel editor. Store copies the editor's levels into the show's table or
 * refuses with a message box, Edit loads the table into the editor, and Clear empties it. The
 * 16-bit command edits mask16 in a dialog, which the tests fill or check with a lambda handed to
 * wxExpectModal. An entry in mask16 is the signed distance from a channel to its fine channel, and
 * OK puts a marker on the fine channel itself. Tests prepare the show with EditShow before they
 * send a command.
 */
#include <cstring>
#include <vector>

#include <wx/spinctrl.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "tests/gui/dialog_answer.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"
#include "tests/support/show_builders.h"
#include "widgets/channel_editor.h"

namespace {

using guitest::Click;
using guitest::ExpectMessageBox;
using guitest::FrameTest;
using guitest::SendCommand;

class TableCommandsTest : public FrameTest {};

// As a signed byte this is -128, just outside the distances of -127 to 127 that the table can
// hold, so a marker cannot be mistaken for a distance.
constexpr uint8_t kMarker = 0x80;
const char kNoMask[] = "This is NOT a mask!\nChange at least one channel > 75%";
const char kNoPreheat[] = "This is NOT a preheat!\nChange at least one channel";

using testsupport::AllBytes;
using testsupport::FilledLevels;

TEST_F(TableCommandsTest, MaskStoreNeedsAChannelAbove75Percent)
{
    // 1 thru 10 at 76 % gives 193: a mask.
    auto levels = FilledLevels(0, 1, 10, 193);
    frame->Editor()->SetLevels(levels.data());
    SendCommand(frame, ID_MaskStore);
    EXPECT_EQ(frame->Doc().Show().settings.maskPresent, 1);
    EXPECT_EQ(std::memcmp(frame->Doc().Show().mask, levels.data(), kChannels), 0);

    // 1 thru 10 at 75 % gives 191: refused, and the mask stored before is gone.
    levels = FilledLevels(0, 1, 10, 191);
    frame->Editor()->SetLevels(levels.data());
    // Selects channel 4 on top of the flags it already has, to show below that a refused store
    // does not touch the selection.
    frame->Editor()->SetFlags(3, frame->Editor()->Flags()[3] | ChannelSelected);
    wxTEST_DIALOG(SendCommand(frame, ID_MaskStore),
                  ExpectMessageBox(kNoMask, "Message", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(frame->Doc().Show().settings.maskPresent, 0);
    EXPECT_TRUE(AllBytes(frame->Doc().Show().mask, kChannels, 0));
    EXPECT_EQ(frame->Editor()->Levels()[0], 191) << "a refused store leaves the editor alone";
    EXPECT_TRUE(frame->Editor()->Flags()[3] & ChannelSelected);
}

TEST_F(TableCommandsTest, MaskEditAndClear)
{
    guitest::EditShow(frame, [&](ShowData& show) { show.mask[6] = 230; });
    SendCommand(frame, ID_MaskEdit);
    EXPECT_EQ(frame->Editor()->Levels()[6], 230) << "Mask Edit loads the table whatever the flag says";

    // Sets the flag so that Clear has something to reset; the edit before filled only the table.
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.maskPresent = 1; });
    SendCommand(frame, ID_MaskClear);
    EXPECT_EQ(frame->Doc().Show().settings.maskPresent, 0);
    SendCommand(frame, ID_MaskEdit);
    EXPECT_TRUE(AllBytes(frame->Editor()->Levels(), kChannels, 0));
    // Channel 7 went from 230 to 0 in the editor, so it must be marked for repainting.
    EXPECT_TRUE(frame->Editor()->Flags()[6] & ChannelDirty);
}

TEST_F(TableCommandsTest, PreheatStoreRefusesAllFull)
{
    // A witness for the refusal: if the full levels were stored anyway, this 7 would become 255. A
    // refused mask is different, as it clears the table stored before.
    guitest::EditShow(frame, [&](ShowData& show) { show.preheat[2] = 7; });
    auto levels = FilledLevels(255);
    frame->Editor()->SetLevels(levels.data());
    wxTEST_DIALOG(SendCommand(frame, ID_PreheatStore),
                  ExpectMessageBox(kNoPreheat, "Message", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(frame->Doc().Show().preheat[2], 7) << "a refused store keeps the old preheat";
    EXPECT_EQ(frame->Doc().Show().preheat[0], 0);

    // One channel a single step below full, here channel 300, is enough to make it a preheat.
    levels[299] = 254;
    frame->Editor()->SetLevels(levels.data());
    SendCommand(frame, ID_PreheatStore);
    EXPECT_EQ(std::memcmp(frame->Doc().Show().preheat, levels.data(), kChannels), 0);
}

TEST_F(TableCommandsTest, PreheatEditKeepsTheSelectionAndClearEmpties)
{
    guitest::EditShow(frame, [&](ShowData& show) { show.preheat[0] = 40; });
    // SetFlags replaces all of a channel's flags, so both start as selected and nothing else. Only
    // channel 1 changes level, from 0 to 40, and so only it gains ChannelDirty.
    frame->Editor()->SetFlags(0, ChannelSelected);
    frame->Editor()->SetFlags(1, ChannelSelected);
    SendCommand(frame, ID_PreheatEdit);
    EXPECT_EQ(frame->Editor()->Levels()[0], 40);
    EXPECT_EQ(frame->Editor()->Flags()[0], ChannelSelected | ChannelDirty);
    EXPECT_EQ(frame->Editor()->Flags()[1], ChannelSelected) << "unchanged channels are not repainted";

    SendCommand(frame, ID_PreheatClear);
    EXPECT_TRUE(AllBytes(frame->Doc().Show().preheat, kChannels, 0));
}

struct FineCase {
    const char* name;
    std::vector<std::pair<int, int>> typed;     // channel (1-based), value
    std::vector<std::pair<int, int>> expected;  // channel, byte as signed; all others 0
};

TEST_F(TableCommandsTest, SixteenBitMarksFineChannelsAfterOk)
{
    // The marker goes to channel + value: -1 at 10 marks 9, while -5 at 1 would be channel -4,
    // outside the table, so nothing is marked. In the last case the marker for channel 1 replaces
    // the 1 typed at channel 2, which then no longer marks channel 3.
    const FineCase cases[] = {
        {"1 -> 2", {{1, 1}}, {{1, 1}, {2, -128}}},
        {"-1 at 10 marks 9", {{10, -1}}, {{10, -1}, {9, -128}}},
        {"-5 at 1 marks nothing", {{1, -5}}, {{1, -5}}},
        {"1 and 1 at 1 and 2", {{1, 1}, {2, 1}}, {{1, 1}, {2, -128}}},
    };
    for (const FineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame is shared by all cases, so the table and flag left by the one before must be
        // reset. Otherwise old distances would show up in the dialog, and the flag would already
        // be 1.
        guitest::EditShow(frame, [&](ShowData& show) { std::memset(show.mask16, 0, kChannels); });
        guitest::EditShow(frame, [&](ShowData& show) { show.settings.mask16Present = 0; });
        auto type = [&c](dxFineSelectDlg& dialog) {
            for (auto [channel, value] : c.typed)
                dialog.Channel(channel)->SetValue(value);
        };
        wxTEST_DIALOG(SendCommand(frame, ID_FineChannels), wxExpectModal<dxFineSelectDlg>(type));
        // Built in full, so that a marker in the wrong place fails as well as a missing one. The
        // cast turns -128 into 0x80, the marker, and -5 into 251.
        uint8_t expected[kChannels] = {};
        for (auto [channel, value] : c.expected)
            expected[channel - 1] = static_cast<uint8_t>(value);
        for (int i = 0; i < kChannels; ++i)
            EXPECT_EQ(frame->Doc().Show().mask16[i], expected[i]) << "channel " << i + 1;
        EXPECT_EQ(frame->Doc().Show().settings.mask16Present, 1);
    }
}

TEST_F(TableCommandsTest, SixteenBitReopensWithMarkersAsZero)
{
    guitest::EditShow(frame, [&](ShowData& show) { show.mask16[0] = 1; });
    guitest::EditShow(frame, [&](ShowData& show) { show.mask16[1] = kMarker; });
    guitest::EditShow(frame, [&](ShowData& show) { show.mask16[299] = 2; });  // a row the dialog builds only later
    guitest::EditShow(frame, [&](ShowData& show) { show.mask16[301] = kMarker; });
    // A marker is shown as 0, not as -128. OK then reads 0 for channel 2 and has to work the
    // marker out again from the 1 at channel 1.
    auto check = [](dxFineSelectDlg& dialog) {
        EXPECT_EQ(dialog.Channel(1)->GetValue(), 1);
        EXPECT_EQ(dialog.Channel(2)->GetValue(), 0);
    };
    wxTEST_DIALOG(SendCommand(frame, ID_FineChannels), wxExpectModal<dxFineSelectDlg>(check));
    EXPECT_EQ(frame->Doc().Show().mask16[1], kMarker) << "OK marks the partner again";
    EXPECT_EQ(frame->Doc().Show().mask16[299], 2);
    EXPECT_EQ(frame->Doc().Show().mask16[301], kMarker);
    EXPECT_EQ(frame->Doc().Show().settings.mask16Present, 1);
}

TEST_F(TableCommandsTest, SixteenBitClearThenOkOrCancel)
{
    guitest::EditShow(frame, [&](ShowData& show) { show.mask16[0] = 1; });
    guitest::EditShow(frame, [&](ShowData& show) { show.mask16[1] = kMarker; });
    // Channel 512 with -3 has its fine channel at 509, which is index 508: a pair that points
    // downwards from the last channel.
    guitest::EditShow(frame, [&](ShowData& show) { show.mask16[511] = static_cast<uint8_t>(-3); });
    guitest::EditShow(frame, [&](ShowData& show) { show.mask16[508] = kMarker; });
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.mask16Present = 1; });
    uint8_t before[kChannels];
    std::memcpy(before, frame->Doc().Show().mask16, kChannels);

    // Used for both answers. The 9 typed at channel 5 shows that Clear empties unsaved entries as
    // well as those loaded from the show.
    auto clear = [](dxFineSelectDlg& dialog) {
        dialog.Channel(5)->SetValue(9);
        Click(&dialog, dxFineSelectDlg::ID_Clear);
        EXPECT_EQ(dialog.Channel(1)->GetValue(), 0);
        EXPECT_EQ(dialog.Channel(5)->GetValue(), 0);
    };
    wxTEST_DIALOG(SendCommand(frame, ID_FineChannels),
                  wxExpectModal<dxFineSelectDlg>(clear, wxID_CANCEL));
    EXPECT_EQ(std::memcmp(frame->Doc().Show().mask16, before, kChannels), 0);
    EXPECT_EQ(frame->Doc().Show().settings.mask16Present, 1);

    // OK on an empty dialog stores zeros and also takes the flag back to 0, where the tests with
    // entries expect 1.
    wxTEST_DIALOG(SendCommand(frame, ID_FineChannels), wxExpectModal<dxFineSelectDlg>(clear));
    EXPECT_TRUE(AllBytes(frame->Doc().Show().mask16, kChannels, 0));
    EXPECT_EQ(frame->Doc().Show().settings.mask16Present, 0);
}

TEST_F(TableCommandsTest, SixteenBitCancelKeepsTableAndFlag)
{
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.mask16Present = 1; });  // whatever the table says, Cancel leaves the flag
    // If Cancel stored the dialog, channel 3 would hold 4. If it only worked the flag out again
    // from the empty table, the flag would drop to 0.
    auto type = [](dxFineSelectDlg& dialog) { dialog.Channel(3)->SetValue(4); };
    wxTEST_DIALOG(SendCommand(frame, ID_FineChannels),
                  wxExpectModal<dxFineSelectDlg>(type, wxID_CANCEL));
    EXPECT_TRUE(AllBytes(frame->Doc().Show().mask16, kChannels, 0));
    EXPECT_EQ(frame->Doc().Show().settings.mask16Present, 1);
}

// From Rig fills the rig's channels from its fixtures' fine links and leaves the others; OK's
// read-back marks the fine channels. A pair too far apart is named and left out.
TEST_F(TableCommandsTest, SixteenBitFromRigFillsTheRigsChannels)
{
    auto noRig = [](dxFineSelectDlg& dialog) {
        EXPECT_FALSE(dialog.FindWindow(dxFineSelectDlg::ID_FromRig)->IsEnabled());
    };
    wxTEST_DIALOG(SendCommand(frame, ID_FineChannels),
                  wxExpectModal<dxFineSelectDlg>(noRig, wxID_CANCEL));

    RigFixture spot{"Spot 1", "Maker", "Spot", "5 Channel", 37, {}};
    // The last value is the index, within the fixture, of the coarse channel that a fine channel
    // belongs to, or -1. From address 37, Pan is 37 with its fine channel at 38, Tilt is 39 with
    // 40, and the dimmer is 41.
    spot.channels = {{"Pan", ChannelKind::Pan, -1}, {"Pan fine", ChannelKind::Pan, 0},
                     {"Tilt", ChannelKind::Tilt, -1}, {"Tilt fine", ChannelKind::Tilt, 2},
                     {"Dimmer", ChannelKind::Dimmer, -1}};
    RigFixture wide{"Wide 1", "Maker", "Wide", "141 Channel", 300, {}};
    // From address 300 the last of 141 channels is 440, so Zoom and its fine channel are 140
    // apart, more than the 127 a signed byte can hold.
    wide.channels.assign(141, {"Other", ChannelKind::Other, -1});
    wide.channels[0] = {"Zoom", ChannelKind::Effect, -1};
    wide.channels[140] = {"Zoom fine", ChannelKind::Effect, 0};
    // Channel 5 lies outside both fixtures and must keep its 3. Channels 41 and 305 are patched
    // but have no fine channel, so From Rig must set them to 0.
    guitest::EditShow(frame, [&](ShowData& show) {
        show.mask16[4] = 3;    // channel 5, unpatched
        show.mask16[40] = 2;   // channel 41, Spot 1's dimmer
        show.mask16[304] = 9;  // channel 305, in Wide 1
    });
    // After the edit, which takes the show as a new one with an empty rig.
    ASSERT_TRUE(frame->Doc().PatchFixtures({spot, wide}).done);

    auto fromRig = [](dxFineSelectDlg& dialog) {
        ASSERT_TRUE(dialog.FindWindow(dxFineSelectDlg::ID_FromRig)->IsEnabled());
        dialog.Channel(6)->SetValue(-4);  // typed on an unpatched channel: kept
        // This message box opens while the dialog itself is being answered, so its expectation
        // sits inside the outer one.
        wxTEST_DIALOG(Click(&dialog, dxFineSelectDlg::ID_FromRig),
                      ExpectMessageBox("A fine channel more than 127 channels from its coarse "
                                       "channel cannot be written in the table; these are left "
                                       "out:\nWide 1: Zoom fine (ch 440) is 140 channels from "
                                       "Zoom (ch 300)",
                                       "From Rig", wxOK, wxID_OK));
        // The distances are 38 - 37 and 40 - 39. The markers are not in the dialog's values; they
        // appear in the table after OK.
        EXPECT_EQ(dialog.Channel(37)->GetValue(), 1);
        EXPECT_EQ(dialog.Channel(39)->GetValue(), 1);
        EXPECT_EQ(dialog.Channel(41)->GetValue(), 0);
        EXPECT_EQ(dialog.Channel(305)->GetValue(), 0);
        EXPECT_EQ(dialog.Channel(5)->GetValue(), 3);
        EXPECT_EQ(dialog.Channel(6)->GetValue(), -4);
    };
    wxTEST_DIALOG(SendCommand(frame, ID_FineChannels), wxExpectModal<dxFineSelectDlg>(fromRig));
    uint8_t expected[kChannels] = {};
    expected[4] = 3;
    expected[7] = kMarker;  // 5 + 3
    expected[5] = static_cast<uint8_t>(-4);
    expected[1] = kMarker;  // 6 - 4
    expected[36] = 1;
    expected[37] = kMarker;
    expected[38] = 1;
    expected[39] = kMarker;
    // Checking the whole table also proves that channels 300 and 440, the pair left out, are still
    // 0.
    for (int i = 0; i < kChannels; ++i)
        EXPECT_EQ(frame->Doc().Show().mask16[i], expected[i]) << "channel " << i + 1;
    EXPECT_EQ(frame->Doc().Show().settings.mask16Present, 1);
}

}  // namespace
