#include <memory>
#include <vector>

#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "show/device_image.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/save_changes_expectation.h"
#include "tests/gui/steps_left_out_expectation.h"
#include "tests/usb/emulated_controller.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

using guitest::Pump;
using guitest::SendCommand;

// A main window beside an emulated controller, its poll timer stopped so that each test drives
// the connection tick by tick. The window goes before the controller, which ends the USB layer.
class ConnectionTest : public ::testing::Test {
protected:
    explicit ConnectionTest(bool plugged = true) : controller(plugged) {}

    void SetUp() override
    {
        ASSERT_TRUE(controller.IsReady()) << controller.Error();
        frame = new dxEditorFrame(nullptr, wxID_ANY, "Corvane editor", wxDefaultPosition,
                                  wxDefaultSize);
        frame->PollTimer().Stop();
        frame->Show(true);
        Pump();
    }
    void TearDown() override
    {
        delete frame;
        Pump();
    }

    wxString DeviceStatus() const { return frame->GetStatusBar()->GetStatusText(1); }

    // Runs ticks until the window is connected; returns how many it took.
    int ConnectByTicks(int limit = 100)
    {
        for (int tick = 1; tick <= limit; ++tick) {
            frame->PollTick();
            if (frame->Session().IsConnected())
                return tick;
        }
        return -1;
    }

    EmulatedController controller;
    dxEditorFrame* frame = nullptr;
};

class NoControllerTest : public ConnectionTest {
protected:
    NoControllerTest() : ConnectionTest(false) {}
};

