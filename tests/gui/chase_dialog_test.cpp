/*
 * Runs the Build Chase command on a real editor frame and checks both what its dialog shows and
 * what ends up in the document. A test first prepares the memory and the selection, then sends the
 * command inside wxTEST_DIALOG; the command blocks in the modal dialog while the test's lambda
 * sets fields and reads the texts that follow from them. Once the dialog has closed, the levels,
 * times and undo name are read from the document. Memories and steps are indexed from 0 in the
 * code but numbered from 1 in the dialog's texts.
 */
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/msgdlg.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "tests/gui/chase_dialog_expectation.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"
#include "tests/support/rig_builders.h"
#include "tests/support/show_builders.h"
#include "widgets/fixtures_pane.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

using guitest::SendCommand;
using guitest::Shown;
using testsupport::FilledLevels;

class ChaseDialogTest : public guitest::FrameTest {
protected:
    // Channels first..last (1-based) selected in the Editor.
    void SelectChannels(int first, int last)
    {
        // Replaces all of the channel's flags, not just the selection bit.
        for (int c = first; c <= last; ++c)
            frame->Editor()->SetFlags(c - 1, ChannelSelected);
    }

    const StepSlots& Memory(int memory) const { return frame->Doc().Memory(memory); }
};

// The problem line wraps; its words are what counts.
wxString Unwrapped(wxString text)
{
    text.Replace("\n", " ");
    return text;
}

// Ctrl+B opens the dialog on the Editor's channels and the memory shown; what it shows follows
// its fields; OK builds the chase over the Editor's look, after the memory's steps, as one
// change.
TEST_F(ChaseDialogTest, OkBuildsTheChaseOverTheEditorsLookAsOneChange)
{
    // The vector behind data() lives only until the end of this statement, so the pointer is good
    // for this one call.
    guitest::PutStep(frame, 0, 0, 0, 1000, FilledLevels(7).data());
    guitest::PutStep(frame, 0, 1, 0, 1000, FilledLevels(8).data());
    SelectChannels(1, 4);
    frame->Editor()->SetLevel(9, 100);  // channel 10, no item's
    // A copy taken after the two steps are in place, so it holds exactly the state that one Undo
    // has to bring back.
    const ShowData before = frame->Doc().Show();

    wxTEST_DIALOG(SendCommand(frame, ID_BuildChase), wxExpectModal<dxChaseDlg>([](dxChaseDlg& d) {
        EXPECT_EQ(Shown(&d, dxChaseDlg::kItemsTextId), "Items: 4 channels: 1-4");
        EXPECT_EQ(Shown(&d, dxChaseDlg::kStepsTextId),
                  "4 steps, inserted into memory 1 as steps 3 to 6");
        EXPECT_EQ(Shown(&d, dxChaseDlg::kPagesTextId),
                  "Needs 4 more step pages; 95 of 126 are left.");
        EXPECT_FALSE(d.FindWindow(dxChaseDlg::kStepsId)->IsEnabled()) << "a chase has n steps";
        EXPECT_FALSE(d.FindWindow(dxChaseDlg::kSeedId)->IsEnabled());

        // Only now do the step count and the seed matter, so both fields open up; the seed is then
        // given a word to provoke the problem line.
        guitest::PickChoice(&d, dxChaseDlg::kPatternId, static_cast<int>(ChasePattern::Random));
        EXPECT_TRUE(d.FindWindow(dxChaseDlg::kStepsId)->IsEnabled());
        EXPECT_TRUE(d.FindWindow(dxChaseDlg::kSeedId)->IsEnabled());
        guitest::TypeText(&d, dxChaseDlg::kSeedId, "seven");
        EXPECT_EQ(Unwrapped(Shown(&d, dxChaseDlg::kProblemTextId)),
                  "The seed is a whole number from 0 to 4294967295.");

        // The seed field was last given a word that is no number, yet the problem line must end up
        // empty: a field the chosen pattern does not use must not block OK.
        guitest::PickChoice(&d, dxChaseDlg::kPatternId, static_cast<int>(ChasePattern::Bounce));
        guitest::TypeNumber(&d, dxChaseDlg::kOnId, 200);
        guitest::TypeText(&d, dxChaseDlg::kFadeId, "0.5");
        guitest::TypeText(&d, dxChaseDlg::kDurationId, "2");
        // A bounce over n items takes 2 * (n - 1) steps, as neither end is repeated: 6 for four
        // items, which follow the two existing steps as 3 to 8.
        EXPECT_EQ(Shown(&d, dxChaseDlg::kStepsTextId),
                  "6 steps, inserted into memory 1 as steps 3 to 8");
        EXPECT_EQ(Shown(&d, dxChaseDlg::kProblemTextId), "");
    }));

    ASSERT_TRUE(frame->Doc().IsModified());
    EXPECT_STREQ(frame->Doc().UndoName(), "Build Chase");
    EXPECT_EQ(Memory(0).GetLevels(0)[0], 7) << "the memory's own steps stay first";
    EXPECT_EQ(Memory(0).GetLevels(1)[0], 8);
    const int lit[] = {0, 1, 2, 3, 2, 1};  // bounce over four: the item on in each step
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE("chase step " + std::to_string(k + 1));
        // The chase starts at index 2, behind the memory's own two steps. The pointer is null for
        // a step without levels, hence the ASSERT before it is read.
        const uint8_t* levels = Memory(0).GetLevels(2 + k);
        ASSERT_NE(levels, nullptr);
        for (int item = 0; item < 4; ++item)
            EXPECT_EQ(levels[item], item == lit[k] ? 200 : 0) << "channel " << item + 1;
        EXPECT_EQ(levels[9], 100) << "the Editor's level of a channel that is no item's";
        // The dialog takes seconds and the memory holds milliseconds: 0.5 becomes 500 and 2
        // becomes 2000.
        EXPECT_EQ(Memory(0).GetFadeTime(2 + k), 500);
        EXPECT_EQ(Memory(0).GetDuration(2 + k), 2000);
    }
    // Index 8 would be a seventh chase step.
    EXPECT_FALSE(Memory(0).IsUsed(8));

    SendCommand(frame, ID_Undo);
    EXPECT_TRUE(SameShow(frame->Doc().Show(), before)) << "one Undo takes the chase back whole";
}

