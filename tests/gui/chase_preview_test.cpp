#include <algorithm>
#include <memory>
#include <vector>

#include <wx/aui/aui.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "show/device_image.h"
#include "show/memory_preview.h"
#include "tests/gui/chase_dialog_expectation.h"
#include "tests/gui/gui_test.h"
#include "tests/usb/emulated_controller.h"
#include "widgets/channel_display.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

using guitest::Pump;
using guitest::SendCommand;

// The Build Chase dialog beside an emulated controller, the window's poll timer stopped and the
// playback on a clock the test moves, so that each tick is the test's.
class ChasePreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(controller.IsReady()) << controller.Error();
        frame = new dxEditorFrame(nullptr, wxID_ANY, "Corvane editor", wxDefaultPosition,
                                  wxDefaultSize);
        frame->PollTimer().Stop();
        frame->Player().SetClock([this] { return now; });
        frame->Show(true);
        Pump();
        for (int tick = 0; tick < 100 && !frame->Session().IsConnected(); ++tick)
            frame->PollTick();
        ASSERT_TRUE(frame->Session().IsConnected());
        // Channels 1 to 3 are the chase's; channel 5 at 50 is the look it rides over.
        for (int c = 0; c < 3; ++c)
            frame->Editor()->SetFlags(c, ChannelSelected);
        frame->Editor()->SetLevel(4, 50);
    }
    void TearDown() override
    {
        delete frame;
        Pump();
    }

    // Ticks a period at a time for ms on the playback's clock.
    void Play(int ms)
    {
        for (int t = 0; t < ms; t += kPreviewPeriodMs) {
            now += kPreviewPeriodMs;
            frame->PollTick();
        }
    }

    // Channels 1, 2, 3 and 5 as the controller received them, then as the pane shows them.
    std::vector<int> Received() const
    {
        const std::vector<uint8_t> levels = controller.ReceivedLevels();
        return {levels[0], levels[1], levels[2], levels[4]};
    }
    std::vector<int> InPane() const
    {
        const uint8_t* levels = frame->LiveDisplay()->Levels();
        return {levels[0], levels[1], levels[2], levels[4]};
    }

    wxString Caption() const
    {
        return frame->AuiManager().GetPane(frame->LiveDisplay()).caption;
    }

    EmulatedController controller;
    dxEditorFrame* frame = nullptr;
    int64_t now = 0;
};

// Preview plays the chase's steps to the controller and the Device DMX pane, round and round,
// while the show stays as it was; closing the dialog ends it and the Editor's levels go out
// again.
TEST_F(ChasePreviewTest, PreviewPlaysTheChaseUntilTheDialogCloses)
{
    const uint64_t revision = frame->Doc().Revision();
    wxTEST_DIALOG(
        SendCommand(frame, ID_BuildChase),
        wxExpectModal<dxChaseDlg>(
            [&](dxChaseDlg& d) {
                guitest::TypeNumber(&d, dxChaseDlg::kOnId, 180);
                guitest::Click(&d, dxChaseDlg::kPreviewId);
                frame->PollTick();
                EXPECT_EQ(Received(), (std::vector<int>{180, 0, 0, 50})) << "step 1";
                EXPECT_EQ(InPane(), Received());
                EXPECT_EQ(Caption(), wxString::FromUTF8("Device DMX – previewing chase"));
                EXPECT_TRUE(frame->GetStatusBar()->GetStatusText(2).StartsWith(
                    "Previewing chase: step 1 of 3"));
                Play(1000);
                EXPECT_EQ(Received(), (std::vector<int>{0, 180, 0, 50})) << "step 2, a second on";
                EXPECT_EQ(InPane(), Received());
                // A change of the fields plays the chase they make.
                guitest::PickChoice(&d, dxChaseDlg::kPatternId,
                                    static_cast<int>(ChasePattern::Build));
                frame->PollTick();
                EXPECT_EQ(Received(), (std::vector<int>{180, 0, 0, 50})) << "build, step 1";
                Play(3000);
                EXPECT_EQ(Received(), (std::vector<int>{0, 0, 0, 50})) << "build, all off";
                Play(1000);
                EXPECT_EQ(Received(), (std::vector<int>{180, 0, 0, 50})) << "and round again";
                EXPECT_EQ(frame->Doc().Revision(), revision) << "the show is unchanged";
                EXPECT_EQ(frame->CueList(0)->PlayingStep(), -1) << "no row of the show plays";
            },
            wxID_CANCEL));

    EXPECT_EQ(frame->Preview(), nullptr) << "closing the dialog ended the preview";
    frame->PollTick();
    EXPECT_EQ(Received(), (std::vector<int>{0, 0, 0, 50})) << "the Editor's levels again";
    EXPECT_EQ(Caption(), "Device DMX");
    EXPECT_EQ(frame->Doc().Revision(), revision);
    EXPECT_FALSE(frame->Doc().IsModified());
    EXPECT_FALSE(frame->Doc().CanUndo());
}

// OK keeps the chase in the show, and Export writes it to the controller: its memory holds the
// chase's steps as the document does.
TEST_F(ChasePreviewTest, TheChaseBuiltGoesToTheControllerWithExport)
{
    wxTEST_DIALOG(SendCommand(frame, ID_BuildChase),
                  wxExpectModal<dxChaseDlg>([&](dxChaseDlg& d) {
                      guitest::PickChoice(&d, dxChaseDlg::kPatternId,
                                          static_cast<int>(ChasePattern::Alternate));
                      guitest::TypeText(&d, dxChaseDlg::kDurationId, "0.5");
                      guitest::Click(&d, dxChaseDlg::kPreviewId);
                      frame->PollTick();
                  }));
    EXPECT_EQ(frame->Preview(), nullptr) << "OK ended the preview too";
    ASSERT_STREQ(frame->Doc().UndoName(), "Build Chase");

    controller.SetMemory(std::vector<uint8_t>(kImageSize, 0));
    wxTEST_DIALOG(SendCommand(frame, ID_Export),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Export Done"));
    ShowData written;
    ShowRef ref = written.Ref();
    const std::vector<uint8_t> image = controller.Memory();
    ASSERT_TRUE(DecodeImage(ref, image.data()));
    const StepSlots& memory = written.memories[0];
    ASSERT_EQ(KeptSteps(memory), 2);
    const int on[2][3] = {{255, 0, 255}, {0, 255, 0}};
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(memory.GetDuration(k), 500);
        EXPECT_EQ(memory.GetFadeTime(k), 0);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(memory.GetLevels(k)[c], on[k][c]) << "step " << k + 1 << ", channel " << c + 1;
        EXPECT_EQ(memory.GetLevels(k)[4], 50);
        EXPECT_TRUE(std::equal(memory.GetLevels(k), memory.GetLevels(k) + kChannels,
                               frame->Doc().Memory(0).GetLevels(k)));
    }
}

}  // namespace