TEST_F(NoControllerTest, ShowsNoDeviceAndRefusesTransfers)
{
    for (int tick = 1; tick <= 25; ++tick)
        frame->PollTick();
    EXPECT_EQ(DeviceStatus(), "No Device found");

    wxTEST_DIALOG(SendCommand(frame, ID_Import),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Device not Connected"));
    wxTEST_DIALOG(SendCommand(frame, ID_Export),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Device not Connected"));
}

TEST_F(ConnectionTest, ShowsTheConnectionAndTheLiveLevelsAndGrabsThem)
{
    std::vector<uint8_t> live(kChannels, 0);
    live[0] = 200;
    live[1] = 5;
    controller.SetLiveLevels(live);

    EXPECT_EQ(ConnectByTicks(), 25) << "the frame's ticks drive the session";
    EXPECT_EQ(DeviceStatus(), "Device Connected");
    EXPECT_EQ(frame->LiveDisplay()->Levels()[0], 0) << "the display follows the first exchange";

    frame->Editor()->SetLevel(0, 10);
    frame->Editor()->SetLevel(1, 50);
    frame->PollTick();
    EXPECT_EQ(controller.ReceivedLevels()[1], 50) << "the editor's levels are sent";
    EXPECT_EQ(frame->LiveDisplay()->Levels()[0], 200);
    EXPECT_EQ(frame->LiveDisplay()->Levels()[1], 5);

    EXPECT_TRUE(frame->Session().Merge());
    SendCommand(frame, ID_MergeDmx);
    EXPECT_FALSE(frame->Session().Merge()) << "the menu command switches merging";

    SendCommand(frame, ID_GrabDmx);
    EXPECT_EQ(frame->Editor()->Levels()[0], 200);
    EXPECT_EQ(frame->Editor()->Levels()[1], 5);

    controller.Unplug();
    frame->PollTick();
    EXPECT_EQ(DeviceStatus(), "No Device");
}

// Import asks before it replaces a changed show, after checking the connection; what it
// replaced comes back with Undo, with the view mode the show had.
TEST_F(ConnectionTest, ImportAsksFirstAndCanBeUndone)
{
    ASSERT_GT(ConnectByTicks(), 0);
    ShowData source;
    ShowRef sourceRef = source.Ref();
    ResetShow(sourceRef);
    source.settings.playbackOption = 1;
    std::vector<uint8_t> image(kImageSize);
    ASSERT_TRUE(EncodeImage(sourceRef, image.data()));
    controller.SetMemory(image);
    std::vector<uint8_t> levels(kChannels, 33);
    frame->Doc().AddStep(5, 0, 0, 1000, levels.data());
    const int finished = controller.FinishCount();

    wxTEST_DIALOG(SendCommand(frame, ID_Import),
                  guitest::ExpectSaveChanges(frame, "Untitled",
                                             "before importing the controller's show?",
                                             wxID_CANCEL));
    EXPECT_TRUE(frame->Doc().Memory(5).IsUsed(0)) << "Cancel: nothing transferred";
    EXPECT_EQ(controller.FinishCount(), finished);

    wxTEST_DIALOG(SendCommand(frame, ID_Import),
                  guitest::ExpectSaveChanges(frame, "Untitled",
                                             "before importing the controller's show?", wxID_NO),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Import Done"));
    EXPECT_FALSE(frame->Doc().Memory(5).IsUsed(1));
    EXPECT_EQ(frame->Notebook().GetPageCount(), 16u);
    EXPECT_EQ(frame->GetTitle().Left(1), "*") << "an imported show is not saved anywhere";

    SendCommand(frame, ID_Undo);
    EXPECT_TRUE(frame->Doc().Memory(5).IsUsed(0));
    EXPECT_EQ(frame->CueList(5)->GetItemCount(), 1);
    EXPECT_EQ(frame->Notebook().GetPageCount(), 12u) << "the view mode follows the show undone";
}

TEST_F(ConnectionTest, ImportReplacesTheShowAndExportWritesIt)
{
    ASSERT_GT(ConnectByTicks(), 0);
    ShowData source;
    ShowRef sourceRef = source.Ref();
    ResetShow(sourceRef);
    std::vector<uint8_t> levels(kChannels, 77);
    source.memories[2].SetStep(0, 1000, 2000, levels.data());
    source.settings.playbackOption = 1;
    std::vector<uint8_t> image(kImageSize);
    ASSERT_TRUE(EncodeImage(sourceRef, image.data()));
    controller.SetMemory(image);

    wxTEST_DIALOG(SendCommand(frame, ID_Import),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Import Done"));
    EXPECT_EQ(frame->Doc().Memory(2).GetDuration(0), 2000);
    EXPECT_EQ(frame->Notebook().GetPageCount(), 16u) << "the imported playback option shows";
    EXPECT_EQ(DeviceStatus(), "Device Connected");

    guitest::PutStep(frame, 2, 1, 0, 500, levels.data());
    controller.SetMemory(std::vector<uint8_t>(kImageSize, 0));
    wxTEST_DIALOG(SendCommand(frame, ID_Export),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Export Done"));
    std::vector<uint8_t> expected(kImageSize);
    ASSERT_TRUE(EncodeImage(frame->Doc().ReadRef(), expected.data()));
    EXPECT_EQ(controller.Memory(), expected);
    EXPECT_EQ(controller.FinishCount(), 1);
}

TEST_F(ConnectionTest, UnplugDuringImportLeavesTheShowAndReportsFailure)
{
    ASSERT_GT(ConnectByTicks(), 0);
    std::vector<uint8_t> levels(kChannels, 9);
    guitest::PutStep(frame, 0, 3, 100, 200, levels.data());

    controller.FailRequest(ControllerFault::Unplug, 100);
    wxTEST_DIALOG(SendCommand(frame, ID_Import),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Failed"));
    EXPECT_EQ(DeviceStatus(), "Failed");
    EXPECT_EQ(frame->Doc().Memory(0).GetDuration(3), 200) << "the show is untouched";

    frame->PollTick();
    EXPECT_EQ(DeviceStatus(), "No Device");
}

TEST_F(ConnectionTest, ExportOfAShowThatDoesNotFitWritesNothing)
{
    ASSERT_GT(ConnectByTicks(), 0);
    std::vector<uint8_t> levels(kChannels, 1);
    for (int s = 0; s < kSlots; ++s) {
        guitest::PutStep(frame, 0, s, 0, 100, levels.data());
        guitest::PutStep(frame, 1, s, 0, 100, levels.data());
    }
    controller.ClearLog();
    wxTEST_DIALOG(SendCommand(frame, ID_Export),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Total Maximum number of steps is 126"));
    EXPECT_TRUE(controller.Requests().empty());
    EXPECT_EQ(DeviceStatus(), "Device Connected");
}

TEST_F(ConnectionTest, ExportAsksBeforeLeavingStepsOut)
{
    ASSERT_GT(ConnectByTicks(), 0);
    std::vector<uint8_t> levels(kChannels, 3);
    guitest::PutStep(frame, 6, 0, 0, kNoTime, levels.data());
    guitest::PutStep(frame, 6, 1, 0, 500, levels.data());
    const char* const lost = "Memory 7: step 1 has no duration, and step 2 comes after it.";
    const std::vector<uint8_t> before(kImageSize, 0);
    controller.SetMemory(before);
    controller.ClearLog();

    wxTEST_DIALOG(SendCommand(frame, ID_Export),
                  guitest::ExpectStepsLeftOut(frame, lost, "Export anyway?", wxID_NO));
    EXPECT_TRUE(controller.Requests().empty()) << "nothing is sent to the controller";
    EXPECT_EQ(controller.Memory(), before);
    EXPECT_EQ(DeviceStatus(), "Device Connected");

    wxTEST_DIALOG(SendCommand(frame, ID_Export),
                  guitest::ExpectStepsLeftOut(frame, lost, "Export anyway?", wxID_YES),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Export Done"));
    std::vector<uint8_t> expected(kImageSize);
    ASSERT_TRUE(EncodeImage(frame->Doc().ReadRef(), expected.data()));
    EXPECT_EQ(controller.Memory(), expected);
    EXPECT_EQ(controller.FinishCount(), 1);
}

TEST_F(ConnectionTest, FailedExportShowsFailed)
{
    ASSERT_GT(ConnectByTicks(), 0);
    controller.FailRequest(ControllerFault::StallWrite, 10);
    wxTEST_DIALOG(SendCommand(frame, ID_Export),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Failed"));
    EXPECT_EQ(DeviceStatus(), "Failed");
    frame->PollTick();
    EXPECT_EQ(DeviceStatus(), "Failed") << "a good tick changes no text";
}

}  // namespace