// A chase that does not fit is refused at OK with the reason, and the dialog stays open for
// another choice; nothing changes meanwhile.
TEST_F(ChaseDialogTest, ARefusedOkSaysWhyAndTheDialogStaysOpen)
{
    // 97 steps leave room for 3 before the limit of 100, one fewer than the chase over four
    // channels needs.
    for (int s = 0; s < 97; ++s)
        guitest::PutStep(frame, 2, s, 0, 1000, FilledLevels(5).data());
    // The page is looked up by its cue list, not by a fixed tab position. The command works on the
    // memory shown, so the ASSERT below makes sure the switch has happened.
    frame->Notebook().SetSelection(frame->Notebook().GetPageIndex(frame->CueList(2)));
    guitest::Pump();
    ASSERT_EQ(frame->CurrentMemory(), 2);
    SelectChannels(1, 4);
    // Compared again while the dialog is open, to show that neither previewing nor a refused OK
    // touches the document.
    const uint64_t revision = frame->Doc().Revision();

    const wxString tooMany =
        "The 4 steps do not fit: only 3 steps fit before the memory passes step 100.";
    wxTEST_DIALOG(
        SendCommand(frame, ID_BuildChase), wxExpectModal<dxChaseDlg>([&](dxChaseDlg& d) {
            EXPECT_EQ(Shown(&d, dxChaseDlg::kStepsTextId),
                      "4 steps, inserted into memory 3 as steps 98 to 101");
            EXPECT_EQ(Unwrapped(Shown(&d, dxChaseDlg::kProblemTextId)), tooMany);
            // Validate opens the message box from inside the dialog's lambda. That is why the
            // box's expectation comes second in the list: expectations are used up in the order in
            // which the dialogs open.
            EXPECT_FALSE(d.Validate()) << "OK is refused";
            EXPECT_EQ(frame->Doc().Revision(), revision);
            // Over the memory's last four steps instead, which takes no more pages.
            guitest::PickRadio(&d, dxChaseDlg::kPlaceId, 1);
            guitest::TypeNumber(&d, dxChaseDlg::kFirstStepId, 94);
            EXPECT_EQ(Shown(&d, dxChaseDlg::kStepsTextId),
                      "4 steps, replacing steps 94 to 97 of memory 3");
            EXPECT_EQ(Shown(&d, dxChaseDlg::kPagesTextId),
                      "Needs no more step pages; 0 of 126 are left.");
            EXPECT_EQ(Shown(&d, dxChaseDlg::kProblemTextId), "");
        }),
        guitest::ExpectMessageBox(tooMany, "Build Chase", wxOK | wxCENTRE, wxID_OK));

    EXPECT_STREQ(frame->Doc().UndoName(), "Build Chase");
    // Step 93, just before the replaced range, keeps its old level. Steps 94 to 97 light channels
    // 1 to 4 in turn, so index 96 has its fourth channel at 255, and index 97 stays unused because
    // replacing adds no step.
    EXPECT_EQ(Memory(2).GetLevels(92)[0], 5);
    EXPECT_EQ(Memory(2).GetLevels(93)[0], 255) << "the chase's first step over step 94";
    EXPECT_EQ(Memory(2).GetLevels(96)[3], 255);
    EXPECT_FALSE(Memory(2).IsUsed(97));
}

// Without a channel selected there is nothing to chase: a message says so and no dialog opens.
TEST_F(ChaseDialogTest, NoChannelSelectedIsSaidAtOnce)
{
    // The message box is the sole dialog expected, so the test would also fail if the chase dialog
    // opened.
    wxTEST_DIALOG(SendCommand(frame, ID_BuildChase),
                  guitest::ExpectMessageBox(
                      "No channel is selected in the Editor: select the channels of the chase first.",
                      "Build Chase", wxOK | wxCENTRE, wxID_OK));
    EXPECT_FALSE(frame->Doc().IsModified());
}

// Fixtures chosen in the Fixtures pane are the chase's items, one each: a rainbow over two RGB
// pars gives each par a hue of its own in every step.
TEST_F(ChaseDialogTest, FixturesChosenInThePaneAreOneItemEach)
{
    using K = ChannelKind;
    // Three channels each, placed at 1 and 4, so the pars fill channels 1 to 3 and 4 to 6 without
    // a gap.
    const std::vector<RigChannel> rgb = {{"Red", K::Red, -1}, {"Green", K::Green, -1},
                                         {"Blue", K::Blue, -1}};
    ASSERT_TRUE(frame->Doc()
                    .PatchFixtures({testsupport::RigFixtureOf("Par 1", 1, rgb),
                                    testsupport::RigFixtureOf("Par 2", 4, rgb)})
                    .done);
    // The pane catches up with the patch through events, so its rows must be there before they can
    // be selected by index.
    ASSERT_TRUE(guitest::PumpUntil([&] { return frame->FixturesPane()->GetItemCount() == 2; }));
    frame->FixturesPane()->SelectFixtures({0, 1});
    ASSERT_EQ(frame->SelectedFixtures(), (std::vector<int>{0, 1}));

    wxTEST_DIALOG(SendCommand(frame, ID_BuildChase), wxExpectModal<dxChaseDlg>([](dxChaseDlg& d) {
        EXPECT_EQ(Shown(&d, dxChaseDlg::kItemsTextId), "Items: 2 fixtures: Par 1, Par 2");
        guitest::PickChoice(&d, dxChaseDlg::kPatternId, static_cast<int>(ChasePattern::Rainbow));
        EXPECT_EQ(Shown(&d, dxChaseDlg::kStepsTextId),
                  "2 steps, inserted into memory 1 as steps 1 to 2");
        EXPECT_EQ(Shown(&d, dxChaseDlg::kProblemTextId), "");
    }));

    ASSERT_STREQ(frame->Doc().UndoName(), "Build Chase");
    // Two items divide the colour circle in halves: the first par is red while the second has the
    // opposite hue, cyan. The second step moves on by half the circle, so the two swap colours.
    const uint8_t* first = Memory(0).GetLevels(0);
    EXPECT_EQ((std::vector<int>{first[0], first[1], first[2]}), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ((std::vector<int>{first[3], first[4], first[5]}), (std::vector<int>{0, 255, 255}));
    const uint8_t* second = Memory(0).GetLevels(1);
    EXPECT_EQ((std::vector<int>{second[0], second[1], second[2]}), (std::vector<int>{0, 255, 255}));
    EXPECT_EQ((std::vector<int>{second[3], second[4], second[5]}), (std::vector<int>{255, 0, 0}));
}

}  // namespace
